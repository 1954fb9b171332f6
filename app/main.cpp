// Camlyn: pictures and videos from USB webcams and digital microscopes.
#include "CamlynApp.h"
#include "MainController.h"
#include "TestCameraHotkey.h"
#include "capture/TestCamera.h"

#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gst/gst.h>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(s_signalPipe[0], &c, 1);
}

// Closes the program once no message box or dialog is open. A modal box runs its own event
// loop inside some handler that still uses the engine; closing the window under it would
// free the engine while that handler waits. So the box is answered first (as Cancel or OK)
// and the close comes once the handler has returned.
void closeWhenNoDialogIsOpen(camlyn::CCamlynApp& camlyn)
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(50, qApp, [&camlyn] { closeWhenNoDialogIsOpen(camlyn); });
        return;
    }
    if (camlyn.controller())
        camlyn.controller()->close();
    else
        QCoreApplication::quit();
}

// A session that logs out (or `kill`) ends the program through the normal close, so the
// counters and settings are written as on Exit.
void closeOnTerminateSignal(camlyn::CCamlynApp& camlyn)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(s_signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [&camlyn] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(s_signalPipe[1], &c, 1);
        // Out of the notifier's own call first: a dialog may be answered on the way.
        QTimer::singleShot(0, qApp, [&camlyn] { closeWhenNoDialogIsOpen(camlyn); });
    });
    struct sigaction sa {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    // Past a file-size limit a write must fail (every writer reports it and keeps the old
    // file), not end the program with all its unsaved work.
    std::signal(SIGXFSZ, SIG_IGN);
    gst_init(&argc, &argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Camlyn");
    QApplication::setOrganizationName("Zorvo");
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName("io.github.camlyn.Camlyn");
    QApplication::setQuitOnLastWindowClosed(false);

    const bool testCamera = camlyn::TestDevicesRequested(argc, argv);
    if (testCamera)
        camlyn::EnableTestDevices();

    camlyn::CCamlynApp camlyn;
    if (!camlyn.InitInstance())
        return 1;
    if (testCamera)
        camlyn::InstallTestCameraHotkey(camlyn.controller());
    closeOnTerminateSignal(camlyn);
    QApplication::exec();
    return camlyn.ExitInstance();
}
