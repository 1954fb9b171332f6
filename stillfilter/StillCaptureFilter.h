#pragma once
// CStillCaptureFilter: the element of the Tessio plugin. See StillCaptureFilter.cpp for
// its properties, signals and an example pipeline.

#include <gst/base/gstbasetransform.h>

G_BEGIN_DECLS

#define C_TYPE_STILL_CAPTURE_FILTER (c_still_capture_filter_get_type())
G_DECLARE_FINAL_TYPE(CStillCaptureFilter, c_still_capture_filter, C, STILL_CAPTURE_FILTER,
                     GstBaseTransform)

G_END_DECLS
