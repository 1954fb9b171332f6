#pragma once
// The printer both print dialogs share: the default printer, or PDF output at 300 dpi where
// the system has none; the printer set-up dialog; and the printable page in device pixels.
// The copies are counted by our own loops, so the printer itself is always told one copy
// (telling both would print copies x copies). UI thread.
//
// CAMLYN_PRINT_TO_PDF=<file> sends every print job to that PDF file without asking, for
// tests and scripted runs.

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtPrintSupport/QPrinter>

#include <memory>

class QWidget;

namespace camlyn {

inline constexpr int kStrNoPrinter = 31048;
inline constexpr int kStrPrintRefused = 31141;
inline constexpr int kStrPrintPageFailed = 31142;
inline constexpr int kPdfDpi = 300;

struct PrinterState {
    std::unique_ptr<QPrinter> printer;
    int copies = 1;
    int orientation = 1;   // 1 portrait, 2 landscape
    int pageWidth = 0;     // printable size in device pixels
    int pageHeight = 0;
};

// The default printer (or PDF output); false when the default printer cannot be used, the
// caller then shows message 31048.
bool OpenDefaultPrinter(PrinterState* state);
// The system's print dialog as set-up: printer or "Print to File (PDF)", copies, paper,
// orientation; its accept button reads OK. True on OK, with the state read back.
bool RunPrinterSetup(QWidget* parent, PrinterState* state);
// Reads orientation and printable size from the printer.
void ReadPrinterPage(PrinterState* state);
// Before printing to a PDF whose file is not chosen yet, asks for it; false when cancelled.
bool ChoosePdfFileIfNeeded(QWidget* parent, PrinterState* state);
// The default interface font's family, for titles and captions.
QString InterfaceFontFamily();

} // namespace camlyn
