#pragma once
// The Import command: the picture dialog with its preview, then the chosen pictures go to
// the storyboard's list with one loader start. UI thread only.

#include <QtCore/QStringList>

class QWidget;

namespace camlyn {

// Runs the Import dialog (title 31044); the chosen paths, empty on Cancel.
QStringList RunImportDialog(QWidget* parent);

} // namespace camlyn
