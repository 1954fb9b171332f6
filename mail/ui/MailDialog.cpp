#include "mail/ui/MailDialog.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "mail/ui/MailLauncher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <array>
#include <memory>

#include <unistd.h>

namespace camlyn {

namespace {

constexpr const char* kFolderPrefix = "camlyn-mail-";

struct BoxButton {
    int control;
    MailBox box;
};
// Radio-button controls of the size dialog paired with their boxes. The first entry is also the
// selection used when no box matches.
constexpr std::array<BoxButton, 4> kBoxButtons{{{1019, {320, 240}}, {1020, {640, 480}}, {1021, {800, 600}},
                                                {1022, {1024, 768}}}};

// The folders of this run, removed with the application object.
class MailFolders : public QObject {
public:
    explicit MailFolders(QObject* parent) : QObject(parent) {}
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

MailFolders* Folders()
{
    // The QPointer becomes null once the object is destroyed along with the application. A later
    // call then creates a new holder instead of using a dangling pointer.
    static QPointer<MailFolders> folders;
    if (!folders)
        folders = new MailFolders(QCoreApplication::instance());
    return folders;
}

void ConnectButtons(QDialog* dialog)
{
    if (auto* ok = FindControlAs<QPushButton>(dialog, 1))
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    if (auto* cancel = FindControlAs<QPushButton>(dialog, 2))
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->setWindowTitle(kMessageCaption);
    // A zero-length timer defers this until an event loop runs, which here is the loop started by
    // the dialog's exec.
    QTimer::singleShot(0, dialog, [dialog] { BringDialogToFront(dialog); });
}

} // namespace

std::string MakeMailFolder()
{
    // The XXXXXX template makes QTemporaryDir choose a unique name after the shared prefix, and
    // that prefix is what RemoveLeftoverMailFolders looks for.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/" + kFolderPrefix + "XXXXXX");
    // An empty path tells callers that no folder could be made.
    if (!folder->isValid())
        return {};
    const std::string path = QDir::toNativeSeparators(folder->path()).toStdString();
    // Ownership passes to the application-wide holder, so the folder and its copies last beyond
    // this call until the application object goes.
    Folders()->folders.push_back(std::move(folder));
    return path;
}

void RemoveLeftoverMailFolders()
{
    // Only one copy of the program runs per user, so no folder of ours is in use yet.
    QDir temp(QDir::tempPath());
    const QStringList names =
        temp.entryList({QString(kFolderPrefix) + "*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        QFileInfo info(temp.filePath(name));
        // Only folders owned by the current user are removed, and symbolic links were already
        // excluded by the listing filter.
        if (info.ownerId() == ::getuid())
            QDir(info.filePath()).removeRecursively();
    }
}

bool RunMailSizeDialog(QWidget* parent, MailBox* box)
{
    std::unique_ptr<QDialog> dialog = ResDialog(136, parent);
    if (!dialog)
        return false;
    ConnectButtons(dialog.get());
    bool matched = false;
    // Each button whose box equals the current one is checked. When none matches, the first button
    // is checked instead.
    for (const BoxButton& b : kBoxButtons)
        if (auto* radio = FindControlAs<QRadioButton>(dialog.get(), b.control))
            if (b.box.width == box->width && b.box.height == box->height)
                radio->setChecked(matched = true);
    if (!matched)
        if (auto* first = FindControlAs<QRadioButton>(dialog.get(), kBoxButtons[0].control))
            first->setChecked(true);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // The last checked button in table order wins. With none checked, *box keeps its old value.
    for (const BoxButton& b : kBoxButtons)
        if (auto* radio = FindControlAs<QRadioButton>(dialog.get(), b.control); radio && radio->isChecked())
            *box = b.box;
    return true;
}

namespace {

// The chosen pictures copied into a new private folder, reduced when asked; false (after a
// message) when copies failed.
bool PrepareAttachments(QWidget* parent, const MailSources& sources, bool shown, bool reduce, MailBox box,
                        MailAttachmentList* list)
{
    const std::string folder = MakeMailFolder();
    // With no project paths nothing is wanted, so a missing folder is reported only when copies
    // were asked for.
    const size_t wanted = shown ? 1 : sources.projectPaths.size();
    if (wanted > 0 && folder.empty()) {
        ShowMessage(kStrCopiesNotMade, parent, {QString::number(wanted)});
        return false;
    }
    // The wait cursor stays up while copying and reducing, both of which run on this thread.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (shown)
        list->AddCopy(sources.shownPath, folder, sources.shownEdited);
    else
        for (const std::string& path : sources.projectPaths)
            list->AddCopy(path, folder);
    if (reduce)
        list->Reduce(box);
    QApplication::restoreOverrideCursor();
    // Any failed copy discards all copies, including those that succeeded, and the failure count
    // goes into the message.
    if (list->failedCopies() > 0) {
        ShowMessage(kStrCopiesNotMade, parent, {QString::number(list->failedCopies())});
        list->DeleteAll();
        return false;
    }
    return true;
}

} // namespace

bool RunMailDialog(QWidget* parent, const MailSources& sources)
{
    std::unique_ptr<QDialog> dialog = ResDialog(132, parent);
    if (!dialog)
        return false;
    ConnectButtons(dialog.get());
    auto* shownRadio = FindControlAs<QRadioButton>(dialog.get(), 1016);
    auto* allRadio = FindControlAs<QRadioButton>(dialog.get(), 1017);
    auto* reduceBox = FindControlAs<QCheckBox>(dialog.get(), 1026);
    auto* sizeButton = FindControlAs<QPushButton>(dialog.get(), 1018);
    if (!shownRadio || !allRadio || !reduceBox || !sizeButton)
        return false;
    MailBox box;
    shownRadio->setEnabled(sources.hasShown);
    (sources.hasShown ? shownRadio : allRadio)->setChecked(true);
    reduceBox->setChecked(true);
    sizeButton->setEnabled(true);
    // box is captured by reference, so the button text always shows the box last chosen in the
    // size dialog.
    auto sizeText = [&] { sizeButton->setText(QObject::tr("Size: %1 x %2...").arg(box.width).arg(box.height)); };
    sizeText();
    // Unticking the reduce box disables the size button, and choosing a size ticks the box again.
    QObject::connect(reduceBox, &QCheckBox::toggled, sizeButton, &QWidget::setEnabled);
    QObject::connect(sizeButton, &QPushButton::clicked, dialog.get(), [&] {
        if (RunMailSizeDialog(dialog.get(), &box)) {
            reduceBox->setChecked(true);
            sizeText();
        }
    });
    if (dialog->exec() != QDialog::Accepted)
        return false;
    MailAttachmentList list;
    // The radio-button and checkbox states are read after exec returns, while the dialog still
    // exists.
    if (!PrepareAttachments(parent, sources, shownRadio->isChecked(), reduceBox->isChecked(), box, &list))
        return false;
    QStringList args;
    for (const std::string& a : MailCommandArguments(kMailSubject, ResString(kStrMailBody).toStdString(), list.paths()))
        args << QString::fromStdString(a);
    const bool started = StartMailProgram(args, parent);
    // On success the copies stay, because their folder is removed only together with the
    // application object.
    if (!started)
        list.DeleteAll();
    // Back in front of the mail program's window, without toggling stay-on-top.
    if (parent) {
        // raise and activateWindow act on the top-level window that contains parent.
        QWidget* top = parent->window();
        top->raise();
        top->activateWindow();
    }
    return started;
}

} // namespace camlyn
