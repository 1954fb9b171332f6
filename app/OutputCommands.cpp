/*
 * Carries out the slide show, picture and project printing, and e-mail for the controller.
 * RunSlideShow asks for options, builds a PlaybackSequence from a copy of the project's paths and
 * starts it under the wait cursor; only when it starts does the controller hide behind a
 * full-screen CProjectPlayBack, and the playback's closed signal shows the controller again. The
 * file-level g_slideShow pointer is shared by RunSlideShow, CloseSlideShow and SlideShowRunning,
 * and it keeps a second show from starting while one is alive. Both print commands open the
 * default printer before any dialog appears.
 */
#include "OutputCommands.h"

#include "CamlynApp.h"
#include "base/ui/Dialogs.h"
#include "imaging/PictureFiles.h"
#include "mail/ui/MailDialog.h"
#include "project/list/ProjectList.h"
#include "project/ui/ProjectPlayBack.h"
#include "project/ui/PicturePrintDialog.h"
#include "project/ui/ProjectPrintDialog.h"
#include "imaging/qt/DibImageQt.h"
#include "project/ui/SlideShowDialog.h"
#include "viewer/history/OpenPictureList.h"
#include "app/ProjectCommands.h"
#include "viewer/history/OpenPicture.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <string>
#include <vector>

namespace camlyn {

// Message shown when the playback sequence has nothing it can start with.
inline constexpr int kStrNothingToPlay = 31036;

namespace {

// A QPointer turns null by itself when the playback widget is destroyed, so the guard in
// RunSlideShow and SlideShowRunning never see a dangling show.
QPointer<CProjectPlayBack> g_slideShow;

// The show keeps its own copy of the paths: the list may change, and its loader free
// items, while the show runs.
std::vector<std::string> ProjectPaths(const ProjectList& list)
{
    std::vector<std::string> paths;
    for (const auto& item : list.items())
        paths.push_back(item.path);
    return paths;
}

// The project file's name without folder and extension, or "Untitled".
QString ProjectTitle(const ProjectList& list)
{
    // For a project at "/pics/trip.cpr" the stem is "trip"; a project with no path gives an empty
    // stem and so the title "Untitled".
    const std::string stem = std::filesystem::path(list.getPath()).stem().string();
    return stem.empty() ? QStringLiteral("Untitled") : QString::fromStdString(stem);
}

} // namespace

void RunSlideShow(QWidget* controller, CCamlynApp& app)
{
    // A second Playback command while a show is alive does nothing.
    if (g_slideShow)
        return;
    SlideShowOptions options;
    // A cancelled options dialog, or no project list, ends here with the controller untouched.
    if (!RunSlideShowDialog(controller, &options) || !app.projectList())
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize pixels = CProjectPlayBack::ScreenPixelSize(screen);
    auto show = std::make_unique<PlaybackSequence>(ProjectPaths(*app.projectList()), pixels.width(),
                                                   pixels.height(),
                                                   [](const std::string& path) { return LoadPicture(path); });
    // The wait cursor covers only Start and is restored before any message, so the message never
    // sits under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool started = show->Start();
    QApplication::restoreOverrideCursor();
    if (!started) {
        ShowMessage(kStrNothingToPlay, controller);
        return;
    }
    show->setLoop(options.loop);
    g_slideShow = new CProjectPlayBack(std::move(show), options.intervalSeconds, screen);
    // Guards the lambda in case the controller is gone when the show closes; the connection's
    // context is the controller as well.
    QPointer<QWidget> owner(controller);
    QObject::connect(g_slideShow, &CProjectPlayBack::closed, controller, [owner] {
        if (owner) {
            owner->show();
            owner->raise();
            owner->activateWindow();
        }
    });
    // The controller hides only once the show exists and the closed handler is connected, so
    // closing the show always brings it back.
    controller->hide();
    g_slideShow->showFullScreen();
    g_slideShow->raise();
    g_slideShow->activateWindow();
    g_slideShow->setFocus();
}

void CloseSlideShow()
{
    if (g_slideShow)
        g_slideShow->close();
}

bool SlideShowRunning() { return !g_slideShow.isNull(); }

void RunPrintPicture(QWidget* controller, CCamlynApp& app)
{
    PrinterState printer;
    // Without a default printer neither print dialog appears, only the no-printer message.
    if (!OpenDefaultPrinter(&printer)) {
        ShowMessage(kStrNoPrinter, controller);
        return;
    }
    // With no list, no shown picture or no current image, the dialog gets a null QImage.
    QImage picture;
    if (OpenPictureList* pictures = app.openPictures())
        if (const OpenPicture* shown = pictures->Shown())
            if (const CDibImage* current = shown->Current())
                picture = DibImageToQImage(*current);
    CPicturePrintDialog dialog(controller, std::move(printer), picture);
    dialog.exec();
}

void RunPrintProject(QWidget* controller, CCamlynApp& app)
{
    PrinterState printer;
    if (!OpenDefaultPrinter(&printer)) {
        ShowMessage(kStrNoPrinter, controller);
        return;
    }
    // The save prompt comes after the printer check; declining it, or having no project list,
    // prints nothing.
    if (!RunSavePrompt(controller) || !app.projectList())
        return;
    const ProjectList& list = *app.projectList();
    RunProjectPrintDialog(controller, std::move(printer), ProjectPaths(list), ProjectTitle(list));
}

void RunEmail(QWidget* controller, CCamlynApp& app)
{
    if (!RunSavePrompt(controller))
        return;
    MailSources sources;
    if (OpenPictureList* pictures = app.openPictures())
        if (const OpenPicture* shown = pictures->Shown()) {
            sources.hasShown = true;
            sources.shownPath = shown->Path();
            // Only a modified picture passes its in-memory image; an unmodified one leaves
            // shownEdited null and gives just its path.
            sources.shownEdited = shown->IsModified() ? shown->Current() : nullptr;
        }
    // Without a project list projectPaths stays empty.
    if (app.projectList())
        sources.projectPaths = ProjectPaths(*app.projectList());
    RunMailDialog(controller, sources);
}

} // namespace camlyn
