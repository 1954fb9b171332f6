/*
 * Pure layout arithmetic for the print dialogs. ComputeSheet derives a SheetLayout once, and
 * CellRect and FitInCell place each picture from it. The picture-page functions build a page
 * rectangle and a 100 % base rectangle, then move, resize and convert a rectangle inside that
 * page. AfterPrinterSetup and the Check functions share kSmallPageLimit.
 */
#include "project/print/PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace camlyn {

// Halves round up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int Nearest(double v) { return int(std::floor(v + 0.5)); }

int PageCount(int itemCount, int columns, int rows)
{
    const int perPage = std::max(1, columns * rows);
    // Example: 19 items on a 3 x 6 grid give (19 + 17) / 18 = 2 pages; no items still give one
    // page, and a zero grid counts as one item per page.
    return std::max(1, (itemCount + perPage - 1) / perPage);
}

int ItemsOnPage(int itemCount, int columns, int rows, int page)
{
    const int perPage = std::max(1, columns * rows);
    if (itemCount <= perPage)
        return page == 1 ? std::max(0, itemCount) : 0;
    const int before = (page - 1) * perPage;
    // Example: 19 items, 18 per page, page 2: 18 come before, so 1 item; pages past the end give
    // 0.
    return std::clamp(itemCount - before, 0, perPage);
}

SheetLayout ComputeSheet(int pageWidth, int pageHeight, double scale, int columns, int rows)
{
    SheetLayout s;
    s.pageWidth = pageWidth;
    s.pageHeight = pageHeight;
    s.columns = std::max(1, columns);
    s.rows = std::max(1, rows);
    const double sc = scale > 0 ? scale : 1.0;
    // The header and footer bands are fixed preview heights (24 and 8) turned into printer pixels:
    // at scale 0.1 the header ends at 240.
    s.headerBottom = Nearest(24.0 / sc);
    s.footerTop = pageHeight - Nearest(8.0 / sc);
    s.contentLeft = int(0.03 * pageWidth);
    s.contentRight = int(0.97 * pageWidth);
    const int cw = s.contentRight - s.contentLeft;
    const int ch = s.footerTop - s.headerBottom;
    // A cell is the smaller of a quarter of the content width and three parts of it split into 4 x
    // columns - 1: for 2400 pixels and 3 columns, min(600, 218 x 3) = 600.
    s.cellWidth = std::min(cw / 4, (cw / (4 * s.columns - 1)) * 3);
    s.cellHeight = int(s.cellWidth * 0.75);
    // Each row needs its cell plus kCaptionRoom; when the rows do not fit, the height comes from
    // each row's share and the width from that height at 4:3.
    if (ch < s.rows * (s.cellHeight + kCaptionRoom)) {
        // A short page leaves little room per row; a cell never shrinks below one pixel.
        s.cellHeight = std::max(1, (ch - s.rows * kCaptionRoom) / s.rows);
        s.cellWidth = std::max(1, int(std::floor(4.0 * s.cellHeight / 3.0)));
    }
    s.cellWidth = std::max(1, s.cellWidth);
    s.cellHeight = std::max(1, s.cellHeight);
    // The spare width and height are split into columns + 1 and rows + 1 equal gaps, so gaps also
    // pad the edges.
    s.gapX = (cw - s.columns * s.cellWidth) / (s.columns + 1);
    s.gapY = (ch - s.rows * s.cellHeight) / (s.rows + 1);
    return s;
}

PrintRect CellRect(const SheetLayout& s, int k)
{
    const int column = k % s.columns, row = k / s.columns;
    PrintRect r;
    r.left = s.contentLeft + s.gapX + column * (s.cellWidth + s.gapX);
    r.top = s.headerBottom + s.gapY + row * (s.cellHeight + s.gapY);
    r.right = r.left + s.cellWidth;
    r.bottom = r.top + s.cellHeight;
    return r;
}

PrintRect FitInCell(const PrintRect& cell, int pictureWidth, int pictureHeight)
{
    if (pictureWidth < 1 || pictureHeight < 1)
        return cell;
    const int64_t cw = cell.width(), ch = cell.height();
    PrintRect r = cell;
    // The cell is relatively wider than the picture: the picture takes the cell's height.
    if (cw * pictureHeight > ch * pictureWidth) {
        const int w = std::max<int>(1, int(ch * pictureWidth / pictureHeight));
        r.left = cell.left + int(cw - w) / 2;
        r.right = r.left + w;
    } else {
        const int h = std::max<int>(1, int(cw * pictureHeight / pictureWidth));
        r.top = cell.top + int(ch - h) / 2;
        r.bottom = r.top + h;
    }
    return r;
}

PreviewPage ComputePreviewPage(int areaWidth, int areaHeight, int pageWidth, int pageHeight)
{
    PreviewPage p;
    if (pageWidth < 1 || pageHeight < 1 || areaWidth < 1 || areaHeight < 1)
        return p;
    // A page wider than tall fills the area's width, any other page its height; the other side is
    // centred.
    if (pageHeight < pageWidth) {
        const int h = Nearest(double(areaWidth) * pageHeight / pageWidth);
        p.rect = {0, (areaHeight - h) / 2, areaWidth, (areaHeight - h) / 2 + h};
    } else {
        const int w = Nearest(double(areaHeight) * pageWidth / pageHeight);
        p.rect = {(areaWidth - w) / 2, 0, (areaWidth - w) / 2 + w, areaHeight};
    }
    p.scale = (double(p.rect.height()) / pageHeight + double(p.rect.width()) / pageWidth) / 2.0;
    return p;
}

SheetGrid AfterPrinterSetup(SheetGrid grid, int oldOrientation, int newOrientation, int pageWidth, int pageHeight)
{
    // The same limit as the fields' checks, so that a value set here is never refused there.
    if (oldOrientation != newOrientation) {
        // A change of orientation swaps columns and rows; only a small landscape page then has its
        // rows capped at 3.
        std::swap(grid.columns, grid.rows);
        if (newOrientation == kLandscape && pageHeight <= kSmallPageLimit && grid.rows > 3)
            grid.rows = 3;
    } else if (pageWidth <= kSmallPageLimit && grid.columns > 3) {
        grid.columns = 3;
    } else if (pageHeight <= kSmallPageLimit && grid.rows > 3) {
        grid.rows = 3;
    }
    return grid;
}

FieldVerdict CheckColumns(int value, int orientation, int pageWidth)
{
    if (orientation == kLandscape)
        return value >= 2 && value <= 8 ? FieldVerdict{} : FieldVerdict{31040, {}};
    const int most = pageWidth <= kSmallPageLimit ? 3 : 6;
    return value >= 2 && value <= most ? FieldVerdict{} : FieldVerdict{31092, std::to_string(most)};
}

FieldVerdict CheckRows(int value, int orientation, int pageHeight)
{
    if (orientation != kLandscape)
        return value >= 2 && value <= 8 ? FieldVerdict{} : FieldVerdict{31041, {}};
    const int most = pageHeight <= kSmallPageLimit ? 3 : 6;
    return value >= 2 && value <= most ? FieldVerdict{} : FieldVerdict{31093, std::to_string(most)};
}

PrintRect PicturePageRect(int a, int b, int pageWidth, int pageHeight)
{
    // `a` and `b` are the area's width and height; below 3 the one-pixel margin leaves nothing.
    if (pageWidth < 1 || pageHeight < 1 || a < 3 || b < 3)
        return {};
    const double r = double(pageWidth) / pageHeight;
    // Example: area 400 x 300, portrait page 2480 x 3508: r 0.707 is below 1.333, so w = int(0.707
    // x 298) = 210, placed from x 95 to 305.
    if (r > double(a) / b) {
        const int h = std::max(1, int((a - 2) / r));
        return {1, (b - h) / 2, a - 1, (b - h) / 2 + h};
    }
    const int w = std::max(1, int(r * (b - 2)));
    return {(a - w) / 2, 1, (a - w) / 2 + w, b - 1};
}

PrintRect PictureBaseRect(const PrintRect& page, int pictureWidth, int pictureHeight, int pageWidth, int pageHeight)
{
    if (pictureWidth < 1 || pictureHeight < 1 || pageWidth < 1 || pageHeight < 1)
        return {};
    const double q = double(pictureWidth) / pictureHeight;
    const int w = page.width(), h = page.height();
    int bw, bh;
    // A picture relatively wider than the page takes 80 % of the page rectangle's width and its
    // height follows from its ratio; otherwise the roles swap.
    if (q > double(pageWidth) / pageHeight) {
        bw = 4 * w / 5;
        bh = int((w / q + 0.5) * 0.8);
    } else {
        bh = 4 * h / 5;
        bw = int((q * h + 0.5) * 0.8);
    }
    bw = std::max(1, bw);
    bh = std::max(1, bh);
    const int left = page.left + (w - bw) / 2, top = page.top + (h - bh) / 2;
    return {left, top, left + bw, top + bh};
}

int PictureMaxPercent(const PrintRect& page, const PrintRect& base)
{
    if (base.width() < 1 || base.height() < 1)
        return 100;
    // The percent at which the base first meets the page's edge on either side: a base of 80 % of
    // the width allows 125.
    return int(100.0 * std::min(double(page.width()) / base.width(), double(page.height()) / base.height()));
}

PrintRect MoveInside(const PrintRect& rect, int dx, int dy, const PrintRect& page)
{
    PrintRect r = rect;
    // The upper bound never falls below the lower one, which std::clamp requires; a rectangle
    // larger than the page is pinned to its left or top edge.
    int x = std::clamp(r.left + dx, page.left, std::max(page.left, page.right - r.width()));
    int y = std::clamp(r.top + dy, page.top, std::max(page.top, page.bottom - r.height()));
    return {x, y, x + r.width(), y + r.height()};
}

PrintRect ResizePicture(const PrintRect& current, const PrintRect& base, int percent, const PrintRect& page)
{
    // Example: base 200 x 150 at 150 % gives 300 x 225, centred where the current rectangle's
    // centre is, then pushed back inside the page.
    const int w = std::max(1, Nearest(base.width() * percent / 100.0));
    const int h = std::max(1, Nearest(base.height() * percent / 100.0));
    const int cx = (current.left + current.right) / 2, cy = (current.top + current.bottom) / 2;
    PrintRect r{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
    return MoveInside(r, 0, 0, page);
}

PrintRect CentreIn(const PrintRect& rect, const PrintRect& page)
{
    const int left = page.left + (page.width() - rect.width()) / 2;
    const int top = page.top + (page.height() - rect.height()) / 2;
    return {left, top, left + rect.width(), top + rect.height()};
}

PrintRect ToPrinter(const PrintRect& rect, const PrintRect& page, double printScale)
{
    return {Nearest((rect.left - page.left) * printScale), Nearest((rect.top - page.top) * printScale),
            Nearest((rect.right - page.left) * printScale), Nearest((rect.bottom - page.top) * printScale)};
}

} // namespace camlyn
