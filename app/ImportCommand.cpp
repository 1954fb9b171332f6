/*
 * Shows the preview file dialog modally and returns its selected paths, or an empty list when the
 * dialog is not accepted.
 */
#include "ImportCommand.h"

#include "PreviewFileDialog.h"
#include "app/controller/CommandIds.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"

#include <QtCore/QTimer>

namespace camlyn {

QStringList RunImportDialog(QWidget* parent)
{
    CPreviewFileDialog dialog(parent, ResString(kStrImportTitle), ResString(kStrImportFilter));
    // The zero-delay call runs once exec has started the dialog's event loop, so the dialog is
    // raised after it is shown.
    QTimer::singleShot(0, &dialog, [&dialog] { BringDialogToFront(&dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace camlyn
