#pragma once
// The save dialog of the image view: the picture types of string 31046 as filters, the
// proposed name's type chosen, the extension following the chosen type.

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

namespace camlyn {

// "Desc (*.a)|*.a;*.b|…" → Qt filters "Desc (*.a *.b)", one per pair.
QStringList QtFiltersFromResource(const QString& text);

// Runs the dialog proposing `path`; the chosen path (with a picture extension), or empty.
QString RunSaveAsDialog(QWidget* parent, const QString& path);

} // namespace camlyn
