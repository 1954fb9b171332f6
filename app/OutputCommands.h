#pragma once
// The commands that take pictures out of the program: the slide show, printing the shown
// picture or the project, and e-mail. The controller dispatches to them; UI thread.

class QWidget;

namespace camlyn {

class CCamlynApp;

// Playback (33798): options dialog, then the show full screen with the controller hidden.
void RunSlideShow(QWidget* controller, CCamlynApp& app);
// Closes a running slide show at once (suspend, camera loss); nothing when none runs.
void CloseSlideShow();
bool SlideShowRunning();

// Print picture (32771) and Print project (32772).
void RunPrintPicture(QWidget* controller, CCamlynApp& app);
void RunPrintProject(QWidget* controller, CCamlynApp& app);

// E-mail (33805): save prompt, then the e-mail dialog.
void RunEmail(QWidget* controller, CCamlynApp& app);

} // namespace camlyn
