#pragma once
// Making the still filter known to GStreamer and creating it, for the capture engine.
// Call after gst_init, from any thread.

#include "stillfilter/registry/StillFilterNames.h"

#include <string>

typedef struct _GstElement GstElement;

namespace camlyn {

// Scans `programFolder` for GStreamer plugins (the still filter among them) and adds them
// to the registry. Returns true when the still filter's factory is known afterwards.
bool RegisterStillFilterPlugin(const std::string& programFolder);

// A new still filter named `name`, as a floating reference (like gst_element_factory_make),
// or nullptr when the plugin is missing.
GstElement* CreateStillFilter(const char* name = kStillFilterGraphName);

} // namespace camlyn
