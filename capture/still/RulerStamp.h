#pragma once
// Burning the measuring ruler into a captured picture. The ruler pictures live in the
// program folder as "Rule/<width>_<height>.jpg"; wherever a ruler pixel is close to the key
// colour (B 0, G 0, R 255) the picture turns pure red, elsewhere it is kept.
// Pure; any thread: the single capture and the series save worker share one cache.

#include "imaging/DibImage.h"

#include <memory>
#include <mutex>
#include <string>

namespace camlyn {

// Pictures smaller than this on both sides carry no ruler.
inline constexpr int kRulerMinWidth = 640;
inline constexpr int kRulerMinHeight = 480;

// The stamped copy of `picture` (same size and depth, EXIF block copied), or null when the
// two sizes differ or the picture has 8 bits per pixel.
std::unique_ptr<CDibImage> StampRuler(const CDibImage& picture, const CDibImage& ruler);

// The last ruler picture loaded, kept for the next picture of the same size.
class RulerCache {
public:
    // `programFolder` ends with '/'.
    explicit RulerCache(std::string programFolder);

    // "<program folder>Rule/<w>_<h>.jpg"
    std::string RulerPath(int width, int height) const;
    // The ruler for a w x h picture, or null when its file is missing, unreadable or not of
    // that size. The picture stays valid while the caller holds it, even if the cache moves
    // on to another size meanwhile.
    std::shared_ptr<const CDibImage> Ruler(int width, int height);

    // The picture to save for `picture`: stamped when the ruler applies, else null (save
    // the picture itself).
    std::unique_ptr<CDibImage> Stamp(const CDibImage& picture);

private:
    std::string m_folder;
    std::mutex m_lock;
    std::shared_ptr<const CDibImage> m_ruler;
    int m_width = 0;
    int m_height = 0;
};

} // namespace camlyn
