/*
 * Connects the main controller to the storyboard strip. It creates the strip view lazily in place,
 * keeps the view on whichever project list the application holds, and serves the strip as its
 * StoryboardHost. Window commands, keys and dropped files are passed on to the view. The strip
 * calls back to open, close and track the picture in the image view, whose path is kept in
 * m_shownPath.
 */
#include "StoryboardCommands.h"

#include "CamlynApp.h"
#include "ImportCommand.h"
#include "MainController.h"
#include "app/controller/CommandIds.h"
#include "capture/CameraMessages.h"
#include "imaging/PictureFiles.h"
#include "imaging/qt/DibImageQt.h"
#include "project/list/ProjectList.h"
#include "project/ui/CamlynProjectView.h"
#include "project/ui/ProjectDialogs.h"
#include "viewer/history/OpenPictureList.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>

namespace camlyn {

StoryboardCommands::StoryboardCommands(CMainController& controller, CCamlynApp& app)
    : m_controller(controller), m_app(app)
{
    // New, Open and Remove all install another list; the strip follows it at once.
    QObject::connect(&app, &CCamlynApp::projectListReplaced, &controller,
                     [this](ProjectList* list) { setList(list); });
}

StoryboardCommands::~StoryboardCommands()
{
    // The observer and the view's list are cleared here. The view itself belongs to the controller
    // and is not deleted here.
    m_app.setListObserver(nullptr);
    if (m_view)
        m_view->setList(nullptr);
}

void StoryboardCommands::place(const QRect& rect)
{
    // The view is made once; later calls only move and show it.
    if (!m_view) {
        m_view = new CCamlynProjectView(*this, &m_controller);
        // The gap between frames is the skin's "Span" bitmap, 13 pixels without one.
        if (CSkinControl* span = m_controller.findControl("Span"))
            m_view->setGap(span->rectInWindow().width());
    }
    m_view->setGeometry(rect);
    m_view->show();
    // The strip hears about this list and every list that replaces it.
    m_app.setListObserver(m_view);
    setList(m_app.projectList());
}

void StoryboardCommands::setList(ProjectList* list)
{
    if (m_view)
        m_view->setList(list);
}

bool StoryboardCommands::handleCommand(int commandId)
{
    switch (commandId) {
    case kCmdImport:
        import();
        return true;
    case kCmdRemove:
        if (m_view)
            m_view->deleteSelected();
        return true;
    case kCmdNextImage:
    case kCmdPreviousImage:
        scroll(commandId == kCmdNextImage);
        return true;
    default:
        return false;
    }
}

void StoryboardCommands::import()
{
    const QStringList paths = RunImportDialog(&m_controller);
    if (m_view && !paths.isEmpty())
        m_view->addFiles(paths);
    // The status field goes back to the zoom even when the dialog was cancelled.
    m_controller.SetStatusZoom();
}

void StoryboardCommands::scroll(bool forward)
{
    if (!m_view)
        return;
    forward ? m_view->scrollRight() : m_view->scrollLeft();
    m_view->updateScrollButtons();
    m_view->setFocus();
}

bool StoryboardCommands::held(const char* control) const
{
    CSkinControl* button = m_controller.findControl(control);
    // Being pushed is not enough. The pointer, mapped from screen to button coordinates, must
    // still lie inside the button for the repeat to go on.
    return button && button->isPushed() && button->rect().contains(button->mapFromGlobal(QCursor::pos()));
}

void StoryboardCommands::repeatHeldArrow()
{
    if (!m_view)
        return;
    // Previous wins when both buttons report held.
    if (held("Previous Image")) {
        m_view->scrollLeft();
        m_view->updateScrollButtons();
    } else if (held("Next Image")) {
        m_view->scrollRight();
        m_view->updateScrollButtons();
    }
}

bool StoryboardCommands::handleKey(QKeyEvent* event)
{
    return m_view && m_view->handleKey(event->key());
}

void StoryboardCommands::dropFiles(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    // Only local files count. A drop with none, or one that arrives before the strip exists, is
    // left unaccepted.
    if (files.isEmpty() || !m_view)
        return;
    event->acceptProposedAction();
    m_view->addFiles(files);
}

void StoryboardCommands::setScrollButtons(bool previousEnabled, bool nextEnabled)
{
    // setEnabled is called only on a change, so repeated updates leave unchanged buttons alone.
    if (CSkinControl* previous = m_controller.findControl("Previous Image"); previous && previous->isEnabled() != previousEnabled)
        previous->setEnabled(previousEnabled);
    if (CSkinControl* next = m_controller.findControl("Next Image"); next && next->isEnabled() != nextEnabled)
        next->setEnabled(nextEnabled);
}

void StoryboardCommands::stopCameraActivity()
{
    PostControllerMessage(&m_controller, kMsgStopCameraActivity, 0, 2);
}

bool StoryboardCommands::showPicture(const std::string& path)
{
    // The image view follows the open pictures' shown picture.
    OpenPictureList* pictures = m_app.openPictures();
    // The shown path changes only when the open pictures accepted the item.
    if (!pictures || !pictures->OpenItem(path))
        return false;
    m_shownPath = path;
    m_controller.UpdateEnables();
    return true;
}

void StoryboardCommands::closeAllPictures()
{
    if (OpenPictureList* pictures = m_app.openPictures())
        pictures->CloseAll();
    m_shownPath.clear();
    m_controller.UpdateEnables();
}

void StoryboardCommands::closePicture(const std::string& path)
{
    // Closing the shown picture closes all of them and clears the shown path. Any other picture is
    // closed on its own.
    if (path == m_shownPath)
        closeAllPictures();
    else if (OpenPictureList* pictures = m_app.openPictures())
        pictures->Close(pictures->Find(path));
}

void StoryboardCommands::loadingEnded()
{
    m_controller.UpdateEnables();
}

bool StoryboardCommands::confirmDelete()
{
    return ConfirmDelete(&m_controller);
}

} // namespace camlyn
