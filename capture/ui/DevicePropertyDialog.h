#pragma once
// The camera's property dialog ("Webcam Property"): one tab per control class of the
// current camera (sliders, check boxes, menus and buttons that act at once, also while the
// camera streams) and the still filter's "Capture" page. Caption "Solvex Camlyn".
// UI thread only.

#include "capture/CameraControls.h"

#include <QtWidgets/QDialog>

#include <map>
#include <memory>

class QTabWidget;
class QWidget;

namespace camlyn {

class CCaptureGraph;
class CStillCapturePropertyPage;

class DevicePropertyDialog : public QDialog {
    Q_OBJECT
public:
    // `controls` may be null (a camera without reachable controls); `stillFilter` may be null.
    DevicePropertyDialog(std::unique_ptr<CameraControls> controls, GstElement* stillFilter,
                         QWidget* parent = nullptr);
    ~DevicePropertyDialog() override;

    QTabWidget* Tabs() const { return m_tabs; }
    // The widget that edits control `id` (QSlider, QCheckBox, QComboBox or QPushButton).
    QWidget* ControlWidget(std::uint32_t id) const;
    // Sets a control as the user would, then shows every control's new state.
    bool ApplyControl(std::uint32_t id, int value);

private:
    void BuildControlPages();
    void Refresh();
    void ApplyStillPage();

    std::unique_ptr<CameraControls> m_controls;
    QTabWidget* m_tabs = nullptr;
    CStillCapturePropertyPage* m_stillPage = nullptr;
    std::map<std::uint32_t, QWidget*> m_widgets;
    bool m_refreshing = false;
};

// Shows the dialog for the engine's current camera, modal. Returns 1 when it was shown,
// kHrFail (as int) without a current camera.
int ShowDevicePropertyDialog(CCaptureGraph& engine, QWidget* owner);

} // namespace camlyn
