/*
 * Runs the storyboard's Sort and Properties dialogs from their templates. Both go through
 * runModal, which wires buttons 1 and 2 to accept and reject, sets the caption and brings the
 * dialog to the front once its event loop runs.
 */
#include "StoryboardDialogs.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace camlyn {

namespace {

int runModal(QDialog& dialog)
{
    if (auto* ok = FindControlAs<QPushButton>(&dialog, 1))
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (auto* cancel = FindControlAs<QPushButton>(&dialog, 2))
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.setWindowTitle(kMessageCaption);
    QDialog* raw = &dialog;
    QTimer::singleShot(0, raw, [raw] { BringDialogToFront(raw); });
    return dialog.exec();
}

void setText(QDialog& dialog, int id, const QString& text)
{
    // A label missing from the template is skipped silently.
    if (auto* label = FindControlAs<QLabel>(&dialog, id))
        label->setText(text);
}

} // namespace

std::optional<SortChoice> RunSortDialog(QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = ResDialog(141, parent);
    if (!dialog)
        return std::nullopt;
    auto* byName = FindControlAs<QRadioButton>(dialog.get(), 1027);
    auto* byDate = FindControlAs<QRadioButton>(dialog.get(), 1028);
    auto* bySize = FindControlAs<QRadioButton>(dialog.get(), 1029);
    auto* descending = FindControlAs<QCheckBox>(dialog.get(), 1030);
    // Without all four controls the dialog is not shown at all.
    if (!byName || !byDate || !bySize || !descending)
        return std::nullopt;
    byName->setChecked(true);
    descending->setChecked(false);
    if (runModal(*dialog) != QDialog::Accepted)
        return std::nullopt;
    SortChoice choice;
    // Name is the result whenever neither Date nor Size is checked.
    choice.key = byDate->isChecked() ? SortKey::Date : bySize->isChecked() ? SortKey::Size : SortKey::Name;
    choice.descending = descending->isChecked();
    return choice;
}

void RunPropertiesDialog(QWidget* parent, const std::string& path, int width, int height)
{
    std::unique_ptr<QDialog> dialog = ResDialog(144, parent);
    if (!dialog)
        return;
    QFileInfo info(QString::fromStdString(path));
    // The folder is shown in native form with a trailing separator.
    setText(*dialog, 1065, QDir::toNativeSeparators(info.absolutePath()) + QDir::separator());
    setText(*dialog, 1066, info.fileName());
    // Width and height are shown as the caller passed them; the file is not read here.
    setText(*dialog, 1067, QString::number(width));
    setText(*dialog, 1068, QString::number(height));
    // The result is ignored because the dialog only shows information.
    runModal(*dialog);
}

} // namespace camlyn
