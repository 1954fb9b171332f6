/*
 * Runs the two picture-list confirmations from dialog templates. Each template is loaded with
 * ResDialog, and ConnectButtons wires its buttons so that exec returns the pressed button's
 * control id. Exec gives the window the shared caption and brings it to the front once the event
 * loop runs. Afterwards the answers are read from the template's check and radio boxes and written
 * to the General settings section. A control missing from the template is not touched and is
 * stored as 0.
 */
#include "project/ui/ProjectDialogs.h"

#include "base/Settings.h"
#include "base/SettingsKeys.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <string_view>

namespace camlyn {
namespace {

// These are the buttons' control ids in the templates; because ConnectButtons makes the id the
// exec result, they also identify the answer.
constexpr int kButtonOk = 1, kButtonCancel = 2, kButtonYes = 6, kButtonNo = 7;

// Each button ends the dialog with its own control id as the result.
void ConnectButtons(QDialog* dialog, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (auto* button = FindControlAs<QPushButton>(dialog, id))
            QObject::connect(button, &QPushButton::clicked, dialog, [dialog, id] { dialog->done(id); });
}

int Exec(QDialog* dialog)
{
    dialog->setWindowTitle(kMessageCaption);
    // The zero-delay timer runs this once exec has shown the dialog, not before it exists on
    // screen.
    QTimer::singleShot(0, dialog, [dialog] { BringDialogToFront(dialog); });
    return dialog->exec();
}

} // namespace

SavePromptAnswer RunSavePromptDialog(QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = ResDialog(152, parent);
    if (!dialog)
        return SavePromptAnswer::Cancel;
    auto* box = FindControlAs<QCheckBox>(dialog.get(), 1009);
    if (box)
        box->setChecked(ReadSettingInt(kSectionGeneral, kKeyNoProjectWarning, 1) != 0);
    ConnectButtons(dialog.get(), {kButtonYes, kButtonNo, kButtonCancel});
    const int result = Exec(dialog.get());
    // This is read after exec returns; a missing box counts as unchecked.
    const int checked = box && box->isChecked() ? 1 : 0;
    if (result == kButtonYes) {
        WriteSettingInt(kSectionGeneral, kKeyNoProjectWarning, checked);
        WriteSettingInt(kSectionGeneral, kKeySaveProject, 1);
        return SavePromptAnswer::Save;
    }
    if (result == kButtonNo)
        return SavePromptAnswer::DontSave;
    // Cancel, and closing the window, which is a cancel too.
    WriteSettingInt(kSectionGeneral, kKeyNoProjectWarning, checked);
    WriteSettingInt(kSectionGeneral, kKeySaveProject, 0);
    return SavePromptAnswer::Cancel;
}

bool ConfirmDelete(QWidget* parent)
{
    // Only the exact value 1 skips the dialog, and the answer is then to go ahead.
    if (ReadSettingInt(kSectionGeneral, kKeyNoDeleteWarning, 0) == 1)
        return true;
    std::unique_ptr<QDialog> dialog = ResDialog(147, parent);
    // A missing template cancels the delete.
    if (!dialog)
        return false;
    auto* thumbnailOnly = FindControlAs<QRadioButton>(dialog.get(), 1004);
    auto* fileToo = FindControlAs<QRadioButton>(dialog.get(), 1005);
    auto* noWarning = FindControlAs<QCheckBox>(dialog.get(), 1006);
    // A missing setting defaults to thumbnail only; when both radios exist they are set opposite,
    // so exactly one starts checked.
    const bool onlyThumbnail = ReadSettingInt(kSectionGeneral, kKeyDeleteThumbnailOnly, 1) != 0;
    if (thumbnailOnly)
        thumbnailOnly->setChecked(onlyThumbnail);
    if (fileToo)
        fileToo->setChecked(!onlyThumbnail);
    ConnectButtons(dialog.get(), {kButtonOk, kButtonCancel});
    // Cancel, closing the window and any other result store nothing.
    if (Exec(dialog.get()) != kButtonOk)
        return false;
    // Only the thumbnail-only radio is read: unchecked, or missing, stores 0, which means the file
    // goes too.
    WriteSettingInt(kSectionGeneral, kKeyDeleteThumbnailOnly, thumbnailOnly && thumbnailOnly->isChecked() ? 1 : 0);
    WriteSettingInt(kSectionGeneral, kKeyNoDeleteWarning, noWarning && noWarning->isChecked() ? 1 : 0);
    return true;
}

} // namespace camlyn
