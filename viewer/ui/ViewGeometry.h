#pragma once
// The arithmetic of the image view, apart from any widget: zoom factors, margins, the
// scroll position that keeps the centre in place, and the file names of the save dialog.

#include <string>

namespace camlyn {

inline constexpr int kViewZoomMin = -6;
inline constexpr int kViewZoomMax = 8;

// Display length of `length` picture pixels: × zoom from 1 up, ÷ (2 − zoom) below
// (integer division), so the levels are 1/8 … 1/2, 1, 2 … 8.
int ZoomedLength(int length, int zoom);
// A display coordinate back in picture pixels, and a picture coordinate on the display.
double DisplayToPicture(double display, int zoom);
double PictureToDisplay(double picture, int zoom);
// Left (or top) margin of a display inside the client: half the room, 0 below 2 pixels.
int ViewMargin(int client, int display);

// One axis of a zoom change: the scroll position after it that keeps the picture point at
// the client centre in place (0 when the new display fits the client).
int ScrollAfterZoom(int pictureLength, int client, int scroll, int oldZoom, int newZoom);

// The save dialog's filter (1 JPEG, 2 BMP, 3 PNG) for a proposed path.
int SaveFilterIndex(const std::string& path);
// The file name with the filter's extension: an extension of up to four characters after
// the last dot is replaced, otherwise "." and the extension are appended.
std::string SwapExtension(const std::string& name, int filterIndex);
// The chosen name, given the filter's extension unless it already names a picture type.
std::string WithPictureExtension(const std::string& name, int filterIndex);

} // namespace camlyn
