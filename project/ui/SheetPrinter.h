#pragma once
// Drawing the project's contact sheet: one routine paints a page in printer pixels, on the
// printer or, scaled, in the dialog's preview (with the thumbnails instead of the pictures).
// Printing decodes each picture only as large as its cell (JPEG by DCT scaling) and draws
// it pixel for pixel. UI thread.

#include "project/print/PrintLayout.h"

#include <QtGui/QImage>
#include <QtCore/QString>

#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace camlyn {

// The dialog's private copy of one project item.
struct PrintItem {
    std::string path;
    QImage thumbnail;   // at most 80 x 60; null when the picture could not be read
    int width = 0;      // the picture's size, 0 when unknown
    int height = 0;
};

// Reads a picture's size and thumbnail (the EXIF thumbnail of camera JPEGs where there is one).
PrintItem MakePrintItem(const std::string& path);
// Decodes a picture at no more than `box` (the whole picture when smaller), or a null image.
QImage LoadPictureForCell(const std::string& path, QSize box);

struct SheetPage {
    QString title;
    int page = 1;         // 1-based
    int pageCount = 1;
    double scale = 1.0;   // preview pixels per printer pixel, for the band and font heights
};

enum class SheetTarget { Preview, Printer };
// Paints page `page.page` of `items` in printer pixels of `sheet`.
void PaintSheetPage(QPainter& painter, const SheetLayout& sheet, const SheetPage& page,
                    const std::vector<PrintItem>& items, SheetTarget target);

enum class PrintResult { Printed, StartRefused, PageFailed };
// Prints every page `copies` times into one document named "Printing project: <title>".
PrintResult PrintSheets(QPrinter& printer, const SheetLayout& sheet, SheetPage page, const std::vector<PrintItem>& items,
                        int copies);

} // namespace camlyn
