#pragma once
// Access to the resource library libCamlyn_Res.so: texts, menus, dialog templates and
// bitmaps by number. Load() runs once at start-up on the user-interface thread; afterwards
// every lookup is a read-only call that any thread may make.

#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QImage>

#include <memory>
#include <vector>

class QDialog;
class QMenu;
class QWidget;

namespace camlyn {

// The fixed text shown when the resource library itself is missing or unusable.
inline constexpr const char* kResourceLibraryMissingText =
    "An application file cannot be loaded. Please reinstall the application.";
inline constexpr const char* kMessageCaption = "Solvex Camlyn";

// Loads "libCamlyn_Res.so" from the program folder. False when it is missing, can't be
// loaded or speaks another interface version.
bool LoadResourceLibrary();
bool IsResourceLibraryLoaded();

// The text of a string id; empty when the library has none (or is not loaded).
QString ResString(int id);

// One item of a menu resource. A separator has id 0 and no text; a submenu has children.
struct ResMenuItem {
    int id = 0;
    QString text;
    bool separator = false;
    std::vector<ResMenuItem> children;
};
// The top-level items of menu `id` (each usually a submenu); empty when missing.
std::vector<ResMenuItem> ResMenu(int id);

// Dialog template `id` built with QUiLoader; nullptr when missing. Controls are found with
// FindControl by their numeric id (objectName "ctl_<id>").
std::unique_ptr<QDialog> ResDialog(int id, QWidget* parent);
QWidget* FindControl(QWidget* dialog, int controlId);
template <typename T> T* FindControlAs(QWidget* dialog, int controlId)
{
    return qobject_cast<T*>(FindControl(dialog, controlId));
}

QImage ResBitmap(int id);
QIcon ResIcon(int id);

} // namespace camlyn
