/*
 * Shows the slide-show dialog from its template and, on OK only, writes the chosen interval and
 * loop flag into the caller's options, which must not be null.
 */
#include "project/ui/SlideShowDialog.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

namespace camlyn {

bool RunSlideShowDialog(QWidget* parent, SlideShowOptions* options)
{
    std::unique_ptr<QDialog> dialog = ResDialog(133, parent);
    if (!dialog)
        return false;
    auto* interval = FindControlAs<QSpinBox>(dialog.get(), 1014);
    auto* loop = FindControlAs<QCheckBox>(dialog.get(), 1015);
    // Missing controls are tolerated: the interval then falls back to 5 seconds and looping to
    // off.
    if (interval) {
        interval->setRange(2, 60);
        interval->setValue(5);
    }
    if (auto* ok = FindControlAs<QPushButton>(dialog.get(), 1))
        QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    if (auto* cancel = FindControlAs<QPushButton>(dialog.get(), 2))
        QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    dialog->setWindowTitle(kMessageCaption);
    QDialog* raw = dialog.get();
    // The zero-delay timer fires once exec's event loop is running, so the dialog is already shown
    // when it is brought to the front.
    QTimer::singleShot(0, raw, [raw] { BringDialogToFront(raw); });
    if (dialog->exec() != QDialog::Accepted)
        return false;
    options->intervalSeconds = interval ? interval->value() : 5;
    options->loop = loop && loop->isChecked();
    return true;
}

} // namespace camlyn
