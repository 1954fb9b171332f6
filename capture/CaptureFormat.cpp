/*
 * Maps the capture subtypes to their names and caps, and picks the preview size and one fixed
 * camera format from the offered caps. ChooseCaptureFormat settles the size first. It then walks a
 * preference list, builds each subtype's caps with SubtypeCaps at that size, and keeps the first
 * subtype that intersects the offer.
 */
#include "capture/CaptureFormat.h"

#include "capture/CaptureDevices.h"

#include <algorithm>
#include <span>

namespace camlyn {

const char* SubtypeName(CameraSubtype subtype)
{
    switch (subtype) {
    case CameraSubtype::RGB24: return "RGB24";
    case CameraSubtype::YUY2: return "YUY2";
    case CameraSubtype::I420: return "I420";
    case CameraSubtype::IYUV: return "IYUV";
    case CameraSubtype::MJPG: return "MJPG";
    case CameraSubtype::RGB32: return "RGB32";
    case CameraSubtype::UYVY: return "UYVY";
    }
    // Reached only for a value outside the enum.
    return "";
}

CapsRef SubtypeCaps(CameraSubtype subtype, FrameSize size)
{
    // MJPG carries no raw format field, so width and height alone select it.
    if (subtype == CameraSubtype::MJPG)
        return CapsRef(gst_caps_new_simple("image/jpeg", "width", G_TYPE_INT, size.width, "height",
                                           G_TYPE_INT, size.height, nullptr));
    const char* format = "";
    switch (subtype) {
    case CameraSubtype::RGB24: format = "BGR"; break;     // bytes blue, green, red
    case CameraSubtype::RGB32: format = "BGRx"; break;
    case CameraSubtype::YUY2: format = "YUY2"; break;
    case CameraSubtype::UYVY: format = "UYVY"; break;
    case CameraSubtype::I420:
    case CameraSubtype::IYUV: format = "I420"; break;     // the same planes under two names
    case CameraSubtype::MJPG: break;
    }
    return CapsRef(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, "width",
                                       G_TYPE_INT, size.width, "height", G_TYPE_INT, size.height,
                                       nullptr));
}

CaptureFormatChoice ChooseCaptureFormat(const GstCaps* offered, FrameSize stored,
                                        const std::vector<FrameSize>& allSizes, FrameSize start,
                                        FormatPass pass)
{
    CaptureFormatChoice choice;
    choice.size = start;
    if (!offered)
        return choice;
    // Only height decides. With start 640x480 and offers 1280x720 and 1920x1080, the size becomes
    // 1920x1080. An equally tall but wider size never replaces an earlier one, and a start taller
    // than every offer stays.
    for (FrameSize size : SizesFromCaps(offered))
        if (size.height > choice.size.height)
            choice.size = size;
    // A stored size wins only when some camera on the system offers it. A stored size unknown to
    // the system leaves the tallest offer in place and does not ask for the record size to be
    // stored.
    if (stored.width <= 0 || stored.height <= 0)
        choice.storeRecordSize = true;
    else if (std::find(allSizes.begin(), allSizes.end(), stored) != allSizes.end())
        choice.size = stored;

    static constexpr CameraSubtype kPreferred[] = {
        CameraSubtype::RGB24, CameraSubtype::YUY2, CameraSubtype::I420, CameraSubtype::IYUV,
        CameraSubtype::MJPG, CameraSubtype::RGB32, CameraSubtype::UYVY};
    static constexpr CameraSubtype kRetry[] = {CameraSubtype::RGB24, CameraSubtype::RGB32,
                                               CameraSubtype::YUY2};
    // The retry pass tries only RGB24, RGB32 and YUY2, in that order.
    const auto order = pass == FormatPass::Retry ? std::span<const CameraSubtype>(kRetry)
                                                 : std::span<const CameraSubtype>(kPreferred);
    for (CameraSubtype subtype : order) {
        CapsRef wanted = SubtypeCaps(subtype, choice.size);
        CapsRef fits(gst_caps_intersect(const_cast<GstCaps*>(offered), wanted.get()));
        // The camera has no offer for this subtype at this size, so the next one is tried. When
        // every subtype fails, the choice keeps its size with null caps.
        if (gst_caps_is_empty(fits.get()))
            continue;
        // One concrete format: the first offer, at the frame rate nearest to 30.
        fits.reset(gst_caps_truncate(fits.release()));
        fits.reset(gst_caps_make_writable(fits.release()));
        GstStructure* s = gst_caps_get_structure(fits.get(), 0);
        if (gst_structure_has_field(s, "framerate"))
            gst_structure_fixate_field_nearest_fraction(s, "framerate", 30, 1);
        fits.reset(gst_caps_fixate(fits.release()));
        choice.caps = std::move(fits);
        choice.subtype = subtype;
        return choice;
    }
    return choice;
}

} // namespace camlyn
