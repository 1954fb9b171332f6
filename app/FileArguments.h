#pragma once
// Files named on the command line (`camlyn FILE...`, what the desktop entry runs for files
// opened from a file manager), or handed over by a second copy: a project file opens as the
// project, any other file is added to the picture list as a dropped file is.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace camlyn {

class CCamlynApp;
class CMainController;

// The file arguments of a command line (argv[0] and options starting with '-' left out),
// made absolute against the given working directory: a second copy's folder means nothing
// to the first copy that opens them.
QStringList FileArguments(const QStringList& arguments, const QString& workingDirectory);

// A project file: named "*.rpj" (any case) or starting with the project file's magic.
bool IsProjectFile(const QString& path);

// Opens the files in their order. A project replaces the current one after the save prompt
// (Cancel or a failed save keeps everything as it is); a project that cannot be read leaves
// the current one as it is, as Open does. Pictures go to the current list as a drop adds
// them; one that cannot be read gets the list's message for a picture added by the user.
void OpenFileArguments(CCamlynApp& app, CMainController& controller, const QStringList& files);

} // namespace camlyn
