#include "Dialogs.h"

#include "ResourceLibrary.h"

#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

namespace camlyn {

void BringDialogToFront(QWidget* window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

QString FormatResText(const QString& text, const QStringList& args)
{
    QString out;
    int next = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd')) {
            out += next < args.size() ? args[next] : QString();
            ++next;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

static int runBox(int stringId, QWidget* parent, const QStringList& args,
                  QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    QMessageBox box(icon, kMessageCaption, FormatResText(ResString(stringId), args), buttons, parent);
    box.setObjectName(QStringLiteral("message_%1").arg(stringId));
    QTimer::singleShot(0, &box, [&box] { BringDialogToFront(&box); });
    return box.exec();
}

void ShowMessage(int stringId, QWidget* parent, const QStringList& args)
{
    runBox(stringId, parent, args, QMessageBox::Ok, QMessageBox::Information);
}

bool AskYesNo(int stringId, QWidget* parent, const QStringList& args)
{
    return runBox(stringId, parent, args, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Question) == QMessageBox::Yes;
}

} // namespace camlyn
