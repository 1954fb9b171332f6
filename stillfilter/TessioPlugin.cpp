// The Tessio plugin: one element, registered with rank none so that auto-plugging never
// inserts it; the program creates it by its factory name.

#include "stillfilter/StillCaptureFilter.h"
#include "stillfilter/registry/StillFilterNames.h"

#include <gst/gst.h>

static gboolean TessioPluginInit(GstPlugin* plugin) {
  return gst_element_register(plugin, camlyn::kStillFilterFactoryName, GST_RANK_NONE,
                              C_TYPE_STILL_CAPTURE_FILTER);
}

#define PACKAGE "camlyn"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, tessio, "Zorvo still image capture filter",
                  TessioPluginInit, "1.0.0", "Proprietary", "Camlyn", "https://camlyn.invalid/")
