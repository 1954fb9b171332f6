/*
 * Reads and sets a camera's controls in one of two ways. For a V4L2 node, V4l2Controls owns its
 * own file descriptor, walks the driver's control list with VIDIOC_QUERY_EXT_CTRL, and describes
 * each usable control with its range, current value and menu entries. For the test camera,
 * TestPatternControls exposes a fixed list of videotestsrc properties under ids that are their
 * 1-based positions in that list. OpenCameraControls chooses the V4L2 form whenever the camera has
 * a device path.
 */
#include "capture/CameraControls.h"

#include "capture/TestCamera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace camlyn {

namespace {

// ioctl that is retried while a signal interrupts it, so EINTR is never reported as a failure.
int Xioctl(int fd, unsigned long request, void* arg)
{
    int r;
    do {
        r = ::ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

class V4l2Controls : public CameraControls {
public:
    explicit V4l2Controls(int fd) : m_fd(fd) {}
    ~V4l2Controls() override { ::close(m_fd); }

    // Starting from id 0 with the NEXT flags, the driver returns the first control (compound ones
    // included). Each later query passes the last id back with the same flags to get the next one,
    // and the loop ends when the driver reports no further control.
    std::vector<CameraControl> List() override
    {
        std::vector<CameraControl> controls;
        std::map<std::uint32_t, std::string> classNames;
        v4l2_query_ext_ctrl query{};
        query.id = V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;
        while (Xioctl(m_fd, VIDIOC_QUERY_EXT_CTRL, &query) == 0) {
            const std::uint32_t id = query.id;
            if (query.type == V4L2_CTRL_TYPE_CTRL_CLASS) {
                classNames[V4L2_CTRL_ID2CLASS(id)] = query.name;
            } else if (!(query.flags & V4L2_CTRL_FLAG_DISABLED) && Representable(query)) {
                controls.push_back(Describe(query, classNames));
            }
            // The struct is zeroed before reuse so no field of the previous answer is passed back
            // to the driver.
            query = {};
            query.id = id | V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;
        }
        // A class name can follow its first control in the enumeration.
        for (CameraControl& c : controls)
            if (auto it = classNames.find(V4L2_CTRL_ID2CLASS(c.id)); it != classNames.end())
                c.className = it->second;
        return controls;
    }

    bool Set(std::uint32_t id, int value) override
    {
        v4l2_control control{};
        control.id = id;
        control.value = value;
        return Xioctl(m_fd, VIDIOC_S_CTRL, &control) == 0;
    }

private:
    // Only single-valued controls of the integer, boolean, menu, integer-menu and button types can
    // be shown in the dialog; arrays and other types are left out.
    static bool Representable(const v4l2_query_ext_ctrl& q)
    {
        return q.elems <= 1 && (q.type == V4L2_CTRL_TYPE_INTEGER || q.type == V4L2_CTRL_TYPE_BOOLEAN ||
                                q.type == V4L2_CTRL_TYPE_MENU || q.type == V4L2_CTRL_TYPE_INTEGER_MENU ||
                                q.type == V4L2_CTRL_TYPE_BUTTON);
    }

    // The 64-bit range and default are narrowed to int. A step of 0 becomes 1, so the dialog never
    // divides or advances by zero. A grabbed control is shown as inactive, the same as an inactive
    // one.
    CameraControl Describe(const v4l2_query_ext_ctrl& q,
                           const std::map<std::uint32_t, std::string>& classNames)
    {
        CameraControl c;
        c.id = q.id;
        c.name = q.name;
        if (auto it = classNames.find(V4L2_CTRL_ID2CLASS(q.id)); it != classNames.end())
            c.className = it->second;
        c.minimum = static_cast<int>(q.minimum);
        c.maximum = static_cast<int>(q.maximum);
        c.step = q.step > 0 ? static_cast<int>(q.step) : 1;
        c.defaultValue = static_cast<int>(q.default_value);
        c.inactive = q.flags & (V4L2_CTRL_FLAG_INACTIVE | V4L2_CTRL_FLAG_GRABBED);
        c.readOnly = q.flags & V4L2_CTRL_FLAG_READ_ONLY;
        switch (q.type) {
        case V4L2_CTRL_TYPE_BOOLEAN: c.kind = CameraControl::Kind::Boolean; break;
        case V4L2_CTRL_TYPE_BUTTON: c.kind = CameraControl::Kind::Button; break;
        case V4L2_CTRL_TYPE_MENU:
        case V4L2_CTRL_TYPE_INTEGER_MENU:
            c.kind = CameraControl::Kind::Menu;
            ReadMenu(q, c);
            break;
        default: c.kind = CameraControl::Kind::Integer; break;
        }
        // Buttons have no value to read. If the read fails, value stays 0.
        if (c.kind != CameraControl::Kind::Button) {
            v4l2_control value{};
            value.id = q.id;
            if (Xioctl(m_fd, VIDIOC_G_CTRL, &value) == 0)
                c.value = value.value;
        }
        return c;
    }

    // Queries every index from minimum to maximum, both included. Integer menus show their 64-bit
    // number as text, other menus their name.
    void ReadMenu(const v4l2_query_ext_ctrl& q, CameraControl& c)
    {
        for (std::int64_t i = q.minimum; i <= q.maximum; ++i) {
            v4l2_querymenu item{};
            item.id = q.id;
            item.index = static_cast<std::uint32_t>(i);
            if (Xioctl(m_fd, VIDIOC_QUERYMENU, &item) != 0)
                continue;   // gaps in a menu are normal
            const std::string text = q.type == V4L2_CTRL_TYPE_INTEGER_MENU
                                         ? std::to_string(item.value)
                                         : std::string(reinterpret_cast<const char*>(item.name));
            c.menu.emplace_back(static_cast<int>(i), text);
        }
    }

    int m_fd;
};

// The test camera's controls are properties of its videotestsrc.
class TestPatternControls : public CameraControls {
public:
    explicit TestPatternControls(GstRef<GstElement> pattern) : m_pattern(std::move(pattern)) {}

    std::vector<CameraControl> List() override
    {
        std::vector<CameraControl> controls;
        std::uint32_t id = 1;
        for (const char* property : kProperties) {
            GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(m_pattern.get()), property);
            if (spec)
                controls.push_back(Describe(spec, id));
            ++id;
        }
        return controls;
    }

    // Rejects ids outside 1..3 and properties the element lacks. The int is then stored as an
    // enum, boolean (any nonzero value is true) or int, whichever the property's type is.
    bool Set(std::uint32_t id, int value) override
    {
        if (id == 0 || id > std::size(kProperties))
            return false;
        GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(m_pattern.get()),
                                                        kProperties[id - 1]);
        if (!spec)
            return false;
        GValue v = G_VALUE_INIT;
        g_value_init(&v, spec->value_type);
        if (G_IS_PARAM_SPEC_ENUM(spec))
            g_value_set_enum(&v, value);
        else if (G_IS_PARAM_SPEC_BOOLEAN(spec))
            g_value_set_boolean(&v, value != 0);
        else if (G_IS_PARAM_SPEC_INT(spec))
            g_value_set_int(&v, value);
        g_object_set_property(G_OBJECT(m_pattern.get()), spec->name, &v);
        g_value_unset(&v);
        return true;
    }

private:
    // Order matters: each property's id is its position here plus one.
    static constexpr const char* kProperties[] = {"pattern", "horizontal-speed", "flip"};

    // Integer ranges are clamped to -100..100 for the dialog. A boolean gets maximum 1, and an
    // enum becomes a menu of its values and nicks.
    CameraControl Describe(GParamSpec* spec, std::uint32_t id)
    {
        CameraControl c;
        c.id = id;
        c.name = g_param_spec_get_nick(spec);
        c.className = "Test Pattern Controls";
        GValue v = G_VALUE_INIT;
        g_value_init(&v, spec->value_type);
        g_object_get_property(G_OBJECT(m_pattern.get()), spec->name, &v);
        if (G_IS_PARAM_SPEC_ENUM(spec)) {
            c.kind = CameraControl::Kind::Menu;
            GEnumClass* enumClass = G_PARAM_SPEC_ENUM(spec)->enum_class;
            for (guint i = 0; i < enumClass->n_values; ++i)
                c.menu.emplace_back(enumClass->values[i].value, enumClass->values[i].value_nick);
            c.value = g_value_get_enum(&v);
            c.defaultValue = G_PARAM_SPEC_ENUM(spec)->default_value;
        } else if (G_IS_PARAM_SPEC_BOOLEAN(spec)) {
            c.kind = CameraControl::Kind::Boolean;
            c.maximum = 1;
            c.value = g_value_get_boolean(&v);
            c.defaultValue = G_PARAM_SPEC_BOOLEAN(spec)->default_value;
        } else if (G_IS_PARAM_SPEC_INT(spec)) {
            c.minimum = std::max(G_PARAM_SPEC_INT(spec)->minimum, -100);
            c.maximum = std::min(G_PARAM_SPEC_INT(spec)->maximum, 100);
            c.value = g_value_get_int(&v);
            c.defaultValue = G_PARAM_SPEC_INT(spec)->default_value;
        }
        g_value_unset(&v);
        return c;
    }

    GstRef<GstElement> m_pattern;
};

} // namespace

// O_NONBLOCK keeps the open from waiting on the device. The descriptor passes to V4l2Controls,
// which closes it when destroyed.
std::unique_ptr<CameraControls> OpenV4l2Controls(const std::string& devicePath)
{
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<V4l2Controls>(fd);
}

// Accepts only a bin made by the test camera's factory, and returns its pattern child found by
// name. The GstRef holds the reference that the lookup returns.
std::unique_ptr<CameraControls> OpenTestCameraControls(GstElement* cameraElement)
{
    if (!cameraElement || !GST_IS_BIN(cameraElement))
        return nullptr;
    GstElementFactory* factory = gst_element_get_factory(cameraElement);
    if (!factory || std::strcmp(GST_OBJECT_NAME(factory), kTestCameraSourceFactory) != 0)
        return nullptr;
    GstRef<GstElement> pattern(gst_bin_get_by_name(GST_BIN(cameraElement), kTestCameraPatternChild));
    if (!pattern)
        return nullptr;
    return std::make_unique<TestPatternControls>(std::move(pattern));
}

std::unique_ptr<CameraControls> OpenCameraControls(const CaptureDevice& camera)
{
    if (!camera.devicePath.empty())
        return OpenV4l2Controls(camera.devicePath);
    return OpenTestCameraControls(camera.filter.get());
}

} // namespace camlyn
