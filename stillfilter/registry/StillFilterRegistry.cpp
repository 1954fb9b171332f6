#include "stillfilter/registry/StillFilterRegistry.h"

#include <gst/gst.h>

namespace camlyn {

bool RegisterStillFilterPlugin(const std::string& programFolder) {
  GstRegistry* registry = gst_registry_get();
  // The return value only says whether the registry changed; ask for the factory instead.
  gst_registry_scan_path(registry, programFolder.c_str());
  GstPluginFeature* feature = gst_registry_lookup_feature(registry, kStillFilterFactoryName);
  if (!feature) return false;
  gst_object_unref(feature);
  return true;
}

GstElement* CreateStillFilter(const char* name) {
  return gst_element_factory_make(kStillFilterFactoryName, name);
}

} // namespace camlyn
