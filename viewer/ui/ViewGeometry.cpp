// Zoom, margin and file-name arithmetic of the image view.

#include "viewer/ui/ViewGeometry.h"

#include "imaging/PictureFiles.h"

#include <cmath>

namespace camlyn {

int ZoomedLength(int length, int zoom)
{
    // Example: 800 pixels at zoom −2 become 800 / 4 = 200, and at zoom 0 they become 400.
    return zoom >= 1 ? length * zoom : length / (2 - zoom);
}

double DisplayToPicture(double display, int zoom)
{
    return zoom >= 1 ? display / zoom : display * (2 - zoom);
}

double PictureToDisplay(double picture, int zoom)
{
    return zoom >= 1 ? picture * zoom : picture / (2 - zoom);
}

int ViewMargin(int client, int display)
{
    const int room = client - display;
    // The margin is 0 when there is no room or only one pixel of it.
    return room < 2 ? 0 : room / 2;
}

// Example: length 1000, client 400, scroll 300, zoom 1→2. The centre is 500, so the point is 500,
// newDisplay is 2000, and next = 1000 − 200 = 800, which is inside 0…1600.
int ScrollAfterZoom(int pictureLength, int client, int scroll, int oldZoom, int newZoom)
{
    const int oldDisplay = ZoomedLength(pictureLength, oldZoom);
    // When the old display fits the client, the picture's own centre is kept.
    const double centre = oldDisplay < client ? oldDisplay / 2.0 : scroll + client / 2.0;
    const double point = DisplayToPicture(centre, oldZoom);
    const int newDisplay = ZoomedLength(pictureLength, newZoom);
    if (newDisplay <= client)
        return 0;
    const int next = int(std::lround(PictureToDisplay(point, newZoom) - client / 2.0));
    if (next < 0)
        return 0;
    // Clamped so the view never scrolls past the end of the display.
    return next > newDisplay - client ? newDisplay - client : next;
}

int SaveFilterIndex(const std::string& path)
{
    switch (GetPictureType(path)) {
    case kPictureTypeJpeg: return 1;
    case kPictureTypePng: return 3;
    // Any other picture type is proposed as BMP.
    default: return 2;
    }
}

namespace {

const char* FilterExtension(int filterIndex)
{
    // Any index other than 1 or 3 gives "bmp".
    return filterIndex == 1 ? "jpg" : filterIndex == 3 ? "png" : "bmp";
}

} // namespace

std::string SwapExtension(const std::string& name, int filterIndex)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // A dot before the last slash is a directory's dot and is ignored. Example: "notes.backup" has
    // six characters after the dot, so it becomes "notes.backup.jpg" for filter 1.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                              name.size() - dot - 1 <= 4;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    return stem + "." + FilterExtension(filterIndex);
}

std::string WithPictureExtension(const std::string& name, int filterIndex)
{
    // An existing picture extension wins over the chosen filter.
    if (GetPictureType(name) != kPictureTypeNone)
        return name;
    return name + "." + FilterExtension(filterIndex);
}

} // namespace camlyn
