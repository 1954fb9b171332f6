/*
 * Shows a tabbed property dialog for the current camera. BuildControlPages turns each entry of the
 * camera-control list into an editor (slider, check box, menu or button) on a tab named by its
 * class, and records the editor by control id. Edits go to the camera at once through
 * ApplyControl, which then calls Refresh to redraw every editor from the list, with m_refreshing
 * muting the editors' own signals meanwhile. A still-capture property page is added when a still
 * filter connects; it is activated and deactivated with its tab and applied only by OK or Apply.
 */
#include "capture/ui/DevicePropertyDialog.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "capture/CaptureGraph.h"
#include "stillfilter/ui/StillCapturePropertyPage.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace camlyn {

DevicePropertyDialog::DevicePropertyDialog(std::unique_ptr<CameraControls> controls,
                                           GstElement* stillFilter, QWidget* parent)
    : QDialog(parent), m_controls(std::move(controls))
{
    setWindowTitle(QString::fromUtf8(kMessageCaption));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    BuildControlPages();
    if (stillFilter) {
        // The page is created as a child of the tab widget, then deleted again below if it cannot
        // connect to the filter.
        m_stillPage = new CStillCapturePropertyPage(m_tabs);
        if (m_stillPage->OnConnect(stillFilter)) {
            m_tabs->addTab(m_stillPage, CStillCapturePropertyPage::Title());
            connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
                if (m_tabs->widget(index) == m_stillPage)
                    m_stillPage->OnActivate();
                else if (m_stillPage->IsActive())
                    m_stillPage->OnDeactivate();
            });
            // When the page is the first tab, currentChanged fired inside addTab before this
            // connection existed, so it is activated here.
            if (m_tabs->currentWidget() == m_stillPage)
                m_stillPage->OnActivate();
        } else {
            delete m_stillPage;
            m_stillPage = nullptr;
        }
    }
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(buttons);
    // OK applies the still page before closing; Cancel closes without applying it, but
    // camera-control edits were already sent as they were made.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ApplyStillPage();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] { ApplyStillPage(); });
}

DevicePropertyDialog::~DevicePropertyDialog()
{
    if (m_stillPage) {
        // The page is deactivated before it is disconnected, mirroring the connect-then-activate
        // order above.
        if (m_stillPage->IsActive())
            m_stillPage->OnDeactivate();
        m_stillPage->OnDisconnect();
    }
}

void DevicePropertyDialog::ApplyStillPage()
{
    if (m_stillPage && m_stillPage->IsDirty())
        m_stillPage->OnApplyChanges();
}

QWidget* DevicePropertyDialog::ControlWidget(std::uint32_t id) const
{
    auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second;
}

void DevicePropertyDialog::BuildControlPages()
{
    if (!m_controls)
        return;
    // One form per class name, created on its first control, so tabs appear in the order their
    // classes first occur in the list.
    std::map<std::string, QFormLayout*> pages;
    for (const CameraControl& c : m_controls->List()) {
        const std::string group = c.className.empty() ? std::string("Camera Controls") : c.className;
        QFormLayout*& form = pages[group];
        if (!form) {
            auto* scroll = new QScrollArea(m_tabs);
            auto* page = new QWidget(scroll);
            form = new QFormLayout(page);
            scroll->setWidget(page);
            scroll->setWidgetResizable(true);
            m_tabs->addTab(scroll, QString::fromStdString(group));
        }
        QWidget* editor = nullptr;
        const std::uint32_t id = c.id;
        switch (c.kind) {
        case CameraControl::Kind::Integer: {
            auto* row = new QWidget;
            auto* box = new QHBoxLayout(row);
            box->setContentsMargins(0, 0, 0, 0);
            auto* slider = new QSlider(Qt::Horizontal, row);
            auto* number = new QLabel(row);
            number->setMinimumWidth(48);
            slider->setRange(c.minimum, c.maximum);
            slider->setSingleStep(c.step);
            // The page step is a tenth of the range but at least one step: for example, 0..255
            // with step 1 pages by 25.
            slider->setPageStep(std::max(c.step, (c.maximum - c.minimum) / 10));
            connect(slider, &QSlider::valueChanged, number, [number](int v) { number->setNum(v); });
            // Value changes made by Refresh are muted, so redrawing a slider does not send its
            // value back to the camera.
            connect(slider, &QSlider::valueChanged, this, [this, id](int v) {
                if (!m_refreshing)
                    ApplyControl(id, v);
            });
            box->addWidget(slider, 1);
            box->addWidget(number);
            form->addRow(QString::fromStdString(c.name), row);
            editor = slider;
            break;
        }
        case CameraControl::Kind::Boolean: {
            auto* check = new QCheckBox;
            connect(check, &QCheckBox::toggled, this, [this, id](bool on) {
                if (!m_refreshing)
                    ApplyControl(id, on ? 1 : 0);
            });
            form->addRow(QString::fromStdString(c.name), check);
            editor = check;
            break;
        }
        case CameraControl::Kind::Menu: {
            auto* combo = new QComboBox;
            for (const auto& [value, text] : c.menu)
                combo->addItem(QString::fromStdString(text), value);
            // The item data holds the menu value, so the camera gets that value rather than the
            // item position.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, id, combo](int index) {
                if (!m_refreshing && index >= 0)
                    ApplyControl(id, combo->itemData(index).toInt());
            });
            form->addRow(QString::fromStdString(c.name), combo);
            editor = combo;
            break;
        }
        case CameraControl::Kind::Button: {
            auto* button = new QPushButton(QString::fromStdString(c.name));
            // A button always sends 1 and needs no guard, since Refresh never changes buttons.
            connect(button, &QPushButton::clicked, this, [this, id] { ApplyControl(id, 1); });
            form->addRow(QString(), button);
            editor = button;
            break;
        }
        }
        // A repeated id replaces the earlier editor in the map, and only the last editor is
        // refreshed.
        m_widgets[id] = editor;
    }
    // Sets the editors' starting values with change signals muted, so building the pages sends
    // nothing to the camera.
    Refresh();
}

void DevicePropertyDialog::Refresh()
{
    if (!m_controls)
        return;
    m_refreshing = true;
    for (const CameraControl& c : m_controls->List()) {
        QWidget* editor = ControlWidget(c.id);
        if (!editor)
            continue;
        // An editor is usable only while its control is neither inactive nor read-only; buttons
        // get only this enabling step.
        editor->setEnabled(!c.inactive && !c.readOnly);
        if (auto* slider = qobject_cast<QSlider*>(editor)) {
            slider->setValue(c.value);
            // The value label is the QLabel sitting beside the slider in its row widget.
            if (auto* number = editor->parentWidget()->findChild<QLabel*>())
                number->setNum(c.value);
        } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
            check->setChecked(c.value != 0);
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A value missing from the menu gives index -1, which shows no selection.
            combo->setCurrentIndex(combo->findData(c.value));
        }
    }
    m_refreshing = false;
}

bool DevicePropertyDialog::ApplyControl(std::uint32_t id, int value)
{
    if (!m_controls)
        return false;
    const bool ok = m_controls->Set(id, value);
    // An automatic mode switched on or off changes which other controls may be used.
    Refresh();
    return ok;
}

int ShowDevicePropertyDialog(CCaptureGraph& engine, QWidget* owner)
{
    const CaptureDevice* camera = engine.CurrentDevice();
    // Without a current camera no dialog is shown and kHrFail is returned.
    if (!camera)
        return kHrFail;
    DevicePropertyDialog dialog(OpenCameraControls(*camera), engine.StillFilter(), owner);
    QTimer::singleShot(0, &dialog, [&dialog] { BringDialogToFront(&dialog); });
    dialog.exec();
    // Returns 1 whether the dialog was closed with OK or with Cancel.
    return 1;
}

} // namespace camlyn
