#pragma once
// The choice of the camera's capture format: which frame size the preview runs at and which
// of the camera's offered formats is asked for. Pure decisions on caps: no pipeline and no
// settings are touched here (the engine reads and writes the stored sizes around it), so
// the rules can be tested on caps written by hand. Any thread.

#include "capture/CaptureGeometry.h"
#include "capture/GstHandles.h"

#include <vector>

namespace camlyn {

// A subtype of the format negotiation and the caps it stands for.
enum class CameraSubtype { RGB24, YUY2, I420, IYUV, MJPG, RGB32, UYVY };
const char* SubtypeName(CameraSubtype subtype);
// "video/x-raw,format=...,width=w,height=h" or "image/jpeg,width=w,height=h".
CapsRef SubtypeCaps(CameraSubtype subtype, FrameSize size);

enum class FormatPass { First, Retry };

struct CaptureFormatChoice {
    FrameSize size;            // the preview size
    CapsRef caps;              // one fixed format of the camera at `size`; null when none fits
    CameraSubtype subtype = CameraSubtype::RGB24;   // what `caps` stands for
    bool storeRecordSize = false;   // no stored preview size: the record size keys get `size`
};

// `offered`: what the camera offers. `stored`: the stored preview size ({0, 0} when none).
// `allSizes`: the sizes of every camera on the system. `start`: the preview size before the
// choice. The tallest offered size above `start` wins, unless a stored size is known to the
// system; then the first subtype of the pass's order that the camera offers at that size is
// fixed at the frame rate nearest to 30.
CaptureFormatChoice ChooseCaptureFormat(const GstCaps* offered, FrameSize stored,
                                        const std::vector<FrameSize>& allSizes, FrameSize start,
                                        FormatPass pass);

} // namespace camlyn
