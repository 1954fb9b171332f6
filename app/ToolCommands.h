#pragma once
// The commands of the Tool menu and the "Tarnell" button: web site, preferences, about box,
// help page, support e-mail and the camera information message.

class QWidget;

namespace camlyn {

class DailyCounters;

inline constexpr const char* kMakerWebsite = "https://www.solvex-camlyn.com/";
inline constexpr const char* kSupportAddress = "support@solvex-camlyn.com";

// Opens General/"Website", or the maker's site when it is empty, in the system's browser.
void OpenWebsite();
// Opens help.html of the program folder in the system's browser.
void OpenHelp();
// Preferences dialog 151: the delete warning and the two counter resets. A reset also restarts
// the running number, or the value written back at exit would undo it. Returns the dialog's
// result (QDialog::Accepted or Rejected); -1 when the template is missing.
int RunPreferencesDialog(QWidget* parent, DailyCounters& counters);
// The about box: the splash shown modally.
void RunAboutBox(QWidget* parent);
// A new message to the support address in the user's mail program. False when no mail
// program could be started.
bool WriteSupportMail();

} // namespace camlyn
