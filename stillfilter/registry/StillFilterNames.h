#pragma once
// Names under which the program finds the still filter. Header-only, shared by the plugin
// and the code that loads it.

namespace camlyn {

// GStreamer factory (and plugin) name: the plugin file is libgsttessio.so.
inline constexpr char kStillFilterFactoryName[] = "tessio";
// The element's name inside the capture pipeline.
inline constexpr char kStillFilterGraphName[] = "Zorvo Still Image Capture Filter";
// Long name shown by gst-inspect-1.0.
inline constexpr char kStillFilterLongName[] = "Zorvo Capture Still Image Filter";

// Identities of the filter, its interface and its property page, kept as element metadata.
inline constexpr char kStillFilterClassId[] = "{7682B1AC-BF5D-4047-A4D8-F4B73B0FBC8C}";
inline constexpr char kStillCaptureInterfaceId[] = "{95200C08-2966-4E47-96D6-5A5E060A78A2}";
inline constexpr char kStillPropertyPageClassId[] = "{0591F20B-D3AB-4D98-95BA-BFBF3E05EF3E}";

} // namespace camlyn
