#pragma once
// The hand-over to the user's mail program through xdg-email, shared by the e-mail dialog
// and the support mail of the Tool menu. The command gets an argument list, never a shell
// line. It is not waited for (it may run as long as the mail program's compose window);
// when it ends with an error later, the user is told then. UI thread.

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

namespace camlyn {

inline constexpr int kStrNoMailProgram = 31143;
inline constexpr int kStrMailProgramFailed = 31144;

// The xdg-email command found on PATH, or empty.
QString MailCommand();
// Starts xdg-email with `arguments`. False (after message 31143 when `tell`) when it is
// missing or cannot start; a later exit with an error shows 31144 with its code.
enum class TellUser { Yes, No };
bool StartMailProgram(const QStringList& arguments, QWidget* parent, TellUser tell = TellUser::Yes);

} // namespace camlyn
