// The contact sheet's pages and cells, the limits of columns and rows with their messages,
// how a change of printer set-up moves them, and the picture page's rectangles.

#include "project/print/PrintLayout.h"

#include <gtest/gtest.h>

namespace camlyn {
namespace {

TEST(PrintLayoutTest, PagesAndItemsPerPage)
{
    EXPECT_EQ(PageCount(19, 3, 6), 2);
    EXPECT_EQ(ItemsOnPage(19, 3, 6, 1), 18);
    EXPECT_EQ(ItemsOnPage(19, 3, 6, 2), 1);
    EXPECT_EQ(PageCount(0, 3, 6), 1);
    EXPECT_EQ(ItemsOnPage(0, 3, 6, 1), 0);
    EXPECT_EQ(PageCount(18, 3, 6), 1);
    EXPECT_EQ(ItemsOnPage(5, 3, 6, 1), 5);
}

// A 300 dpi A4 page (2480 x 3508 printable) in portrait: cells lie inside the content area,
// in order, without overlapping.
TEST(PrintLayoutTest, CellsFillTheContentArea)
{
    const SheetLayout s = ComputeSheet(2480, 3508, 0.1, 3, 6);
    EXPECT_EQ(s.headerBottom, 240);
    EXPECT_EQ(s.footerTop, 3508 - 80);
    EXPECT_EQ(s.contentLeft, 74);
    EXPECT_EQ(s.contentRight, 2405);
    const PrintRect first = CellRect(s, 0), last = CellRect(s, 17);
    EXPECT_GE(first.left, s.contentLeft);
    EXPECT_GE(first.top, s.headerBottom);
    EXPECT_LE(last.right, s.contentRight);
    EXPECT_LE(last.bottom + s.gapY, s.footerTop);
    // Every row keeps room for its caption below the cell.
    EXPECT_GE((s.footerTop - s.headerBottom) - s.rows * s.cellHeight, s.rows * kCaptionRoom);
    EXPECT_LT(CellRect(s, 0).right, CellRect(s, 1).left);
    EXPECT_LT(CellRect(s, 0).bottom, CellRect(s, 3).top);
}

// Eight rows on a 96 dpi page leave less than the caption room per row: the cells shrink
// to a pixel instead of turning negative.
TEST(PrintLayoutTest, ShortPagesNeverGiveNegativeCells)
{
    for (int rows : {6, 8}) {
        const SheetLayout s = ComputeSheet(794, 1123, 0.5, 3, rows);
        EXPECT_GE(s.cellWidth, 1) << rows;
        EXPECT_GE(s.cellHeight, 1) << rows;
        const PrintRect r = FitInCell(CellRect(s, 0), 4000, 3000);
        EXPECT_GE(r.width(), 1);
        EXPECT_GE(r.height(), 1);
    }
}

TEST(PrintLayoutTest, PicturesFitTheirCellCentred)
{
    const PrintRect cell{100, 200, 500, 500};   // 400 x 300
    const PrintRect wide = FitInCell(cell, 800, 200);
    EXPECT_EQ(wide.width(), 400);
    EXPECT_EQ(wide.height(), 100);
    EXPECT_EQ(wide.top, 300);
    const PrintRect tall = FitInCell(cell, 300, 600);
    EXPECT_EQ(tall.height(), 300);
    EXPECT_EQ(tall.width(), 150);
    EXPECT_EQ(tall.left, 225);
    // An extreme ratio still gives a visible picture.
    EXPECT_GE(FitInCell(cell, 30000, 1).height(), 1);
}

TEST(PrintLayoutTest, FieldLimitsAndTheirMessages)
{
    struct Case {
        bool columns;
        int value, orientation, pageSide;
        int message;
        const char* argument;
    };
    const Case cases[] = {
        {true, 7, kPortrait, 2400, 31092, "3"},
        {true, 3, kPortrait, 2400, 0, ""},
        {true, 3, kPortrait, 2500, 0, ""},   // the set-up's own result is accepted
        {true, 4, kPortrait, 2500, 31092, "3"},
        {true, 6, kPortrait, 2501, 0, ""},
        {true, 1, kPortrait, 4000, 31092, "6"},
        {true, 8, kLandscape, 1000, 0, ""},
        {true, 9, kLandscape, 1000, 31040, ""},
        {false, 8, kPortrait, 1000, 0, ""},
        {false, 9, kPortrait, 1000, 31041, ""},
        {false, 4, kLandscape, 2480, 31093, "3"},
        {false, 6, kLandscape, 3508, 0, ""},
    };
    for (const Case& c : cases) {
        const FieldVerdict v = c.columns ? CheckColumns(c.value, c.orientation, c.pageSide)
                                         : CheckRows(c.value, c.orientation, c.pageSide);
        EXPECT_EQ(v.messageId, c.message) << c.columns << " " << c.value << " " << c.pageSide;
        EXPECT_EQ(v.argument, c.argument) << c.columns << " " << c.value;
    }
}

TEST(PrintLayoutTest, PrinterSetupMovesColumnsAndRows)
{
    // Portrait to landscape on a large page: 3 x 6 becomes 6 x 3.
    SheetGrid g = AfterPrinterSetup({3, 6}, kPortrait, kLandscape, 3508, 2480);
    EXPECT_EQ(g.columns, 6);
    EXPECT_EQ(g.rows, 3);
    // A small landscape page caps the rows at three.
    g = AfterPrinterSetup({5, 6}, kPortrait, kLandscape, 2400, 1800);
    EXPECT_EQ(g.columns, 6);
    EXPECT_EQ(g.rows, 3);
    // A page of exactly 2500 is capped as the fields check it, so the fields accept the result.
    g = AfterPrinterSetup({5, 6}, kPortrait, kPortrait, 2500, 3508);
    EXPECT_EQ(g.columns, 3);
    EXPECT_TRUE(CheckColumns(g.columns, kPortrait, 2500).ok());
    g = AfterPrinterSetup({5, 6}, kPortrait, kPortrait, 2501, 2500);
    EXPECT_EQ(g.columns, 5);
    EXPECT_EQ(g.rows, 3);
}

TEST(PrintLayoutTest, PreviewAndPicturePage)
{
    const PreviewPage tall = ComputePreviewPage(300, 400, 2480, 3508);
    EXPECT_EQ(tall.rect.height(), 400);
    EXPECT_EQ(tall.rect.width(), 283);
    EXPECT_EQ(tall.rect.left, 8);
    EXPECT_NEAR(tall.scale, 400.0 / 3508, 0.001);

    const PrintRect page = PicturePageRect(300, 400, 2480, 3508);
    EXPECT_EQ(page.top, 1);
    EXPECT_EQ(page.bottom, 399);
    EXPECT_EQ(page.width(), int(2480.0 / 3508 * 398));
    // A picture relatively wider than the page is 80 % of the page's width, centred.
    const PrintRect base = PictureBaseRect(page, 4000, 3000, 2480, 3508);
    EXPECT_EQ(base.width(), 4 * page.width() / 5);
    EXPECT_NEAR(base.left - page.left, page.right - base.right, 1);
    EXPECT_NEAR(base.top - page.top, page.bottom - base.bottom, 1);
    EXPECT_EQ(PictureMaxPercent(page, base), 125);

    const PrintRect grown = ResizePicture(base, base, 125, page);
    EXPECT_GE(grown.left, page.left);
    EXPECT_LE(grown.right, page.right);
    const PrintRect moved = MoveInside(base, 10000, -10000, page);
    EXPECT_EQ(moved.right, page.right);
    EXPECT_EQ(moved.top, page.top);
    const PrintRect printed = ToPrinter(page, page, 2480.0 / page.width());
    EXPECT_EQ(printed.left, 0);
    EXPECT_EQ(printed.right, 2480);
}

} // namespace
} // namespace camlyn
