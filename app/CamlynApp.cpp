#include "CamlynApp.h"

#include "Environment.h"
#include "FileArguments.h"
#include "KeepAwake.h"
#include "MainController.h"
#include "ProjectCommands.h"
#include "SingleInstance.h"
#include "mail/ui/MailDialog.h"
#include "SplashDialog.h"
#include "skin/ui/SkinPalette.h"
#include "base/ResolutionTable.h"
#include "base/Settings.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "app/controller/CommandIds.h"
#include "StoryboardCommands.h"
#include "project/list/ProjectList.h"
#include "skin/model/SkinDescription.h"
#include "viewer/history/OpenPictureList.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace camlyn {

namespace {

CCamlynApp* s_app = nullptr;

// The splash stays up at least this long; CAMLYN_SPLASH_MS shortens it for automated runs.
int splashMinimumMs()
{
    if (const char* env = std::getenv("CAMLYN_SPLASH_MS"); env && *env)
        return std::max(0, std::atoi(env));
    return 5000;
}

} // namespace

CCamlynApp::CCamlynApp()
    : m_openPictures(std::make_unique<OpenPictureList>())
{
    s_app = this;
}

CCamlynApp::~CCamlynApp()
{
    if (m_controller && m_controller->storyboard())
        m_controller->storyboard()->setList(nullptr);
    m_projectList.reset();
    m_controller.reset();
    s_app = nullptr;
}

CCamlynApp* CCamlynApp::instance()
{
    return s_app;
}

void CCamlynApp::replaceProjectList(std::unique_ptr<ProjectList> list)
{
    // The strip (told by the signal) lets go of the old list before it is destroyed.
    std::unique_ptr<ProjectList> old = std::move(m_projectList);
    m_projectList = std::move(list);
    emit projectListReplaced(m_projectList.get());
    old.reset();
}

std::unique_ptr<ProjectList> CCamlynApp::newProjectList()
{
    if (!m_listMessages)
        m_listMessages = std::make_unique<ProjectListMessages>([this]() -> QWidget* { return m_controller.get(); });
    auto list = std::make_unique<ProjectList>([this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    });
    list->setPrompter(m_listMessages.get());
    list->setOpenPictures(m_openPictures.get());
    list->setObserver(m_listObserver);
    return list;
}

void CCamlynApp::setListObserver(ProjectListObserver* observer)
{
    m_listObserver = observer;
    if (m_projectList)
        m_projectList->setObserver(observer);
}

bool CCamlynApp::InitInstance()
{
    // Every window but the skinned one shares one look; the skin's own colours follow once
    // the skin is read.
    ApplyDialogLook(nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_keepAwake = std::make_unique<KeepAwake>();

    QElapsedTimer shown;
    shown.start();
    auto splash = std::make_unique<SplashDialog>();
    splash->show();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        splash->move(screen->geometry().center() - splash->rect().center());
    // Until the window system has shown the splash, and for the rest of its minimum time,
    // keep painting it; the start-up itself waits meanwhile.
    QElapsedTimer exposing;
    exposing.start();
    while (!(splash->windowHandle() && splash->windowHandle()->isExposed()) && exposing.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    splash->repaint();
    while (shown.elapsed() < splashMinimumMs()) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(20);
    }

    auto fail = [&] {
        QApplication::restoreOverrideCursor();
        splash.reset();
        m_projectList.reset();
        m_openPictures->CloseAll();
        return false;
    };

    (void)ResolutionTable();
    if (!LoadResourceLibrary()) {
        splash->hide();
        QApplication::restoreOverrideCursor();
        ShowFixedMessage(kResourceLibraryMissingText);
        return fail();
    }
    if (!CheckEnvironment())
        return fail();

    m_projectList = newProjectList();

    // Files named on the command line go to the copy already running, when there is one.
    const QStringList files = FileArguments(QCoreApplication::arguments(), QDir::currentPath());
    m_instance = std::make_unique<SingleInstance>(SingleInstance::defaultName());
    if (!m_instance->claim(files))
        return fail();
    RemoveLeftoverMailFolders();

    if (!createView())
        return fail();

    connect(m_instance.get(), &SingleInstance::raiseRequested, m_controller.get(),
            [this] {
                std::fprintf(stderr, "Camlyn: another copy asked for this window\n");
                m_controller->bringToFront();
            });
    // Queued: the save prompt a project may ask must not run inside the socket's handler.
    connect(m_instance.get(), &SingleInstance::filesRequested, m_controller.get(),
            [this](const QStringList& requested) { OpenFileArguments(*this, *m_controller, requested); },
            Qt::QueuedConnection);
    m_controller->placeStoryboard();
    (void)ReadSettingInt(kSectionGeneral, kKeyDoNotShowTip, 1);
    m_controller->show();
    splash.reset();
    QApplication::restoreOverrideCursor();
    if (!files.isEmpty())
        QTimer::singleShot(0, m_controller.get(), [this, files] { OpenFileArguments(*this, *m_controller, files); });
    return true;
}

bool CCamlynApp::createView()
{
    auto skin = std::make_shared<SkinDescription>();
    // A missing or unreadable skin gets the same message as a changed one: ending without a
    // word would leave the user guessing why the program does not start.
    if (LoadProgramSkin(*skin) != SkinLoadResult::Ok) {
        QApplication::restoreOverrideCursor();
        ShowMessage(kStrSkinDamaged);
        return false;
    }
    m_skin = std::move(skin);
    ApplyDialogLook(m_skin->findGroup("Camlyn"));

    m_controller = std::make_unique<CMainController>(*this);
    if (!m_controller->create(m_skin)) {
        // A skin bitmap missing or damaged: without the main window there is nothing to
        // close the program with, so the start ends here, with the skin's message.
        m_controller.reset();
        QApplication::restoreOverrideCursor();
        ShowMessage(kStrSkinDamaged);
        return false;
    }
    return true;
}

int CCamlynApp::ExitInstance()
{
    m_controller.reset();
    m_instance.reset();
    m_keepAwake.reset();
    return 0;
}

} // namespace camlyn
