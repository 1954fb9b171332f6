#pragma once
// The arithmetic of the two print dialogs, in printer pixels unless a name says otherwise:
// the contact sheet's bands, cells and pages, the preview rectangles, the limits of columns
// and rows and how they follow a change of the printer set-up, and the picture page's
// rectangles. No Qt, so every rule is tested on its own.

#include <string>

namespace camlyn {

struct PrintRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

inline constexpr int kPortrait = 1;
inline constexpr int kLandscape = 2;
// Pages up to this many printer pixels on a side take at most three columns (or rows); the
// figure, like the 160-pixel caption room below, suits a 300 dpi printer.
inline constexpr int kSmallPageLimit = 2500;
inline constexpr int kCaptionRoom = 160;

// The integer nearest to v, halves going up.
int Nearest(double v);

// ceil(itemCount / (columns * rows)), at least 1.
int PageCount(int itemCount, int columns, int rows);
// How many items page `page` (1-based) holds.
int ItemsOnPage(int itemCount, int columns, int rows, int page);

struct SheetLayout {
    int pageWidth = 0;
    int pageHeight = 0;
    int columns = 0;
    int rows = 0;
    int headerBottom = 0;
    int footerTop = 0;
    int contentLeft = 0;
    int contentRight = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int gapX = 0;
    int gapY = 0;
};

// The page of a contact sheet; `scale` is preview pixels per printer pixel. Cells are at
// least one pixel on each side however small the page.
SheetLayout ComputeSheet(int pageWidth, int pageHeight, double scale, int columns, int rows);
// Cell k (0-based) of a page.
PrintRect CellRect(const SheetLayout& sheet, int k);
// A picture of pictureWidth x pictureHeight fitted into `cell`, keeping its aspect, centred.
PrintRect FitInCell(const PrintRect& cell, int pictureWidth, int pictureHeight);

// The page fitted and centred in a preview area, with the preview's scale.
struct PreviewPage {
    PrintRect rect;
    double scale = 1.0;   // preview pixels per printer pixel
};
PreviewPage ComputePreviewPage(int areaWidth, int areaHeight, int pageWidth, int pageHeight);

// Columns and rows after the printer set-up changed orientation or page size.
struct SheetGrid {
    int columns = 3;
    int rows = 6;
};
SheetGrid AfterPrinterSetup(SheetGrid grid, int oldOrientation, int newOrientation, int pageWidth, int pageHeight);

// The check of an edited columns or rows field: 0 when the value is allowed, otherwise the
// message id and its argument (the maximum as text, or empty).
struct FieldVerdict {
    int messageId = 0;
    std::string argument;
    bool ok() const { return messageId == 0; }
};
FieldVerdict CheckColumns(int value, int orientation, int pageWidth);
FieldVerdict CheckRows(int value, int orientation, int pageHeight);

// The picture page: the page in the preview area with a one-pixel margin, and the picture's
// rectangle at 100 % (80 % of the page along its longer fit), both in preview pixels.
PrintRect PicturePageRect(int areaWidth, int areaHeight, int pageWidth, int pageHeight);
PrintRect PictureBaseRect(const PrintRect& pageRect, int pictureWidth, int pictureHeight, int pageWidth,
                          int pageHeight);
// The size slider's maximum, in percent.
int PictureMaxPercent(const PrintRect& pageRect, const PrintRect& baseRect);
// baseRect's size times percent / 100 about the centre of `current`, kept inside pageRect.
PrintRect ResizePicture(const PrintRect& current, const PrintRect& baseRect, int percent, const PrintRect& pageRect);
// `rect` moved by (dx, dy) and kept inside pageRect.
PrintRect MoveInside(const PrintRect& rect, int dx, int dy, const PrintRect& pageRect);
// `rect` centred in pageRect.
PrintRect CentreIn(const PrintRect& rect, const PrintRect& pageRect);
// A preview rectangle in printer pixels relative to the page's top-left corner.
PrintRect ToPrinter(const PrintRect& rect, const PrintRect& pageRect, double printScale);

} // namespace camlyn
