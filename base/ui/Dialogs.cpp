/*
 * Builds every message box from a resource string id: the text is fetched, its %s and %d markers
 * are filled in order, and runBox logs it, shows a modal box and returns the button pressed. The
 * three public askers differ only in buttons, icon and how they map the result; ShowFixedMessage
 * skips the resource lookup, so it still works without the resource library.
 */
#include "Dialogs.h"

#include "ResourceLibrary.h"

#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <cstdio>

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
        // A '%' followed by 's' or 'd' takes the next argument, an exhausted list gives an empty
        // string, and any other '%' is copied unchanged. Example: "%s of %d" with {"3"} gives "3
        // of ".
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

static int runBox(int stringId, const QString& text, QWidget* parent,
                  QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    // Diagnostics: every message also goes to the error output, so that logs and automated
    // runs can tell what the user was shown.
    std::fprintf(stderr, "Camlyn message %d: %s\n", stringId, qPrintable(text));
    std::fflush(stderr);
    QMessageBox box(icon, kMessageCaption, text, buttons, parent);
    box.setObjectName(QStringLiteral("message_%1").arg(stringId));
    // A zero-delay timer runs only once exec() has started the box's event loop, so the raise
    // happens after the box is shown.
    QTimer::singleShot(0, &box, [&box] { BringDialogToFront(&box); });
    // Automated runs without anyone at the screen let boxes answer themselves.
    if (int ms = qEnvironmentVariableIntValue("CAMLYN_DISMISS_MESSAGES_MS"); ms > 0)
        QTimer::singleShot(ms, &box, [&box] { box.done(box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::Ok); });
    return box.exec();
}

void ShowFixedMessage(const char* text)
{
    runBox(0, QString::fromUtf8(text), nullptr, QMessageBox::Ok, QMessageBox::Critical);
}

void ShowMessage(int stringId, QWidget* parent, const QStringList& args)
{
    runBox(stringId, FormatResText(ResString(stringId), args), parent, QMessageBox::Ok,
           QMessageBox::Information);
}

bool AskYesNo(int stringId, QWidget* parent, const QStringList& args)
{
    return runBox(stringId, FormatResText(ResString(stringId), args), parent,
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes;
}

Answer AskYesNoCancel(int stringId, QWidget* parent, const QStringList& args)
{
    const int answer = runBox(stringId, FormatResText(ResString(stringId), args), parent,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question);
    // Any result other than Yes or No, including the one from Escape or closing the box, becomes
    // Cancel.
    return answer == QMessageBox::Yes ? Answer::Yes : answer == QMessageBox::No ? Answer::No : Answer::Cancel;
}

} // namespace camlyn
