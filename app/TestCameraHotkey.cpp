/*
 * Adds an application-wide Ctrl+Shift+U shortcut to the window; each press inverts whether the
 * test camera is present.
 */
#include "app/TestCameraHotkey.h"

#include "capture/TestCamera.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QWidget>

namespace camlyn {

void InstallTestCameraHotkey(QWidget* window)
{
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), window);
    // Makes the key fire in any window of the program.
    key->setContext(Qt::ApplicationShortcut);
    QObject::connect(key, &QShortcut::activated, window, [] { SetTestCameraPresent(!IsTestCameraPresent()); });
}

} // namespace camlyn
