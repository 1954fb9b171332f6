/*
 * Registers a static GStreamer plugin with a fake camera and microphone. The camera is a bin
 * around videotestsrc that inserts jpegenc when downstream accepts only image/jpeg. A device
 * provider lists one device per configured spec plus an optional microphone. Settings live in one
 * mutex-guarded config, and EnableTestDevices must run first: it registers the plugin and starts
 * the unplug watcher. Presence combines an atomic flag with an atomic copy of whether the unplug
 * file exists. When the camera is absent it drops out of probes, refuses NULL to READY, and its
 * buffer probe discards frames and posts one read error per run.
 */
#include "capture/TestCamera.h"

#include "capture/GstHandles.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace camlyn {

namespace {

// Every field is read or written only under `lock`, because the public calls and the provider's
// probe can run on different threads.
struct TestConfig {
    std::mutex lock;
    bool enabled = false;
    bool microphone = true;
    std::vector<TestCameraSpec> cameras;
};

TestConfig& Config()
{
    // A function-local static is built on first use with thread-safe initialisation.
    static TestConfig config;
    return config;
}

// Both flags are atomic because the streaming thread reads them for every buffer; the camera
// starts plugged in.
std::atomic<bool> g_present{true};
std::atomic<bool> g_unplugFileExists{false};

// Watches the unplug file from a thread of its own, so that the streaming thread only reads
// a flag per buffer instead of asking the file system.
void StartUnplugFileWatcher()
{
    const char* env = std::getenv("CAMLYN_TEST_CAMERA_UNPLUG");
    // An unset or empty variable means no watcher, and only SetTestCameraPresent controls
    // presence.
    if (!env || !*env)
        return;
    // call_once means repeated EnableTestDevices calls start no second watcher, and the path from
    // the first call is the one kept.
    static std::once_flag once;
    std::call_once(once, [path = std::string(env)] {
        auto look = [path] {
            struct stat st;
            g_unplugFileExists.store(::stat(path.c_str(), &st) == 0);
        };
        // The first look is synchronous, so the flag is correct before EnableTestDevices returns.
        look();
        // A static jthread lives until static destruction, when it requests a stop and joins; the
        // loop sees the stop within one 50 ms sleep.
        static std::jthread watcher([look](std::stop_token stop) {
            while (!stop.stop_requested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                look();
            }
        });
    });
}

// The camera counts as absent if either the flag was cleared or the unplug file exists.
bool CameraPresentNow() { return g_present.load() && !g_unplugFileExists.load(); }

} // namespace

} // namespace camlyn

// ---- The test camera's source element: a live pattern, raw or MJPEG as downstream asks. ----

extern "C" {

// The GstBin instance must be the first member for GObject casts between this struct and GstBin or
// GstElement.
struct CamlynTestCamSrc {
    GstBin parent;
    GstElement* pattern;    // videotestsrc, owned by the bin
    GstElement* encoder;    // jpegenc while MJPEG is asked for, else null
    GstPad* ghost;          // the bin's "src" pad
    gboolean errorPosted;   // one unplug error per run, like a real camera
};
struct CamlynTestCamSrcClass {
    GstBinClass parent_class;
};

G_DEFINE_TYPE(CamlynTestCamSrc, camlyn_test_cam_src, GST_TYPE_BIN)

static GstStaticPadTemplate camlyn_test_src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS,
                            GST_STATIC_CAPS("video/x-raw; image/jpeg"));

// This runs on the streaming thread for each buffer leaving the pattern's src pad.
static GstPadProbeReturn camlyn_test_cam_unplug_probe(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* self = static_cast<CamlynTestCamSrc*>(data);
    if (camlyn::CameraPresentNow())
        return GST_PAD_PROBE_OK;
    // What v4l2src does when its device goes away: a read error, then the task stops.
    if (!self->errorPosted) {
        self->errorPosted = TRUE;
        GST_ELEMENT_ERROR(self, RESOURCE, READ, ("Could not read from resource."),
                          ("The test camera was unplugged."));
    }
    // With HANDLED the probe owns the buffer, so it unrefs it; the ERROR flow return makes the
    // source's task see a failure and stop.
    gst_mini_object_unref(GST_MINI_OBJECT(GST_PAD_PROBE_INFO_DATA(info)));
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_ERROR;
    return GST_PAD_PROBE_HANDLED;
}

// Chooses raw or MJPEG output from what the element downstream accepts.
static void camlyn_test_cam_choose_mode(CamlynTestCamSrc* self)
{
    camlyn::CapsRef peer(gst_pad_peer_query_caps(self->ghost, nullptr));
    bool wantJpeg = false;
    // With no peer or ANY caps the camera stays raw. JPEG is chosen only when downstream rejects
    // raw but accepts JPEG: peer "image/jpeg" gives true, while "video/x-raw; image/jpeg" gives
    // false.
    if (peer && !gst_caps_is_any(peer.get())) {
        camlyn::CapsRef raw(gst_caps_from_string("video/x-raw"));
        camlyn::CapsRef jpeg(gst_caps_from_string("image/jpeg"));
        wantJpeg = !gst_caps_can_intersect(peer.get(), raw.get()) &&
                   gst_caps_can_intersect(peer.get(), jpeg.get());
    }
    // Nothing changes when the wiring already matches, since the encoder is present exactly while
    // JPEG is in use.
    if (wantJpeg == (self->encoder != nullptr))
        return;
    // The ghost pad holds a link to its target: drop it before relinking the pattern.
    gst_ghost_pad_set_target(GST_GHOST_PAD(self->ghost), nullptr);
    GstPad* target = nullptr;
    if (wantJpeg) {
        self->encoder = gst_element_factory_make("jpegenc", "encoder");
        // Without jpegenc the raw target cleared above is restored and the camera stays raw.
        if (!self->encoder) {
            target = gst_element_get_static_pad(self->pattern, "src");
            gst_ghost_pad_set_target(GST_GHOST_PAD(self->ghost), target);
            gst_object_unref(target);
            return;
        }
        gst_bin_add(GST_BIN(self), self->encoder);
        gst_element_link(self->pattern, self->encoder);
        target = gst_element_get_static_pad(self->encoder, "src");
    } else {
        // This branch is reached only with an encoder present, because of the early return above.
        gst_element_unlink(self->pattern, self->encoder);
        // The bin's reference to the encoder is released here, so the pointer is cleared with it.
        gst_bin_remove(GST_BIN(self), self->encoder);
        self->encoder = nullptr;
        target = gst_element_get_static_pad(self->pattern, "src");
    }
    if (target) {
        gst_ghost_pad_set_target(GST_GHOST_PAD(self->ghost), target);
        gst_object_unref(target);
    }
}

// The ghost pad's own query function, which forwards to the target.
static GstPadQueryFunction camlyn_ghost_query = nullptr;

// Until it starts, the camera can still become either kind of source: it offers both, as a
// camera's caps do; once running it offers what it was set up for.
static gboolean camlyn_test_cam_src_query(GstPad* pad, GstObject* parent, GstQuery* query)
{
    // The parent of the ghost pad is the CamlynTestCamSrc bin itself.
    auto* self = reinterpret_cast<CamlynTestCamSrc*>(parent);
    // Only in NULL is the full template answered, so a caller can pick either kind. For example, a
    // filter of "image/jpeg" yields image/jpeg. Any other query, or any state past NULL, goes to
    // the saved default, which asks the current target.
    if (GST_QUERY_TYPE(query) == GST_QUERY_CAPS && self && GST_STATE(self) == GST_STATE_NULL) {
        GstCaps* filter = nullptr;
        gst_query_parse_caps(query, &filter);
        GstCaps* caps = gst_pad_get_pad_template_caps(pad);
        if (filter) {
            // INTERSECT_FIRST keeps the filter's order of preference.
            GstCaps* both = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
            gst_caps_unref(caps);
            caps = both;
        }
        // The query takes its own reference to the caps, so the local one is dropped after.
        gst_query_set_caps_result(query, caps);
        gst_caps_unref(caps);
        return TRUE;
    }
    return camlyn_ghost_query(pad, parent, query);
}

static GstStateChangeReturn camlyn_test_cam_change_state(GstElement* element, GstStateChange transition)
{
    auto* self = reinterpret_cast<CamlynTestCamSrc*>(element);
    // The mode is fixed at NULL to READY from the peer's caps, so downstream must already be
    // linked when the element leaves NULL.
    if (transition == GST_STATE_CHANGE_NULL_TO_READY) {
        if (!camlyn::CameraPresentNow()) {
            GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, ("Device is not present."),
                              ("The test camera is unplugged."));
            // Failing here matches a camera that is missing when it is opened.
            return GST_STATE_CHANGE_FAILURE;
        }
        // This resets the one-error-per-run guard for the new run.
        self->errorPosted = FALSE;
        camlyn_test_cam_choose_mode(self);
    }
    // Every transition, this one included, is passed on to GstBin's handler.
    return GST_ELEMENT_CLASS(camlyn_test_cam_src_parent_class)->change_state(element, transition);
}

static void camlyn_test_cam_src_init(CamlynTestCamSrc* self)
{
    // The child gets the public name so callers can find the videotestsrc and set the camera's
    // controls on it.
    self->pattern = gst_element_factory_make("videotestsrc", camlyn::kTestCameraPatternChild);
    self->encoder = nullptr;
    self->errorPosted = FALSE;
    // is-live paces output by the clock like a camera, and horizontal-speed moves the pattern so
    // successive frames differ.
    g_object_set(self->pattern, "is-live", TRUE, "horizontal-speed", 2, nullptr);
    gst_bin_add(GST_BIN(self), self->pattern);
    GstPad* target = gst_element_get_static_pad(self->pattern, "src");
    GstPadTemplate* templ = gst_static_pad_template_get(&camlyn_test_src_template);
    // The ghost pad starts aimed at the pattern, so raw is the default until choose_mode runs.
    self->ghost = gst_ghost_pad_new_from_template("src", target, templ);
    gst_object_unref(templ);
    // The ghost pad's default query function is saved before it is replaced, so the replacement
    // can forward to it.
    camlyn_ghost_query = GST_PAD_QUERYFUNC(self->ghost);
    gst_pad_set_query_function(self->ghost, camlyn_test_cam_src_query);
    // The probe sits on the pattern's own pad, so it stays in place whether or not the encoder is
    // inserted after it.
    gst_pad_add_probe(target, GST_PAD_PROBE_TYPE_BUFFER, camlyn_test_cam_unplug_probe, self, nullptr);
    gst_object_unref(target);
    gst_element_add_pad(GST_ELEMENT(self), self->ghost);
    GST_OBJECT_FLAG_SET(self, GST_ELEMENT_FLAG_SOURCE);
}

static void camlyn_test_cam_src_class_init(CamlynTestCamSrcClass* klass)
{
    auto* elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(elementClass, "Camlyn test camera", "Source/Video",
                                          "A live test pattern that can be unplugged", "Camlyn");
    gst_element_class_add_static_pad_template(elementClass, &camlyn_test_src_template);
    // Only change_state is overridden; all other element behaviour is GstBin's.
    elementClass->change_state = camlyn_test_cam_change_state;
}

// ---- The devices and their provider. ----

struct CamlynTestDevice {
    GstDevice parent;
    // This chooses which element create_element builds; it is not a GObject property.
    gboolean microphone;
};
struct CamlynTestDeviceClass {
    GstDeviceClass parent_class;
};

G_DEFINE_TYPE(CamlynTestDevice, camlyn_test_device, GST_TYPE_DEVICE)

static GstElement* camlyn_test_device_create_element(GstDevice* device, const gchar* name)
{
    auto* self = reinterpret_cast<CamlynTestDevice*>(device);
    // A microphone device gives a live, quiet audiotestsrc. A camera gives the registered test
    // source by factory name, which needs the plugin already registered.
    if (self->microphone) {
        GstElement* mic = gst_element_factory_make("audiotestsrc", name);
        if (mic)
            g_object_set(mic, "is-live", TRUE, "volume", 0.2, nullptr);
        return mic;
    }
    return gst_element_factory_make(camlyn::kTestCameraSourceFactory, name);
}

static void camlyn_test_device_init(CamlynTestDevice* self) { self->microphone = FALSE; }

static void camlyn_test_device_class_init(CamlynTestDeviceClass* klass)
{
    GST_DEVICE_CLASS(klass)->create_element = camlyn_test_device_create_element;
}

struct CamlynTestProvider {
    GstDeviceProvider parent;
};
struct CamlynTestProviderClass {
    GstDeviceProviderClass parent_class;
};

G_DEFINE_TYPE(CamlynTestProvider, camlyn_test_provider, GST_TYPE_DEVICE_PROVIDER)

static GstCaps* camlyn_test_camera_caps(const camlyn::TestCameraSpec& spec)
{
    // Builds one structure per size for each enabled media type, raw first. The default spec gives
    // 8 structures: four YUY2 raw, then four JPEG, all at 30/1.
    GstCaps* caps = gst_caps_new_empty();
    for (const char* media : {"video/x-raw", "image/jpeg"}) {
        const bool jpeg = std::strcmp(media, "image/jpeg") == 0;
        // JPEG is skipped when mjpeg is false, and raw is skipped when rawFormat is empty.
        if (jpeg ? !spec.mjpeg : spec.rawFormat.empty())
            continue;
        for (const camlyn::FrameSize& size : spec.sizes) {
            GstStructure* s = gst_structure_new(media, "width", G_TYPE_INT, size.width, "height",
                                                G_TYPE_INT, size.height, "framerate",
                                                GST_TYPE_FRACTION, spec.framesPerSecond, 1, nullptr);
            if (!jpeg)
                gst_structure_set(s, "format", G_TYPE_STRING, spec.rawFormat.c_str(), nullptr);
            gst_caps_append_structure(caps, s);
        }
    }
    return caps;
}

static GstDevice* camlyn_test_make_camera(const camlyn::TestCameraSpec& spec, int index)
{
    camlyn::CapsRef caps(camlyn_test_camera_caps(spec));
    // The path comes from the spec's position, so a device keeps its path only while the list
    // order stays the same.
    std::string path = "test-camera-" + std::to_string(index);
    GstStructure* props = gst_structure_new("camlyn-test-device", "device.api", G_TYPE_STRING,
                                            "camlyntest", "device.path", G_TYPE_STRING,
                                            path.c_str(), "device.vendor.id", G_TYPE_STRING,
                                            spec.vendorId.c_str(), "device.product.id",
                                            G_TYPE_STRING, spec.productId.c_str(), nullptr);
    // The display-name key is added only when one is given.
    if (!spec.displayName.empty())
        gst_structure_set(props, "camlyn.display-name", G_TYPE_STRING, spec.displayName.c_str(),
                          nullptr);
    auto* device = static_cast<GstDevice*>(g_object_new(
        camlyn_test_device_get_type(), "display-name", spec.name.c_str(), "device-class",
        "Video/Source", "caps", caps.get(), "properties", props, nullptr));
    gst_structure_free(props);
    return device;
}

static GstDevice* camlyn_test_make_microphone()
{
    camlyn::CapsRef caps(gst_caps_from_string("audio/x-raw"));
    GstStructure* props = gst_structure_new("camlyn-test-device", "device.api", G_TYPE_STRING,
                                            "camlyntest", nullptr);
    auto* device = static_cast<GstDevice*>(g_object_new(
        camlyn_test_device_get_type(), "display-name", "Camlyn Test Microphone", "device-class",
        "Audio/Source", "caps", caps.get(), "properties", props, nullptr));
    gst_structure_free(props);
    // Set after construction, because the flag is a plain struct field that g_object_new cannot
    // fill.
    reinterpret_cast<CamlynTestDevice*>(device)->microphone = TRUE;
    return device;
}

static GList* camlyn_test_provider_probe(GstDeviceProvider*)
{
    auto& config = camlyn::Config();
    std::lock_guard guard(config.lock);
    GList* devices = nullptr;
    // Disabled means an empty list, even for the microphone.
    if (!config.enabled)
        return nullptr;
    // An unplugged camera is left out while the microphone can still be listed.
    if (camlyn::CameraPresentNow()) {
        int index = 0;
        for (const auto& spec : config.cameras)
            devices = g_list_append(devices, gst_object_ref_sink(camlyn_test_make_camera(spec, index++)));
    }
    if (config.microphone)
        devices = g_list_append(devices, gst_object_ref_sink(camlyn_test_make_microphone()));
    return devices;
}

static void camlyn_test_provider_init(CamlynTestProvider*) {}

static void camlyn_test_provider_class_init(CamlynTestProviderClass* klass)
{
    auto* providerClass = GST_DEVICE_PROVIDER_CLASS(klass);
    providerClass->probe = camlyn_test_provider_probe;
    gst_device_provider_class_set_static_metadata(providerClass, "Camlyn test devices",
                                                  "Source/Video/Audio",
                                                  "A pattern camera and a tone microphone",
                                                  "Camlyn");
}

static gboolean camlyn_test_plugin_init(GstPlugin* plugin)
{
    // Rank NONE keeps autoplugging from picking the test source. `&=` still registers the provider
    // if the element fails, and the result is false if either failed.
    gboolean ok = gst_element_register(plugin, camlyn::kTestCameraSourceFactory, GST_RANK_NONE,
                                       camlyn_test_cam_src_get_type());
    ok &= gst_device_provider_register(plugin, "camlyntestdeviceprovider", GST_RANK_MARGINAL,
                                       camlyn_test_provider_get_type());
    return ok;
}

} // extern "C"

namespace camlyn {

namespace {

void RegisterTestPlugin()
{
    static std::once_flag once;
    // Registration happens once per process, however often devices are enabled.
    std::call_once(once, [] {
        EnsureGstInitialised();
        // Static registration makes the plugin available without any plugin file on disk.
        gst_plugin_register_static(GST_VERSION_MAJOR, GST_VERSION_MINOR, "camlyntest",
                                   "Camlyn's test camera and microphone", camlyn_test_plugin_init,
                                   "1.0", "unknown", "camlyn", "Camlyn", "https://camlyn.invalid");
    });
}

} // namespace

bool TestDevicesRequested(int argc, const char* const* argv)
{
    // argv[0] is skipped. The environment only counts when its value is exactly "1", so "true"
    // does not enable it.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--test-camera") == 0)
            return true;
    const char* env = std::getenv("CAMLYN_TEST_CAMERA");
    return env && std::strcmp(env, "1") == 0;
}

void EnableTestDevices(std::vector<TestCameraSpec> cameras, bool microphone)
{
    RegisterTestPlugin();
    StartUnplugFileWatcher();
    auto& config = Config();
    std::lock_guard guard(config.lock);
    config.enabled = true;
    config.microphone = microphone;
    config.cameras = std::move(cameras);
}

// Only later probes are affected; elements already created keep running.
void DisableTestDevices()
{
    auto& config = Config();
    std::lock_guard guard(config.lock);
    config.enabled = false;
}

bool TestDevicesEnabled()
{
    auto& config = Config();
    std::lock_guard guard(config.lock);
    return config.enabled;
}

// This takes effect at once for probes and for the per-buffer check in running cameras.
void SetTestCameraPresent(bool present) { g_present.store(present); }

bool IsTestCameraPresent() { return CameraPresentNow(); }

} // namespace camlyn
