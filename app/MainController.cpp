/*
 * Drives the skinned main window. It binds the skin's buttons to command ids, places the picture
 * view and the storyboard strip inside named skin controls, and routes each skin command through
 * the camera modes, storyboard, project and picture handlers before its own switch. Camera state
 * is kept in m_flags and m_engine, and UpdateEnables reapplies the enable table after changes of
 * mode. create() must run before placeStoryboard() and show(). Closing runs the capture and save
 * checks and shuts the camera down in closeCheck, then quits the application through a queued
 * call.
 */
#include "MainController.h"

#include "CamlynApp.h"
#include "OutputCommands.h"
#include "PictureCommands.h"
#include "StoryboardCommands.h"
#include "ProjectCommands.h"
#include "ToolCommands.h"
#include "app/camera/CameraModes.h"
#include "app/camera/CapturedPictures.h"
#include "capture/CaptureGraph.h"
#include "capture/ui/PreviewWindows.h"
#include "app/controller/CommandIds.h"
#include "base/Settings.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "project/list/ProjectList.h"
#include "project/ui/CamlynProjectView.h"
#include "viewer/ui/CamlynImageView.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>

namespace camlyn {

namespace {

constexpr char kGroup[] = "Camlyn";

std::vector<SkinButtonBinding> buttonBindings()
{
    std::vector<SkinButtonBinding> out;
    // One binding per ButtonTable row, in table order: control name, command id and tooltip string
    // id.
    for (const ButtonRow& row : ButtonTable())
        out.push_back({row.control, row.command, row.tipId});
    return out;
}

} // namespace

CMainController::CMainController(CCamlynApp& app)
    : m_app(app), m_counters(TodayUtc()),
      m_status([this](const QString& text, bool highlighted) {
          // Status text goes into the skin's "Zoom Scale" control; when no such control is found,
          // the text is dropped.
          if (CSkinControl* field = findControl("Zoom Scale")) {
              field->setText(text);
              field->setHighlighted(highlighted);
          }
      }),
      m_storyboard(std::make_unique<StoryboardCommands>(*this, app))
{
    setWindowTitle(kMessageCaption);
    setObjectName("CMainController");
    setAcceptDrops(true);
    setWindowIcon(ResIcon(128));
}

CMainController::~CMainController()
{
    // The objects built around the engine are released before the engine itself.
    m_capture.reset();
    m_pictureCommands.reset();
    m_projectCommands.reset();
    m_cameraModes.reset();
    m_engine.reset();
    m_counters.storeNumbers();
    // When closeEvent already stored the date, it is not stored again here.
    if (!m_closeStepsDone)
        m_counters.storeDate(TodayUtc());
}

bool CMainController::create(std::shared_ptr<const SkinDescription> skin)
{
    m_skin = std::move(skin);
    const auto bindings = buttonBindings();
    // A failed attach makes create() return false; the application then shows the skin message and
    // ends the start-up.
    if (!attach(m_skin, kGroup, bindings))
        return false;

    // Size: the background bitmap, or 800 x 600 centred on screens that hold it.
    QSize size = skinSize();
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                    : QRect(0, 0, 800, 600);
    QPoint topLeft = pos();
    // A screen of at least 800 x 600 gets an 800 x 600 window centred on it: on 1920 x 1080 at
    // (0,0) the top left is (560, 240). A smaller screen keeps the skin's size and the current
    // position.
    if (screen.width() >= 800 && screen.height() >= 600) {
        size = QSize(800, 600);
        topLeft = QPoint(screen.left() + (screen.width() - 800) / 2, screen.top() + (screen.height() - 600) / 2);
    }
    // Kept for placeStoryboard, which applies it with setGeometry once the window is shown.
    m_windowRect = QRect(topLeft, size);
    resize(size);
    layoutForSize(size);

    // Built after layoutForSize so the "Image View" control already has its rectangle.
    m_imageArea = new CCamlynImageView(m_app.openPictures(), this);
    if (CSkinControl* view = findControl("Image View"))
        m_imageArea->setGeometry(view->rectInWindow());
    m_imageArea->setEmptyText(ResString(kStrStartCameraHint));
    // The strip's keys work while the picture has the focus.
    m_imageArea->onKey = [this](QKeyEvent* event) {
        // A key the storyboard does not handle is ignored, so it travels on to the parent widgets.
        if (!m_storyboard || !m_storyboard->handleKey(event))
            event->ignore();
    };
    m_imageArea->show();
    // The hooks let the picture commands update enables, the zoom status, control states and the
    // zoom level through this window.
    m_pictureCommands = std::make_unique<PictureCommands>(
        m_app, m_imageArea, this,
        PictureCommandHooks{[this] { UpdateEnables(); }, [this](int percent) { setZoomPercent(percent); },
                            [this](const char* control, bool on) { setControlEnabled(control, on); },
                            [this](int command) { zoom(command); }});
    m_projectCommands = std::make_unique<ProjectCommands>(m_app, *this);

    setMinimumSize(minimumSkinSize());
    // F1 opens the help page from any window of the program.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, [] { OpenHelp(); });

    // Every 100 ms this timer lets the storyboard repeat a held arrow; timerEvent tells it apart
    // by its id.
    m_stripTimer = startTimer(100);
    createEngine();
    UpdateEnables();
    // The ruler control is shown but disabled, and its partner "My Rule" is hidden.
    setControlEnabled("Rule", false);
    setControlVisible("Rule", true);
    setControlEnabled("My Rule", false);
    setControlVisible("My Rule", false);
    setStatus(StatusMode::Zoom);
    return true;
}

void CMainController::placeStoryboard()
{
    setGeometry(m_windowRect);
    // The strip's rectangle spans the gap between the two arrow controls, so it is placed only
    // when both exist.
    if (findControl("Previous Image") && findControl("Next Image"))
        m_storyboard->place(storyboardRect());
    setControlVisible("Restore", false);
}

void CMainController::bringToFront()
{
    // Back from the task bar into the state it had (maximised or normal).
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// ---- camera ------------------------------------------------------------------------------

void CMainController::createEngine()
{
    // A camera failure never stops the window: without an engine the camera buttons only
    // report that the camera cannot start.
    QRect area = controlRect("Image View");
    VideoRect previewRect{area.left(), area.top(), area.width(), area.height()};
    // The engine previews into the "Image View" rectangle, in windows parented to this window.
    m_engine = std::make_unique<CCaptureGraph>(this, std::make_unique<CPreviewWindows>(this, this), previewRect);
    m_engine->Open();
    m_cameraModes = std::make_unique<CameraModes>(*this);
    // The stored start date and image counter seed the naming of captured pictures.
    const CalendarDate start = m_counters.startDate();
    m_capture = std::make_unique<PictureCapture>(*this, m_counters.imageCounter(),
                                                 NameDate{start.year, start.month, start.day});
}

void CMainController::placePreview()
{
    if (!m_engine)
        return;
    QRect area = controlRect("Image View");
    // The preview is reattached at the control's current rectangle; the preview window is only
    // updated while the preview runs.
    m_engine->SetPreviewRect({area.left(), area.top(), area.width(), area.height()}, AttachFlag::Attach);
    if (m_flags.previewOn)
        m_engine->UpdatePreviewWindow();
}

void CMainController::stopPreview()
{
    // Nothing to do when the preview is off. Otherwise the engine stops, the picture view returns,
    // the area is redrawn and the status goes back to the zoom.
    if (!m_flags.previewOn)
        return;
    if (m_engine)
        m_engine->Stop();
    m_flags.previewOn = false;
    ShowImageView(true);
    RedrawPreviewArea();
    setStatus(StatusMode::Zoom);
}

void CMainController::ShowImageView(bool visible)
{
    if (m_imageArea)
        m_imageArea->setVisible(visible);
}

void CMainController::RedrawPreviewArea()
{
    update(controlRect("Image View"));
}

void CMainController::ShowControl(int commandId, bool visible)
{
    // Every row carrying the command id is changed, since more than one control may send the same
    // command.
    for (const ButtonRow& row : ButtonTable())
        if (row.command == commandId)
            setControlVisible(row.control, visible);
}

void CMainController::UpdateRulerZoomButtons()
{
    // Without the ruler the zoom buttons belong to the picture.
    if (!m_flags.rulerOn)
        updateZoomButtons();
}

void CMainController::StopSeriesWorker()
{
    if (m_capture)
        m_capture->StopWorker();
}

void CMainController::ToggleSeries()
{
    if (m_capture)
        m_capture->ToggleSeries();
}

std::vector<uint8_t> CMainController::GrabFrame()
{
    if (!m_engine)
        return {};
    // With the ruler on, the frame comes from the renderer, otherwise from the filter; without an
    // engine the result is empty.
    return m_flags.rulerOn ? m_engine->SnapshotFromRenderer() : m_engine->SnapshotFromFilter();
}

void CMainController::PictureSaved(const std::string& path, const CDibImage* picture)
{
    // Without a project list the picture is not added, but enables are still refreshed.
    if (ProjectList* list = m_app.projectList())
        AddCapturedPicture(*list, path, picture);
    UpdateEnables();
}

void CMainController::ToggleVideo()
{
    // Sends the command of the button UpdateEnables shows at the moment: "My Video" while
    // recording, "Video" otherwise.
    onSkinCommand(m_flags.recordingOn ? kCmdMyVideo : kCmdVideo);
}

void CMainController::StopRecordingOfLostCamera()
{
    m_flags.recordingOn = false;
    RedrawPreviewArea();
}

void CMainController::KillRecordingTimer()
{
    m_status.RestartRecordingClock();
}

void CMainController::CloseSlideShow()
{
    // Qualified so it calls the namespace function; an unqualified call would resolve to this
    // member.
    camlyn::CloseSlideShow();
}

// ---- enable update -------------------------------------------------------------------------

void CMainController::setControlVisible(const char* name, bool visible)
{
    // A missing control is ignored, and a control already in the wanted state is left untouched.
    if (CSkinControl* c = findControl(name); c && c->isShown() != visible)
        visible ? c->show() : c->hide();
}

void CMainController::setControlEnabled(const char* name, bool enabled)
{
    if (CSkinControl* c = findControl(name); c && c->isEnabled() != enabled)
        c->setEnabled(enabled);
}

void CMainController::UpdateEnables()
{
    // While the status field reports busy, the enables are left as they are.
    if (m_status.Busy())
        return;
    ModeFlags modes;
    modes.pictureOpen = m_imageArea && m_imageArea->hasPicture();
    modes.loaderRunning = m_app.projectList() && m_app.projectList()->loaderRunning();
    modes.previewOn = m_flags.previewOn;
    modes.recordingOn = m_flags.recordingOn;
    modes.seriesOn = m_flags.seriesOn;
    // The mode flags choose one column of the enable table.
    ColumnChoice choice = ChooseEnableColumn(modes);
    const size_t column = static_cast<size_t>(choice.column);
    for (const EnableRow& row : EnableTable()) {
        bool on = row.enabled[column];
        // In the "only disable zeros" case, entries that would enable are skipped, so this pass
        // can only switch controls off.
        if (choice.onlyDisableZeros && on)
            continue;
        setControlEnabled(row.control, on);
    }
    if (m_pictureCommands)
        m_pictureCommands->UpdateUndoRedo(choice.column);
    // The remaining controls sit outside the table. Each pair swaps visibility with its mode:
    // during preview, "My Acquire" shows instead of "Acquire".
    setControlEnabled("Maximize", !m_flags.recordingOn);
    setControlVisible("Acquire", !m_flags.previewOn);
    setControlVisible("My Acquire", m_flags.previewOn);
    setControlVisible("Video", !m_flags.recordingOn);
    setControlVisible("My Video", m_flags.recordingOn);
    setControlVisible("MultiCapture", !m_flags.seriesOn);
    setControlVisible("My MultiCapture", m_flags.seriesOn);
    // Exit stays usable in every mode: closing stops a series or a recording cleanly.
    setControlEnabled("Exit", true);
}

// ---- status field and progress ---------------------------------------------------------

void CMainController::setStatus(StatusMode mode, int percent)
{
    switch (mode) {
    case StatusMode::Zoom: m_status.ShowZoom(m_zoomPercent); break;
    case StatusMode::Preview: m_status.ShowPreview(); break;
    case StatusMode::Recording: m_status.ShowRecordingTick(); break;
    case StatusMode::Progress:
        // Enables are refreshed only when ShowProgress returns true.
        if (m_status.ShowProgress(percent))
            UpdateEnables();
        break;
    }
}

QString CMainController::statusText() const
{
    return m_status.Text();
}

void CMainController::ReportProgress(int remaining)
{
    const StatusField::ProgressChange change = m_status.ReportProgress(remaining);
    if (change == StatusField::ProgressChange::None)
        return;
    // Any change other than Ended disables every table control. Ended and Completed then restore
    // them through UpdateEnables, so Completed does both in turn.
    if (change != StatusField::ProgressChange::Ended)
        for (const EnableRow& row : EnableTable())
            setControlEnabled(row.control, false);
    if (change == StatusField::ProgressChange::Ended || change == StatusField::ProgressChange::Completed)
        UpdateEnables();
}

// ---- commands ----------------------------------------------------------------------------

void CMainController::onSkinCommand(int id)
{
    // The first handler that returns true consumes the id. The switch below sees only ids that all
    // four handlers refused.
    if (m_cameraModes && m_cameraModes->HandleCommand(id))
        return;
    if (m_storyboard->handleCommand(id))
        return;
    if (m_projectCommands && m_projectCommands->HandleCommand(id))
        return;
    if (m_pictureCommands && m_pictureCommands->HandleCommand(id))
        return;
    switch (id) {
    case kCmdCapture:
        if (m_capture)
            m_capture->Capture();
        break;
    case kCmdMultiCapture:
    case kCmdMyMultiCapture:
        ToggleSeries();
        break;
    case kCmdTarnell:
    case kCmdWebsite:
        OpenWebsite();
        break;
    case kCmdTool:
        popupAtControl(kMenuTool, "Tool", true);
        break;
    case kCmdExit:
        // Queued so the command handler returns before the window starts closing.
        QTimer::singleShot(0, this, &QWidget::close);
        break;
    case kCmdMaximize:
        setMaximised(true);
        break;
    case kCmdRestore:
        setMaximised(false);
        break;
    case kCmdMinimize:
        // The preview is stopped before the window is minimised.
        stopPreview();
        UpdateEnables();
        UpdateRulerZoomButtons();
        showMinimized();
        break;
    case kCmdSave:
        popupAtControl(kMenuSave, "Save As");
        break;
    case kCmdPrint:
        popupAtControl(kMenuPrint, "Print");
        break;
    case kCmdRotate:
        popupMenu(kMenuRotate, QCursor::pos());
        break;
    case kCmdZoomIn:
    case kCmdZoomOut:
    case kCmdOriginalSize:
        zoom(id);
        break;
    case kCmdPreferences:
        RunPreferencesDialog(this, m_counters);
        break;
    case kCmdAbout:
        RunAboutBox(this);
        break;
    case kCmdHelp:
        OpenHelp();
        break;
    case kCmdSupportMail:
        WriteSupportMail();
        break;
    case kCmdCameraInfo:
        ShowMessage(kStrCameraInfo, this);
        break;
    case kCmdPlayback:
        RunSlideShow(this, m_app);
        break;
    case kCmdEmail:
        RunEmail(this, m_app);
        break;
    case kCmdPrintProject:
        RunPrintProject(this, m_app);
        break;
    case kCmdPrintPicture:
        RunPrintPicture(this, m_app);
        break;
    default:
        break;
    }
}

void CMainController::popupAtControl(int menuId, const char* control, bool toolPlacement)
{
    CSkinControl* c = findControl(control);
    if (!c)
        return;
    // The menu opens one pixel below the control's bottom-left corner.
    QPoint at = c->rectInWindow().bottomLeft() + QPoint(0, 1);
    // In the maximised window, the Tool menu's left edge is the window width minus the widths of
    // Exit, Maximize and Minimize: three 30-pixel buttons in a 1920-wide window give x = 1830.
    if (toolPlacement && m_maximised) {
        int widths = 0;
        for (const char* name : {"Exit", "Maximize", "Minimize"})
            if (CSkinControl* b = findControl(name))
                widths += b->rectInWindow().width();
        at.setX(width() - widths);
    }
    popupMenu(menuId, mapToGlobal(at));
}

void CMainController::zoom(int command)
{
    if (!m_imageArea)
        return;
    int level = m_imageArea->zoomLevel();
    int next = level;
    if (command == kCmdZoomIn)
        next = ZoomInLevel(level);
    else if (command == kCmdZoomOut)
        next = ZoomOutLevel(level);
    else
        next = 1;
    // Zoom in or out at a limit, where the level does not change, only beeps. Original size always
    // resets to level 1, even when the level is already 1.
    if (command != kCmdOriginalSize && next == level) {
        QApplication::beep();
        return;
    }
    m_zoomPercent = ZoomPercent(next);
    setStatus(StatusMode::Zoom);
    m_imageArea->SetZoom(next);
    updateZoomButtons();
}

void CMainController::setZoomPercent(int percent)
{
    m_zoomPercent = percent;
    setStatus(StatusMode::Zoom);
}

void CMainController::updateZoomButtons()
{
    // Without a picture the zoom buttons are left as the enable table set them.
    if (!m_imageArea || !m_imageArea->hasPicture())
        return;
    setControlEnabled("Zoom In", ZoomInAllowed(m_imageArea->zoomLevel()));
    setControlEnabled("Zoom Out", ZoomOutAllowed(m_imageArea->zoomLevel()));
}

// ---- window states -----------------------------------------------------------------------

void CMainController::setMaximised(bool maximised)
{
    m_maximised = maximised;
    if (maximised)
        showMaximized();
    else
        showNormal();
    setControlVisible("Restore", maximised);
    setControlVisible("Maximize", !maximised);
}

void CMainController::resizeEvent(QResizeEvent* event)
{
    // Once the base class has laid out the controls, the picture view, the strip and the preview
    // follow the controls' new rectangles.
    CSkinnedWindow::resizeEvent(event);   // lays out the controls and reshapes the window
    layoutChildren();
    placePreview();
    if (m_imageArea)
        setStatus(m_flags.previewOn ? StatusMode::Preview : StatusMode::Zoom);
}

void CMainController::layoutChildren()
{
    if (m_imageArea)
        if (CSkinControl* view = findControl("Image View"))
            m_imageArea->setGeometry(view->rectInWindow());
    if (CCamlynProjectView* strip = m_storyboard->view())
        strip->setGeometry(storyboardRect());
}

QRect CMainController::storyboardRect() const
{
    // From the right edge of "Previous Image" to the left edge of "Next Image".
    QRect prev = controlRect("Previous Image"), next = controlRect("Next Image");
    // The rectangle spans the inclusive columns between the two arrows: "Previous Image" ending at
    // x 99 and "Next Image" starting at x 700 give x 100 to 699. The top comes from the left arrow
    // and the bottom from the right one.
    return QRect(QPoint(prev.right() + 1, prev.top()), QPoint(next.left() - 1, next.bottom()));
}

bool CMainController::captionHit(QPoint pos, bool forDoubleClick) const
{
    // findControl is not const, hence the cast in this const test.
    CSkinControl* caption = const_cast<CMainController*>(this)->findControl("App_Caption");
    if (!caption)
        return false;
    QRect r = caption->rectInWindow();
    // For double clicks the caption ends 2 pixels left of Minimize, so a double click that lands
    // near the buttons does not toggle the window.
    if (forDoubleClick)
        if (CSkinControl* min = const_cast<CMainController*>(this)->findControl("Minimize"))
            r.setRight(std::min(r.right(), min->rectInWindow().left() - 2));
    return r.contains(pos);
}

void CMainController::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_maximised && captionHit(event->position().toPoint(), false)) {
        // Let the window manager move the window; without one, move it ourselves.
        if (!(windowHandle() && windowHandle()->startSystemMove())) {
            m_dragging = true;
            m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        }
    }
    CSkinnedWindow::mousePressEvent(event);
}

void CMainController::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
    CSkinnedWindow::mouseMoveEvent(event);
}

void CMainController::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    CSkinnedWindow::mouseReleaseEvent(event);
}

void CMainController::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && captionHit(event->position().toPoint(), true)) {
        // The double click is consumed here and does not reach the base class.
        setMaximised(!m_maximised);
        return;
    }
    CSkinnedWindow::mouseDoubleClickEvent(event);
}

void CMainController::keyPressEvent(QKeyEvent* event)
{
    if (m_storyboard->handleKey(event))
        return;
    CSkinnedWindow::keyPressEvent(event);
}

// ---- timers, messages, drops --------------------------------------------------------------

void CMainController::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_stripTimer) {
        // The strip timer's ticks are handled here and never reach the base class.
        m_storyboard->repeatHeldArrow();
        return;
    }
    CSkinnedWindow::timerEvent(event);
}

bool CMainController::event(QEvent* event)
{
    // The camera modes see every event first; one they handle is consumed.
    if (m_cameraModes && m_cameraModes->HandleMessage(event))
        return true;
    return CSkinnedWindow::event(event);
}

void CMainController::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying URLs are accepted; the drop is handed to the storyboard as it is.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainController::dropEvent(QDropEvent* event)
{
    m_storyboard->dropFiles(event);
}

// ---- closing -----------------------------------------------------------------------------

bool CMainController::closeCheck()
{
    // The capture's check or the save prompt can refuse, and a refusal leaves everything running.
    if (m_capture && !m_capture->CloseCheck())
        return false;
    // The project's save prompt also covers unsaved picture edits: saving the project saves them.
    if (!RunSavePrompt(this))
        return false;
    if (m_flags.previewOn && m_engine)
        m_engine->Stop();
    m_flags.previewOn = false;
    // After the checks pass, the preview is stopped, the device-changed setting is reset and the
    // engine is destroyed. m_closing then lets later close events skip the checks.
    WriteSettingString(kSectionDevice, kKeyDeviceChanged, kValueFalse);
    m_cameraModes.reset();
    m_engine.reset();
    m_closing = true;
    return true;
}

void CMainController::closeEvent(QCloseEvent* event)
{
    // The date is stored on the first close attempt even if that close is then refused. The flag
    // keeps it from being stored again, here or in the destructor.
    if (!m_closeStepsDone) {
        m_counters.storeDate(TodayUtc());
        m_closeStepsDone = true;
    }
    if (!m_closing && !closeCheck()) {
        event->ignore();
        return;
    }
    event->accept();
    // The quit is queued so the close event finishes before the event loop ends.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

} // namespace camlyn
