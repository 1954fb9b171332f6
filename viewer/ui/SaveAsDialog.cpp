// The save dialog and the image view's SaveAs.

#include "viewer/ui/SaveAsDialog.h"

#include "base/ui/ResourceLibrary.h"
#include "viewer/ui/CamlynImageView.h"
#include "viewer/ui/ViewGeometry.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

namespace camlyn {

namespace {

// Resource string id of the picture-type filter text.
constexpr int kStrPictureFilters = 31046;

} // namespace

// Reads pairs of "description|patterns", and a trailing part that has no partner is dropped.
// Example: "JPEG (*.jpg)|*.jpg;*.jpeg" becomes "JPEG (*.jpg *.jpeg)".
QStringList QtFiltersFromResource(const QString& text)
{
    const QStringList parts = text.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Qt reads the patterns from the parentheses; the resource puts them after the bar.
        description.remove(QRegularExpression("\\s*\\([^)]*\\)\\s*$"));
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // A pair with an empty side is skipped, which shifts the positions of the pairs after it.
        if (!description.isEmpty() && !patterns.trimmed().isEmpty())
            filters << QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.trimmed());
    }
    return filters;
}

QString RunSaveAsDialog(QWidget* parent, const QString& path)
{
    QStringList filters = QtFiltersFromResource(ResString(kStrPictureFilters));
    // Filter positions 1, 2 and 3 must mean JPEG, BMP and PNG for the index helpers, so a list
    // shorter than three is replaced.
    if (filters.size() < 3)
        filters = {"JPEG picture (*.jpg *.jpeg)", "Bitmap picture (*.bmp)", "PNG picture (*.png)"};
    QFileDialog dialog(parent);
    // Only Qt's own dialog has the "fileNameEdit" child that findChild looks up below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    const int start = SaveFilterIndex(path.toStdString());
    // QStringList::value gives an empty string when the index is out of range, so no filter is
    // then preselected.
    dialog.selectNameFilter(filters.value(start - 1));
    const QFileInfo info(path);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
    QLineEdit* nameBox = dialog.findChild<QLineEdit*>("fileNameEdit");
    // When the user picks another filter, the typed name's extension is swapped, but not while the
    // name box has focus or is empty. An unknown filter makes indexOf return −1, so index 0 is
    // passed and yields "bmp".
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        if (!nameBox || nameBox->hasFocus() || nameBox->text().isEmpty())
            return;
        const int index = int(filters.indexOf(filter)) + 1;
        nameBox->setText(QString::fromStdString(SwapExtension(nameBox->text().toStdString(), index)));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const int index = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // A name that already has any picture extension is kept as typed.
    return QString::fromStdString(WithPictureExtension(dialog.selectedFiles().first().toStdString(), index));
}

bool CCamlynImageView::SaveAs()
{
    OpenPicture* shown = shownPicture();
    if (!shown || !m_pictures)
        return false;
    // A floating paste belongs to what the user sees: it is saved with the picture.
    CommitOverlay();
    const QString path = RunSaveAsDialog(window(), QString::fromStdString(shown->Path()));
    if (path.isEmpty())
        return false;
    // The wait cursor is restored whatever the result of the save.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = m_pictures->SaveAs(shown, path.toStdString());
    QApplication::restoreOverrideCursor();
    // The repaint and onEdited also run when the save fails.
    viewport()->update();
    if (onEdited)
        onEdited();
    return saved;
}

} // namespace camlyn
