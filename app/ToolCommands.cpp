/*
 * Carries out the Tool menu actions. It opens the configured or default web site and the local
 * help page through the desktop services. It runs the preferences dialog built from resource
 * template 151, and the about box modally. It starts a support message through the configured mail
 * program, or through a mailto URL when none is set. Each dialog is raised by a zero-delay
 * single-shot timer, which fires once exec has started its event loop.
 */
#include "ToolCommands.h"

#include "SplashDialog.h"
#include "app/controller/ControllerLogic.h"
#include "base/Settings.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "mail/ui/MailLauncher.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

namespace camlyn {


void OpenWebsite()
{
    std::string site = ReadSettingString(kSectionGeneral, kKeyWebsite);
    // fromUserInput also accepts a setting without a scheme, such as a bare host name.
    QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(site.empty() ? kMakerWebsite : site)));
}

void OpenHelp()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(GetProgramFolder() + "help.html")));
}

int RunPreferencesDialog(QWidget* parent, DailyCounters& counters)
{
    std::unique_ptr<QDialog> dialog = ResDialog(151, parent);
    if (!dialog)
        return -1;
    auto* ask = FindControlAs<QCheckBox>(dialog.get(), 1006);
    if (ask)
        ask->setChecked(ReadSettingInt(kSectionGeneral, kKeyNoDeleteWarning, 0) == 0);
    if (auto* resetImages = FindControlAs<QPushButton>(dialog.get(), 1007))
        QObject::connect(resetImages, &QPushButton::clicked, [resetImages, &counters] {
            counters.resetImageNumber();
            // Disabled after use, so one run of the dialog resets this counter at most once.
            resetImages->setEnabled(false);
        });
    if (auto* resetVideos = FindControlAs<QPushButton>(dialog.get(), 1008))
        QObject::connect(resetVideos, &QPushButton::clicked, [resetVideos, &counters] {
            counters.resetVideoNumber();
            resetVideos->setEnabled(false);
        });
    if (auto* ok = FindControlAs<QPushButton>(dialog.get(), 1))
        QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    if (auto* cancel = FindControlAs<QPushButton>(dialog.get(), 2))
        QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    dialog->setWindowTitle(kMessageCaption);
    QDialog* raw = dialog.get();
    QTimer::singleShot(0, raw, [raw] { BringDialogToFront(raw); });
    int result = dialog->exec();
    // Cancelling keeps the stored flag, but resets already made by the buttons stay done.
    if (result == QDialog::Accepted && ask)
        WriteSettingInt(kSectionGeneral, kKeyNoDeleteWarning, ask->isChecked() ? 0 : 1);
    return result;
}

void RunAboutBox(QWidget* parent)
{
    SplashDialog about(parent);
    about.setModal(true);
    QTimer::singleShot(0, &about, [&about] { BringDialogToFront(&about); });
    about.exec();
}

bool WriteSupportMail()
{
    // A configured mail command takes precedence; the mailto fallback runs only without one.
    if (!MailCommand().isEmpty())
        return StartMailProgram({"--subject", "Camlyn", QString(kSupportAddress)}, nullptr, TellUser::No);
    return QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:%1?subject=Camlyn").arg(kSupportAddress)));
}

} // namespace camlyn
