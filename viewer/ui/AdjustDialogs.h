#pragma once
// The modal dialogs the edit commands collect their values with. Each works on its own
// preview copy of the displayed picture and returns the values only when the user presses
// OK; nothing is applied to the picture here. Templates come from the resource library.

#include "imaging/DibImage.h"
#include "viewer/ops/PictureOps.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace camlyn {

enum class ColourAdjustment { Brightness, Contrast, Hue, Saturation };

struct FilterValues {
    int brightness = 0;
    int contrast = 50;
    int saturation = 0;
    int hue = 0;
};

struct ResizeValues {
    int width = 0;
    int height = 0;
    int percent = 100; // the zoom the status field shows afterwards
};

// Preview sources: into a 100-pixel box (single adjustments), or the picture itself unless
// it is wider than 1600 and taller than 1200, then exactly 1600 x 1200 (the others). Null
// when the copy cannot be made.
std::unique_ptr<CDibImage> ThumbnailPreviewSource(const CDibImage& picture);
std::unique_ptr<CDibImage> LargePreviewSource(const CDibImage& picture);

// The single-value dialogs 139, 143, 140, 142.
std::optional<int> RunColourDialog(QWidget* parent, ColourAdjustment kind, const CDibImage& source);
// The combined dialog 149.
std::optional<FilterValues> RunFilterDialog(QWidget* parent, const CDibImage& source);
// The brightness, contrast, saturation and hue of `values` in this order, each on the
// previous one's output (what the combined dialog previews).
std::unique_ptr<CDibImage> ApplyFilter(const CDibImage& source, const FilterValues& values);
// Applies the combined dialog's values to an open picture, each as its own step in the
// order of ApplyFilter, so that the result equals the preview. False at the first refusal.
class OpenPicture;
bool ApplyFilterEdits(OpenPicture& picture, const FilterValues& values);

// The resize dialog's rules. Sides from a percentage: trunc(p × side × 0.01 + 0.5).
int ProportionalSide(int percent, int side);
// A message the dialog shows instead of closing, with its "%s" arguments.
struct ResizeRefusal {
    int messageId = 0;
    std::vector<std::string> args;
};
// Nothing when width x height (or the percentage, with proportions) may be applied to a
// picture of sourceWidth x sourceHeight: sides 1 … 15000.
std::optional<ResizeRefusal> CheckResize(bool proportions, int percent, int width, int height, int sourceWidth,
                                         int sourceHeight);

// The resize dialog 106 for a picture of width x height.
std::optional<ResizeValues> RunResizeDialog(QWidget* parent, int width, int height);
// The free-rotation dialog 135; the angle in degrees.
std::optional<float> RunRotateDialog(QWidget* parent, const CDibImage& source);
// The crop dialog 138; `source` may be a scaled preview copy of a picture of
// pictureWidth x pictureHeight: the boxes and the result are in the picture's pixels.
std::optional<PictureRect> RunCropDialog(QWidget* parent, const CDibImage& source, int pictureWidth,
                                         int pictureHeight, const PictureRect& start);

} // namespace camlyn
