#pragma once
// Ctrl+Shift+U pulls the test camera's cable and plugs it in again, for trying the lost-camera
// handling by hand. Installed on the main window only when the program runs with
// --test-camera; a normal run has no such key. UI thread.

class QWidget;

namespace camlyn {

void InstallTestCameraHotkey(QWidget* window);

} // namespace camlyn
