/*
 * Size arithmetic for placing the preview: ratio reduction, the layout width derived from that
 * ratio, an aspect-preserving fit, and centred or letterboxed placement.
 */
#include "capture/CaptureGeometry.h"

#include <algorithm>
#include <cmath>

namespace camlyn {

namespace {

// Turns zero or negative dimensions into 1, so the divisions below never divide by zero.
int AtLeastOne(int v) { return v > 0 ? v : 1; }

} // namespace

AspectRatio ReduceAspect(FrameSize preview)
{
    if (preview.width <= 0 || preview.height <= 0)
        return {};
    const double d = static_cast<double>(preview.width) / preview.height;
    // For 1920x1080, d is about 1.778 and the first match is c = 16, e = 9, giving 16:9.
    for (int c = 1; c <= 4096; c *= 2) {
        const int e = static_cast<int>(std::lround(c / d));
        if (e > 0 && std::fabs(d - static_cast<double>(c) / e) < 0.125)
            return {c, e};
    }
    return {};
}

FrameSize VideoSizeForLayout(FrameSize preview, AspectRatio ratio)
{
    const int h = AtLeastOne(preview.height);
    if (ratio.numerator > 0 && ratio.denominator > 0) {
        // For 1280x1024 with 4:3 this gives round(1365.33) = 1365, so the layout size is
        // 1365x1024.
        const long w = std::lround(static_cast<double>(h) * ratio.numerator / ratio.denominator);
        return {std::max(1, static_cast<int>(w)), h};
    }
    return {AtLeastOne(preview.width), h};
}

FrameSize FitSize(FrameSize video, FrameSize area)
{
    const long vw = AtLeastOne(video.width);
    const long vh = AtLeastOne(video.height);
    const long aw = std::max(0, area.width);
    const long ah = std::max(0, area.height);
    // Compares the two scale factors. Video 640x480 in an 800x500 area is bound by height (500/480
    // < 800/640), which gives 666x500 after integer division.
    if (static_cast<double>(ah) / vh >= static_cast<double>(aw) / vw)
        return {static_cast<int>(aw), static_cast<int>(vh * aw / vw)};
    return {static_cast<int>(vw * ah / vh), static_cast<int>(ah)};
}

VideoRect PlaceTopCentred(VideoRect area, FrameSize video)
{
    const FrameSize fitted = FitSize(video, {area.width, area.height});
    const int left = std::max((area.width - fitted.width) / 2, area.left);
    return {left, area.top, fitted.width, fitted.height};
}

VideoRect PlaceCentred(FrameSize area, FrameSize video)
{
    const FrameSize fitted = FitSize(video, area);
    return {std::max(0, (area.width - fitted.width) / 2),
            std::max(0, (area.height - fitted.height) / 2), fitted.width, fitted.height};
}

VideoRect FullScreenLetterbox(FrameSize screen, FrameSize preview)
{
    const long sw = screen.width, sh = screen.height;
    const long pw = AtLeastOne(preview.width), ph = AtLeastOne(preview.height);
    long x = 0, y = 0;
    // A 1920x1080 screen with a 640x480 preview is too short for the full width (1080 < 1440), so
    // x = 240 and the rect is {240, 0, 1440, 1080}.
    if (sh < sw * ph / pw) {
        x = (sw - sh * pw / ph) / 2;
    } else {
        y = std::max(0L, (sh - sw * ph / pw) / 2);
    }
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(sw - 2 * x),
            static_cast<int>(sh - 2 * y)};
}

} // namespace camlyn
