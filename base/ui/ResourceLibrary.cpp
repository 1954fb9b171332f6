/*
 * Loads the resource shared library once into a function-local static and keeps its string
 * function; every other lookup first checks that this function is set. Texts come from that
 * function, while menus, dialog templates, bitmaps and icons are read from Qt resource paths built
 * from their number. ResMenu turns an indented text format into a tree, using a stack of pointers
 * to the item lists currently open.
 */
#include "ResourceLibrary.h"

#include "base/Settings.h"
#include "res/CamlynRes.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtUiTools/QUiLoader>
#include <QtWidgets/QDialog>

namespace camlyn {

namespace {

using StringFn = const char* (*)(int);
using VersionFn = int (*)();

struct Library {
    QLibrary library;
    StringFn stringFn = nullptr;
};

Library& library()
{
    static Library lib;
    return lib;
}

} // namespace

bool LoadResourceLibrary()
{
    Library& lib = library();
    // A second call after a successful load does nothing and succeeds.
    if (lib.stringFn)
        return true;
    lib.library.setFileName(QString::fromStdString(GetProgramFolder()) + "libCamlyn_Res.so");
    if (!lib.library.load())
        return false;
    auto version = reinterpret_cast<VersionFn>(lib.library.resolve("camlyn_res_interface_version"));
    auto text = reinterpret_cast<StringFn>(lib.library.resolve("camlyn_res_string"));
    // The library is kept only when both symbols resolve and its version matches the one compiled
    // in; otherwise it is unloaded and stringFn stays null, so IsResourceLibraryLoaded keeps
    // answering false.
    if (!version || !text || version() != kCamlynResInterfaceVersion) {
        lib.library.unload();
        return false;
    }
    lib.stringFn = text;
    return true;
}

bool IsResourceLibraryLoaded()
{
    return library().stringFn != nullptr;
}

QString ResString(int id)
{
    StringFn fn = library().stringFn;
    const char* text = fn ? fn(id) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

std::vector<ResMenuItem> ResMenu(int id)
{
    // "> Title" opens a submenu, "-" is a separator, "<id> text" an item; two spaces of
    // indent per level. A tab in the text separates the shortcut hint.
    std::vector<ResMenuItem> top;
    QFile file(QStringLiteral(":/camlyn_res/menus/%1.menu").arg(id));
    if (!IsResourceLibraryLoaded() || !file.open(QIODevice::ReadOnly))
        return top;
    // stack[n] is the list that receives items at nesting level n; level 0 is the returned top
    // list.
    std::vector<std::vector<ResMenuItem>*> stack{&top};
    for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
        if (raw.trimmed().isEmpty())
            continue;
        int indent = 0;
        while (indent < raw.size() && raw[indent] == ' ')
            ++indent;
        // An indent deeper than one past the open levels is clamped. Example: with the top list
        // and one submenu open (size 2), an indent of 6 gives level 4, clamped to 2, so the item
        // joins that submenu; an indent of 0 cuts back to the top list.
        size_t level = static_cast<size_t>(indent / 2) + 1;
        if (level > stack.size())
            level = stack.size();
        stack.resize(level);
        QString line = raw.mid(indent);
        ResMenuItem item;
        if (line.startsWith('>')) {
            item.text = line.mid(1).trimmed();
            stack.back()->push_back(std::move(item));
            // Later lines indented one level deeper go into this submenu's children.
            stack.push_back(&stack.back()->back().children);
            continue;
        }
        if (line.trimmed() == "-") {
            item.separator = true;
        } else {
            int space = line.indexOf(' ');
            // The number before the first space becomes the id; text that does not parse as a
            // number gives id 0.
            item.id = line.left(space).toInt();
            item.text = line.mid(space + 1);
        }
        stack.back()->push_back(std::move(item));
    }
    return top;
}

std::unique_ptr<QDialog> ResDialog(int id, QWidget* parent)
{
    QFile file(QStringLiteral(":/camlyn_res/dialogs/%1.ui").arg(id));
    if (!IsResourceLibraryLoaded() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    QUiLoader loader;
    // The unique_ptr owns the loaded widget until it is known to be a dialog, so a template whose
    // top widget is not a dialog is deleted on return; release then hands ownership to the
    // returned pointer.
    std::unique_ptr<QWidget> widget(loader.load(&file, parent));
    auto* dialog = qobject_cast<QDialog*>(widget.get());
    if (!dialog)
        return nullptr;
    widget.release();
    return std::unique_ptr<QDialog>(dialog);
}

QWidget* FindControl(QWidget* dialog, int controlId)
{
    return dialog ? dialog->findChild<QWidget*>(QStringLiteral("ctl_%1").arg(controlId)) : nullptr;
}

QImage ResBitmap(int id)
{
    return IsResourceLibraryLoaded() ? QImage(QStringLiteral(":/camlyn_res/bitmaps/%1.png").arg(id))
                                     : QImage();
}

QIcon ResIcon(int id)
{
    return IsResourceLibraryLoaded() ? QIcon(QStringLiteral(":/camlyn_res/icons/%1.png").arg(id))
                                     : QIcon();
}

} // namespace camlyn
