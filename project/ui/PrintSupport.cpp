/*
 * Sets up and reads back the shared PrinterState. OpenDefaultPrinter creates a high-resolution
 * QPrinter aimed at the CAMLYN_PRINT_TO_PDF file, the system's default printer, or an unnamed PDF.
 * RunPrinterSetup shows QPrintDialog as a set-up and moves its copy count into state->copies.
 * ChoosePdfFileIfNeeded supplies the PDF file name just before printing. The first two end with
 * ReadPrinterPage, so pageWidth and pageHeight are only meaningful after one of them has run.
 */
#include "project/ui/PrintSupport.h"

#include "base/ui/ResourceLibrary.h"

#include <QtCore/QDir>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>

namespace camlyn {

namespace {

// An unset or empty variable means no hook; any other value is used as the output file name.
QString PdfHook() { return qEnvironmentVariable("CAMLYN_PRINT_TO_PDF"); }

void UsePdf(QPrinter& printer, const QString& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    // ReadPrinterPage's device-pixel page size follows this resolution, so every PDF layout is
    // computed at kPdfDpi.
    printer.setResolution(kPdfDpi);
    printer.setOutputFileName(file);
}

} // namespace

QString InterfaceFontFamily() { return QApplication::font().family(); }

void ReadPrinterPage(PrinterState* state)
{
    QPrinter& p = *state->printer;
    // Landscape maps to 2 and any other orientation to 1, the codes PrinterState uses.
    state->orientation = p.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    // This is the printable area rather than the whole paper; toRect rounds the QRectF to whole
    // pixels.
    const QRect page = p.pageRect(QPrinter::DevicePixel).toRect();
    state->pageWidth = page.width();
    state->pageHeight = page.height();
}

bool OpenDefaultPrinter(PrinterState* state)
{
    state->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& p = *state->printer;
    const QString hook = PdfHook();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // The hook is checked first, so it applies even on a system that has a default printer.
    if (!hook.isEmpty()) {
        UsePdf(p, hook);
    } else if (!info.isNull()) {
        p.setPrinterName(info.printerName());
        // A named printer that Qt cannot use fails here, before any page size is read.
        if (!p.isValid())
            return false;
    } else {
        // No printer on this system: the job goes to a PDF file chosen at printing.
        UsePdf(p, QString());
    }
    p.setCopyCount(1);
    state->copies = 1;
    ReadPrinterPage(state);
    // A zero printable size also fails, so callers never lay out on an empty page.
    return state->pageWidth > 0 && state->pageHeight > 0;
}

bool RunPrinterSetup(QWidget* parent, PrinterState* state)
{
    QPrinter& p = *state->printer;
    p.setCopyCount(state->copies);
    QPrintDialog dialog(&p, parent);
    dialog.setWindowTitle(kMessageCaption);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Used as a set-up: nothing prints when it closes.
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QObject::tr("OK"));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Only an accepted dialog changes copies, and a count below 1 is stored as 1.
    if (accepted)
        state->copies = std::max(1, p.copyCount());
    // This runs after copyCount has been read, because resetting first would lose the user's
    // choice.
    p.setCopyCount(1);
    ReadPrinterPage(state);
    return accepted;
}

bool ChoosePdfFileIfNeeded(QWidget* parent, PrinterState* state)
{
    QPrinter& p = *state->printer;
    // Real printers need no question, and neither does PDF output whose file is already set, as it
    // is by the hook.
    if (p.outputFormat() != QPrinter::PdfFormat || !p.outputFileName().isEmpty())
        return true;
    const QString file = QFileDialog::getSaveFileName(parent, kMessageCaption, QDir::homePath() + "/Camlyn.pdf",
                                                      QObject::tr("PDF document (*.pdf)"));
    // The file dialog returns an empty name on cancel.
    if (file.isEmpty())
        return false;
    // The name stays on the printer, so later jobs through this state write to the same file
    // without asking.
    p.setOutputFileName(file);
    return true;
}

} // namespace camlyn
