/*
 * Finds xdg-email on PATH and starts it with the given argument list. It returns once the process
 * has started, not when it ends. The QProcess is parented to the application object. Its finished
 * handler reports a failing exit through the widget that asked, if that widget still exists, and
 * then schedules the process for deletion.
 */
#include "mail/ui/MailLauncher.h"

#include "base/ui/Dialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QWidget>

namespace camlyn {

QString MailCommand() { return QStandardPaths::findExecutable(QStringLiteral("xdg-email")); }

bool StartMailProgram(const QStringList& arguments, QWidget* parent, TellUser tell)
{
    const QString program = MailCommand();
    if (program.isEmpty()) {
        if (tell == TellUser::Yes)
            ShowMessage(kStrNoMailProgram, parent);
        return false;
    }
    // Owned by the application, so the hand-over outlives the dialog that asked for it.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Follows the widget's lifetime: if the dialog is closed before the mail program exits, owner
    // is null when the handler runs.
    QPointer<QWidget> owner(parent);
    QObject::connect(process, &QProcess::finished, process,
                     [process, owner, tell](int exitCode, QProcess::ExitStatus status) {
                         if (tell == TellUser::Yes && (status != QProcess::NormalExit || exitCode != 0))
                             ShowMessage(kStrMailProgramFailed, owner, {QString::number(exitCode)});
                         process->deleteLater();
                     });
    process->start();
    if (!process->waitForStarted(5000)) {
        delete process;
        if (tell == TellUser::Yes)
            ShowMessage(kStrNoMailProgram, parent);
        return false;
    }
    return true;
}

} // namespace camlyn
