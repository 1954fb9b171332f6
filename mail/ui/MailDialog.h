#pragma once
// The e-mail dialog (template 132) with its size dialog (136): attach the shown picture or
// every project picture, optionally reduced to a box, to a new message of the user's mail
// program.
//
// Copies are made only at OK and only of the chosen pictures, in a private folder of their
// own (mode 0700, a name nobody can predict). Cancel leaves nothing behind. After OK the
// folder stays until the program ends, because mail programs read attachments only when
// the message is sent; folders left by a crash are removed at the next start. UI thread.

#include "mail/MailAttachments.h"

#include <string>
#include <vector>

class QWidget;

namespace camlyn {

inline constexpr int kStrMailBody = 31081;
inline constexpr int kStrCopiesNotMade = 31145;
inline constexpr const char* kMailSubject = "Solvex Camlyn";

struct MailSources {
    bool hasShown = false;
    std::string shownPath;
    const CDibImage* shownEdited = nullptr;   // the picture as edited, when it has changes
    std::vector<std::string> projectPaths;
};

// Runs the dialog modally; true when the pictures were handed to the mail program.
bool RunMailDialog(QWidget* parent, const MailSources& sources);

// The size dialog; true on OK with the box in *box (unchanged on Cancel).
bool RunMailSizeDialog(QWidget* parent, MailBox* box);

// Makes a private folder for one message's copies; empty when it cannot be made. It is
// removed at exit (or at the next start after a crash).
std::string MakeMailFolder();
// Removes folders of earlier runs; called once at start-up.
void RemoveLeftoverMailFolders();

} // namespace camlyn
