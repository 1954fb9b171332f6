// Prints a contact sheet of the pictures named on the command line (3 x 6 at 300 dpi) to a
// PDF and prints wall time, CPU time, peak memory and the file's size. Compare with
// `montage -tile 3x6 -label %f` on the same files, plain and with -define jpeg:size=.
//   bench_print out.pdf a.jpg b.jpg ...

#include "project/print/PrintLayout.h"
#include "project/ui/PrintSupport.h"
#include "project/ui/SheetPrinter.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <ctime>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_print out.pdf pictures...\n");
        return 2;
    }
    qputenv("CAMLYN_PRINT_TO_PDF", argv[1]);
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpu0 = std::clock();
    camlyn::PrinterState printer;
    if (!camlyn::OpenDefaultPrinter(&printer))
        return 1;
    std::vector<camlyn::PrintItem> items;
    for (int i = 2; i < argc; ++i)
        items.push_back(camlyn::MakePrintItem(argv[i]));
    const double itemsMs = wall.elapsed();
    // The scale of the dialog's preview area (340 x 440) on this page.
    const camlyn::PreviewPage preview =
        camlyn::ComputePreviewPage(340, 440, printer.pageWidth, printer.pageHeight);
    const camlyn::SheetLayout sheet =
        camlyn::ComputeSheet(printer.pageWidth, printer.pageHeight, preview.scale, 3, 6);
    camlyn::SheetPage page{"Benchmark", 1, camlyn::PageCount(int(items.size()), 3, 6), preview.scale};
    const auto result = camlyn::PrintSheets(*printer.printer, sheet, page, items, 1);
    const double cpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("pictures %d, pages %d: wall %.2f s (items %.2f s), CPU %.2f s, peak RSS %ld MiB, PDF %.1f MiB%s\n",
                argc - 2, page.pageCount, wall.elapsed() / 1000.0, itemsMs / 1000.0, cpuSeconds,
                usage.ru_maxrss / 1024, QFileInfo(argv[1]).size() / 1048576.0,
                result == camlyn::PrintResult::Printed ? "" : " (FAILED)");
    return result == camlyn::PrintResult::Printed ? 0 : 1;
}
