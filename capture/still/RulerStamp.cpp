/*
 * Burns the ruler into captured pictures. RulerCache::Stamp checks the picture's depth and size,
 * then asks Ruler for the ruler picture of that same size. StampRuler copies the picture pixel by
 * pixel, writing pure red wherever the matching ruler pixel counts as ink. Ruler keeps one loaded
 * ruler with its width and height under a mutex, so callers on different threads share it and a
 * repeated size skips the file load.
 */
#include "capture/still/RulerStamp.h"

#include "imaging/PictureFiles.h"

#include <cstdlib>

namespace camlyn {

namespace {

// Each of blue, green and red closer than this to the key colour (B 0, G 0, R 255) marks
// ruler ink; the JPEG the ruler is stored in blurs its edges.
constexpr int kKeyTolerance = 50;

bool IsRulerInk(const uint8_t* bgr)
{
    // Each channel is tested on its own. For example B 20, G 30, R 230 is ink, since 20, 30 and 25
    // are all below 50, while B 0, G 0, R 200 is not, since 255 − 200 = 55.
    return std::abs(bgr[0] - 0) < kKeyTolerance && std::abs(bgr[1] - 0) < kKeyTolerance &&
           std::abs(bgr[2] - 255) < kKeyTolerance;
}

} // namespace

std::unique_ptr<CDibImage> StampRuler(const CDibImage& picture, const CDibImage& ruler)
{
    if (!picture.IsValid() || !ruler.IsValid() || picture.BitsPerPixel() == 8 || ruler.BitsPerPixel() == 8 ||
        picture.Width() != ruler.Width() || picture.Height() != ruler.Height())
        return nullptr;
    auto out = std::make_unique<CDibImage>(picture.BitsPerPixel(), picture.Width(), picture.Height());
    if (!out->IsValid())
        return nullptr;
    const int pictureStep = picture.BytesPerPixel();
    const int rulerStep = ruler.BytesPerPixel();
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* src = picture.Row(y);
        const uint8_t* key = ruler.Row(y);
        uint8_t* dst = out->Row(y);
        // The key pointer steps by the ruler's own bytes per pixel, so a ruler of another depth
        // than the picture still lines up pixel for pixel.
        for (int x = 0; x < picture.Width(); ++x, src += pictureStep, key += rulerStep, dst += pictureStep) {
            if (IsRulerInk(key)) {
                dst[0] = 0;
                dst[1] = 0;
                dst[2] = 255;
            } else {
                for (int b = 0; b < pictureStep; ++b)
                    dst[b] = src[b];
            }
        }
    }
    if (auto exif = picture.GetExif())
        out->SetExif(exif.get());
    return out;
}

RulerCache::RulerCache(std::string programFolder) : m_folder(std::move(programFolder)) {}

std::string RulerCache::RulerPath(int width, int height) const
{
    return m_folder + "Rule/" + std::to_string(width) + "_" + std::to_string(height) + ".jpg";
}

std::shared_ptr<const CDibImage> RulerCache::Ruler(int width, int height)
{
    // The lock is held through the file load, so a second thread asking at the same time waits,
    // then finds the loaded ruler instead of reading the file again.
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_ruler && m_width == width && m_height == height)
        return m_ruler;
    std::shared_ptr<const CDibImage> loaded = LoadPicture(RulerPath(width, height));
    if (!loaded)
        return nullptr;
    m_ruler = std::move(loaded);
    m_width = width;
    m_height = height;
    // A file that is not of the size its name gives has no ruler for this picture.
    if (m_ruler->Width() != width || m_ruler->Height() != height)
        return nullptr;
    return m_ruler;
}

std::unique_ptr<CDibImage> RulerCache::Stamp(const CDibImage& picture)
{
    // Null only when both sides are below the minimum: 800 x 400 still gets a ruler, 600 x 400
    // does not.
    if (!picture.IsValid() || picture.BitsPerPixel() == 8 ||
        (picture.Width() < kRulerMinWidth && picture.Height() < kRulerMinHeight))
        return nullptr;
    std::shared_ptr<const CDibImage> ruler = Ruler(picture.Width(), picture.Height());
    return ruler ? StampRuler(picture, *ruler) : nullptr;
}

} // namespace camlyn
