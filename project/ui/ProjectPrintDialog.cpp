/*
 * Runs the print dialog (template 145) for a list of PrintItems laid out in a grid of columns and
 * rows per page. The column and row fields, page stepping and printer set-up change m_grid, m_page
 * and m_printer. Each change ends in recompute, which refreshes the preview scale, clamps the page
 * and updates the fields, page label, buttons and PaintArea. The preview paints the layout in
 * printer pixels scaled down to the area, while the print preview and printing hand the same
 * layout and page info to PrintSheets. exec runs the dialog modally and, on Print, checks for
 * items, asks for a PDF file if needed, prints and reports failures.
 */
#include "project/ui/ProjectPrintDialog.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "project/ui/PaintArea.h"

#include <QtCore/QTimer>
#include <QtGui/QIntValidator>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace camlyn {

PaintArea* InstallPaintArea(QWidget* placeholder)
{
    // A margin-free layout makes the area fill the template's placeholder control.
    auto* area = new PaintArea(placeholder);
    auto* box = new QVBoxLayout(placeholder);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(area);
    return area;
}

void TellPrintResult(PrintResult result, QWidget* parent)
{
    // Printed, and any other result, show nothing here.
    if (result == PrintResult::StartRefused)
        ShowMessage(kStrPrintRefused, parent);
    else if (result == PrintResult::PageFailed)
        ShowMessage(kStrPrintPageFailed, parent);
}

CProjectPrintDialog::CProjectPrintDialog(QWidget* parent, PrinterState printer, std::vector<PrintItem> items,
                                         QString title)
    : m_dialog(ResDialog(145, parent)), m_printer(std::move(printer)), m_items(std::move(items)),
      m_title(std::move(title))
{
    // A missing template leaves every control pointer null, and exec then returns false at once.
    if (!m_dialog)
        return;
    QDialog* d = m_dialog.get();
    d->setWindowTitle(kMessageCaption);
    m_columns = FindControlAs<QLineEdit>(d, 1012);
    m_rows = FindControlAs<QLineEdit>(d, 1013);
    m_label = FindControlAs<QLabel>(d, 1010);
    m_next = FindControlAs<QPushButton>(d, 1005);
    m_previous = FindControlAs<QPushButton>(d, 1006);
    if (QWidget* place = FindControl(d, 1025)) {
        m_area = InstallPaintArea(place);
        m_area->onPaint = [this](QPainter& p) { paintPreview(p); };
    }
    for (auto [field, columns] : {std::pair{m_columns, true}, std::pair{m_rows, false}})
        if (field) {
            // The 0–99 range only limits typing; CheckColumns and CheckRows decide what is
            // accepted.
            field->setValidator(new QIntValidator(0, 99, field));
            // Named copies: clang does not capture structured bindings.
            connect(field, &QLineEdit::editingFinished, this,
                    [this, edit = field, isColumns = columns] { checkField(edit, isColumns); });
        }
    if (m_next)
        connect(m_next, &QPushButton::clicked, this, [this] { stepPage(1); });
    if (m_previous)
        connect(m_previous, &QPushButton::clicked, this, [this] { stepPage(-1); });
    if (auto* setup = FindControlAs<QPushButton>(d, 1001))
        connect(setup, &QPushButton::clicked, this, [this] { setupPrinter(); });
    if (auto* preview = FindControlAs<QPushButton>(d, 1004))
        connect(preview, &QPushButton::clicked, this, [this] { showPrintPreview(); });
    if (auto* print = FindControlAs<QPushButton>(d, 1000))
        connect(print, &QPushButton::clicked, d, &QDialog::accept);
    if (auto* close = FindControlAs<QPushButton>(d, 2))
        connect(close, &QPushButton::clicked, d, &QDialog::reject);
    if (QWidget* idle = FindControl(d, 1003))
        idle->setEnabled(false);
    // A printer that is already in landscape converts the grid as if a set-up had just changed
    // portrait to landscape.
    if (m_printer.orientation == kLandscape)
        m_grid = AfterPrinterSetup(m_grid, kPortrait, kLandscape, m_printer.pageWidth, m_printer.pageHeight);
    recompute();
}

CProjectPrintDialog::~CProjectPrintDialog() = default;

int CProjectPrintDialog::pageCount() const { return PageCount(int(m_items.size()), m_grid.columns, m_grid.rows); }

SheetLayout CProjectPrintDialog::layout() const
{
    // printNow and the print preview call this too, so they use the scale from the most recent
    // updatePreviewPage.
    return ComputeSheet(m_printer.pageWidth, m_printer.pageHeight, m_preview.scale, m_grid.columns, m_grid.rows);
}

SheetPage CProjectPrintDialog::pageInfo() const { return {m_title, m_page, pageCount(), m_preview.scale}; }

void CProjectPrintDialog::updatePreviewPage()
{
    // The bands and fonts follow the preview's scale; before the dialog is first shown the
    // area has no size of its own yet, and its template's minimum stands in.
    QSize area(1, 1);
    if (m_area)
        area = m_area->isVisible() ? m_area->size() : m_area->parentWidget()->minimumSize();
    // Sizes below 1 become 1, so the computation never receives an empty area.
    m_preview = ComputePreviewPage(std::max(1, area.width()), std::max(1, area.height()), m_printer.pageWidth,
                                   m_printer.pageHeight);
}

void CProjectPrintDialog::recompute()
{
    updatePreviewPage();
    // A page count that has shrunk pulls the page back: page 5 of a grid that now yields 3 pages
    // becomes 3.
    m_page = std::clamp(m_page, 1, pageCount());
    if (m_columns)
        m_columns->setText(QString::number(m_grid.columns));
    if (m_rows)
        m_rows->setText(QString::number(m_grid.rows));
    if (m_label)
        m_label->setText(QStringLiteral("%1/%2").arg(m_page).arg(pageCount()));
    if (m_next)
        m_next->setEnabled(m_page < pageCount());
    if (m_previous)
        m_previous->setEnabled(m_page > 1);
    if (m_area)
        m_area->update();
}

void CProjectPrintDialog::checkField(QLineEdit* field, bool columns)
{
    // ShowMessage opens a modal box, which can move focus and emit editingFinished again;
    // m_checking drops that nested call.
    if (m_checking)
        return;
    m_checking = true;
    // Empty or non-numeric text gives 0, which the checks then judge.
    const int value = field->text().toInt();
    const FieldVerdict verdict = columns ? CheckColumns(value, m_printer.orientation, m_printer.pageWidth)
                                         : CheckRows(value, m_printer.orientation, m_printer.pageHeight);
    if (!verdict.ok()) {
        // The value from before the edit comes back.
        QStringList args;
        if (!verdict.argument.empty())
            args << QString::fromStdString(verdict.argument);
        ShowMessage(verdict.messageId, m_dialog.get(), args);
    } else {
        (columns ? m_grid.columns : m_grid.rows) = value;
        // A new grid size starts again at the first page.
        m_page = 1;
    }
    // This runs on both paths, so the fields always end up showing m_grid.
    recompute();
    m_checking = false;
}

void CProjectPrintDialog::stepPage(int delta)
{
    // At the first or last page, the step changes nothing.
    m_page = std::clamp(m_page + delta, 1, pageCount());
    recompute();
}

void CProjectPrintDialog::setupPrinter()
{
    const int oldOrientation = m_printer.orientation;
    // Cancel leaves the grid and page as they were.
    if (!RunPrinterSetup(m_dialog.get(), &m_printer))
        return;
    // oldOrientation was captured before the set-up because RunPrinterSetup overwrites it.
    m_grid = AfterPrinterSetup(m_grid, oldOrientation, m_printer.orientation, m_printer.pageWidth,
                               m_printer.pageHeight);
    m_page = 1;
    recompute();
}

void CProjectPrintDialog::paintPreview(QPainter& painter)
{
    // The area may have been resized since the last layout.
    updatePreviewPage();
    painter.save();
    painter.translate(m_preview.rect.left, m_preview.rect.top);
    // This maps printer pixels to preview pixels: a 2480-pixel-wide page in a 310-pixel rect draws
    // at 0.125. std::max keeps a zero page size from dividing by zero.
    painter.scale(double(m_preview.rect.width()) / std::max(1, m_printer.pageWidth),
                  double(m_preview.rect.height()) / std::max(1, m_printer.pageHeight));
    PaintSheetPage(painter, layout(), pageInfo(), m_items, SheetTarget::Preview);
    painter.restore();
}

void CProjectPrintDialog::showPrintPreview()
{
    // The preview uses the same QPrinter, so paper or orientation changed in it carry over;
    // ReadPrinterPage below picks them up.
    QPrintPreviewDialog preview(m_printer.printer.get(), m_dialog.get());
    preview.setWindowTitle(kMessageCaption);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        // The preview renders one copy.
        PrintSheets(*printer, layout(), pageInfo(), m_items, 1);
    });
    preview.exec();
    ReadPrinterPage(&m_printer);
    recompute();
}

PrintResult CProjectPrintDialog::printNow()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintResult result = PrintSheets(*m_printer.printer, layout(), pageInfo(), m_items, m_printer.copies);
    QApplication::restoreOverrideCursor();
    // The next time the dialog is used, it starts again at the first page.
    m_page = 1;
    return result;
}

bool CProjectPrintDialog::exec()
{
    if (!m_dialog)
        return false;
    QDialog* d = m_dialog.get();
    // This is deferred until exec has shown the dialog, when the area has its real size for
    // recompute.
    QTimer::singleShot(0, d, [d, this] {
        BringDialogToFront(d);
        recompute();
    });
    if (d->exec() != QDialog::Accepted)
        return false;
    // The check comes only after Print is pressed, so an empty list still opens the dialog.
    if (m_items.empty()) {
        ShowMessage(kStrNothingToPrint, d->parentWidget());
        return false;
    }
    // Cancelling the PDF file question cancels the print with no message.
    if (!ChoosePdfFileIfNeeded(d->parentWidget(), &m_printer))
        return false;
    const PrintResult result = printNow();
    TellPrintResult(result, d->parentWidget());
    // The result is true only for PrintResult::Printed.
    return result == PrintResult::Printed;
}

bool RunProjectPrintDialog(QWidget* parent, PrinterState printer, const std::vector<std::string>& paths,
                           const QString& title)
{
    std::vector<PrintItem> items;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each path becomes one item, in order, and the wait cursor covers building them all.
    for (const std::string& path : paths)
        items.push_back(MakePrintItem(path));
    QApplication::restoreOverrideCursor();
    CProjectPrintDialog dialog(parent, std::move(printer), std::move(items), title);
    return dialog.exec();
}

} // namespace camlyn
