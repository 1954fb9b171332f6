/*
 * Turns picture files into print items and draws the contact sheet. MakePrintItem reads each
 * picture's size and thumbnail once. PaintSheetPage draws one page in sheet coordinates, using the
 * thumbnails for the preview and, for the printer, pictures decoded again through
 * LoadPictureForCell. PrintSheets calls PaintSheetPage for every page of every copy on one
 * painter.
 */
#include "project/ui/SheetPrinter.h"

#include "imaging/PictureFiles.h"
#include "imaging/qt/DibImageQt.h"
#include "project/ui/PrintSupport.h"

#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>

#include <algorithm>

namespace camlyn {

PrintItem MakePrintItem(const std::string& path)
{
    PrintItem item;
    item.path = path;
    QImageReader reader(QString::fromStdString(path));
    QSize size = reader.size();
    // On this path LoadPicture decodes the whole picture once, and that one decode gives both the
    // size and the thumbnail before the early return.
    if (!size.isValid()) {
        // A picture Qt cannot size (or read) is tried with our own decoders.
        if (auto pic = LoadPicture(path)) {
            size = QSize(pic->Width(), pic->Height());
            const ThumbnailSize t = FitThumbnailSize(pic->Width(), pic->Height());
            item.thumbnail = DibImageToQImage(*pic).scaled(t.width, t.height, Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation);
        }
        item.width = size.width();
        item.height = size.height();
        return item;
    }
    item.width = size.width();
    item.height = size.height();
    // An embedded JPEG thumbnail saves decoding the picture; without one the picture is decoded
    // down to the thumbnail box.
    if (auto exif = LoadJpegThumbnail(path))
        item.thumbnail = DibImageToQImage(*exif);
    else
        item.thumbnail = LoadPictureForCell(path, QSize(kThumbnailWidth, kThumbnailHeight));
    return item;
}

QImage LoadPictureForCell(const std::string& path, QSize box)
{
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    // This only shrinks. For example, 4000 x 3000 into an 80 x 60 box is read as 80 x 60, and 3000
    // x 4000 as 45 x 60. A very thin picture such as 10000 x 10 scales to 80 x 0, and expandedTo
    // raises that to 80 x 1.
    if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    auto pic = LoadPicture(path);
    if (!pic)
        return {};
    QImage whole = DibImageToQImage(*pic);
    if (whole.width() > box.width() || whole.height() > box.height())
        whole = whole.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return whole;
}

namespace {

QFont SheetFont(int pixelSize)
{
    QFont font(InterfaceFontFamily());
    // setPixelSize needs a positive value, and a large page scale can round the sizes passed in
    // down to zero.
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

void DrawCentredText(QPainter& painter, const QRect& band, const QString& text, int pixelSize)
{
    const QFont font = SheetFont(pixelSize);
    painter.setFont(font);
    // Metrics on the painter's own device match its resolution; a name wider than the band ends in
    // an ellipsis instead of running into the next caption.
    const QString shown = QFontMetrics(font, painter.device()).elidedText(text, Qt::ElideRight, band.width());
    painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

} // namespace

void PaintSheetPage(QPainter& painter, const SheetLayout& sheet, const SheetPage& page,
                    const std::vector<PrintItem>& items, SheetTarget target)
{
    // Font heights are 24, 8 and 4 divided by this scale, so a scale of 0.25 gives a title 96
    // pixels high in sheet coordinates; a zero or negative scale counts as 1.
    const double s = page.scale > 0 ? page.scale : 1.0;
    painter.save();
    painter.setPen(Qt::black);
    if (target == SheetTarget::Preview)
        painter.fillRect(QRect(0, 0, sheet.pageWidth, sheet.pageHeight), Qt::white);
    DrawCentredText(painter, QRect(0, 0, sheet.pageWidth, sheet.headerBottom), page.title, Nearest(24.0 / s));

    const int itemCount = int(items.size());
    const int perPage = sheet.columns * sheet.rows;
    // Index of the page's first item: with 3 columns and 2 rows, page 2 starts at item 6.
    const int first = (page.page - 1) * perPage;
    const int onPage = ItemsOnPage(itemCount, sheet.columns, sheet.rows, page.page);
    const int captionPx = Nearest(4.0 / s);
    const int captionLine = target == SheetTarget::Printer ? 2 * captionPx : captionPx;
    // Smoothing is on only for the preview, where the small thumbnails are stretched up to the
    // cell size.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target == SheetTarget::Preview);
    for (int k = 0; k < onPage; ++k) {
        const PrintItem& item = items[size_t(first + k)];
        const PrintRect cell = CellRect(sheet, k);
        const PrintRect fit = FitInCell(cell, item.width, item.height);
        const QRect target_(fit.left, fit.top, fit.width(), fit.height());
        if (target == SheetTarget::Preview) {
            if (!item.thumbnail.isNull())
                painter.drawImage(target_, item.thumbnail);
        } else {
            // Decoded at the cell's own device pixels, drawn without further scaling.
            const QImage picture = LoadPictureForCell(item.path, target_.size());
            if (!picture.isNull())
                painter.drawImage(target_, picture);
        }
        const QString name = QFileInfo(QString::fromStdString(item.path)).fileName();
        // The caption band under the cell is widened by half a gap on each side, so it can use the
        // space between neighbouring cells.
        const QRect captionBand(cell.left - sheet.gapX / 2, cell.bottom, cell.width() + sheet.gapX, captionLine);
        DrawCentredText(painter, captionBand, name, captionPx);
    }
    DrawCentredText(painter, QRect(0, sheet.footerTop, sheet.pageWidth, sheet.pageHeight - sheet.footerTop),
                    QStringLiteral("Page: %1   Total: %2").arg(page.page).arg(page.pageCount), Nearest(8.0 / s));
    painter.restore();
}

PrintResult PrintSheets(QPrinter& printer, const SheetLayout& sheet, SheetPage page, const std::vector<PrintItem>& items,
                        int copies)
{
    printer.setDocName(QStringLiteral("Printing project: %1").arg(page.title));
    // Copies come from the loop below as repeated pages of the one document, so the printer's own
    // copy count is held at 1; a copies value below 1 prints once.
    printer.setCopyCount(1);
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintResult::StartRefused;
    bool firstPage = true;
    for (int copy = 0; copy < std::max(1, copies); ++copy)
        for (int p = 1; p <= page.pageCount; ++p) {
            // Every page but the first needs newPage; when it fails, the job is aborted and the
            // painter ended so nothing more is sent.
            if (!firstPage && !printer.newPage()) {
                printer.abort();
                painter.end();
                return PrintResult::PageFailed;
            }
            firstPage = false;
            page.page = p;
            PaintSheetPage(painter, sheet, page, items, SheetTarget::Printer);
        }
    if (!painter.end())
        return PrintResult::PageFailed;
    return PrintResult::Printed;
}

} // namespace camlyn
