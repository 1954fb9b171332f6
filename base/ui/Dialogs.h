#pragma once
// Message boxes and dialog helpers shared by every window of the program.

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

namespace camlyn {

// Makes the window the active one and raises it above the others; every modal dialog calls
// it while it opens.
void BringDialogToFront(QWidget* window);

// Message box with the string `stringId` (formatted with the "%s" arguments, in order),
// caption "Solvex Camlyn" and an OK button.
void ShowMessage(int stringId, QWidget* parent = nullptr, const QStringList& args = {});
// The same with Yes and No buttons; true for Yes.
bool AskYesNo(int stringId, QWidget* parent = nullptr, const QStringList& args = {});

// Yes, No and Cancel (Escape and closing the box answer Cancel).
enum class Answer { Yes, No, Cancel };
Answer AskYesNoCancel(int stringId, QWidget* parent = nullptr, const QStringList& args = {});

// A fixed text that does not come from the resource library (it may be missing).
void ShowFixedMessage(const char* text);

// Replaces each "%s" (and "%d") of a resource text with the next argument.
QString FormatResText(const QString& text, const QStringList& args);

} // namespace camlyn
