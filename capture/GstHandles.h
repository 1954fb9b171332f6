#pragma once
// Small owners for GStreamer and GLib handles, so that no path of the engine leaks an
// element, a caps, a sample or a string. Each owner releases exactly one reference.

#include <gst/gst.h>

#include <memory>
#include <string>

namespace camlyn {

struct GstObjectUnref {
    void operator()(gpointer object) const { if (object) gst_object_unref(object); }
};
struct GstCapsUnref {
    void operator()(GstCaps* caps) const { if (caps) gst_caps_unref(caps); }
};
struct GstSampleUnref {
    void operator()(GstSample* sample) const { if (sample) gst_sample_unref(sample); }
};
struct GstMessageUnref {
    void operator()(GstMessage* message) const { if (message) gst_message_unref(message); }
};
struct GstStructureFree {
    void operator()(GstStructure* s) const { if (s) gst_structure_free(s); }
};
struct GFreeDeleter {
    void operator()(gpointer p) const { g_free(p); }
};
struct GErrorFree {
    void operator()(GError* e) const { if (e) g_error_free(e); }
};

// A GstObject subclass (GstElement, GstPad, GstBus, GstDevice, ...).
template <typename T> using GstRef = std::unique_ptr<T, GstObjectUnref>;
using CapsRef = std::unique_ptr<GstCaps, GstCapsUnref>;
using SampleRef = std::unique_ptr<GstSample, GstSampleUnref>;
using MessageRef = std::unique_ptr<GstMessage, GstMessageUnref>;
using StructureRef = std::unique_ptr<GstStructure, GstStructureFree>;
using GCharRef = std::unique_ptr<gchar, GFreeDeleter>;
using GErrorRef = std::unique_ptr<GError, GErrorFree>;

// Takes an extra reference on a borrowed object (sinks a floating one).
template <typename T> GstRef<T> RefObject(T* object)
{
    return GstRef<T>(object ? static_cast<T*>(gst_object_ref_sink(object)) : nullptr);
}

// A g_free'd string as std::string; empty for null.
inline std::string TakeGString(gchar* text)
{
    GCharRef owner(text);
    return text ? std::string(text) : std::string();
}

// gst_init once per process; safe to call from anywhere on the UI thread.
void EnsureGstInitialised();

} // namespace camlyn
