// The contact sheet printed to a real PDF at 300 dpi: pages and copies counted by pdfinfo,
// the pictures' colours read back with pdftoppm at the cell centres the layout computes,
// and the title, names and footer found by pdftotext.

#include "project/ui/PicturePrintDialog.h"
#include "project/ui/ProjectPrintDialog.h"

#include "../capture/WidgetTestSupport.h"
#include "base/ui/ResourceLibrary.h"
#include "imaging/PictureFiles.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace camlyn {
namespace {

namespace fs = std::filesystem;

// Expected red, green and blue of a test picture, each in 0..255, compared against rendered pixels
// by Near.
struct Rgb {
    int r, g, b;
};

// Gives each picture index its own colour so a misplaced cell shows up as a wrong colour; for
// example, index 0 is (0, 60, 120) and index 18 is (186, 14, 166).
Rgb ColourOf(int i) { return {(i * 53) % 256, (i * 97 + 60) % 256, (i * 31 + 120) % 256}; }

// Waits up to 60 seconds and returns only standard output as UTF-8. If the tool is missing or
// times out, the text is usually empty, so the callers' checks fail instead of crashing.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// mid(6) skips the six characters of "Pages:". Without such a line the result is -1, which no
// page-count expectation accepts.
int PdfPages(const std::string& pdf)
{
    const QString info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Page `page` of the PDF rendered at 300 dpi.
QImage RenderPage(const std::string& pdf, int page, const fs::path& dir)
{
    // pdftoppm with -singlefile writes base + ".png" with no page-number suffix, so the QImage
    // below can load it; every call overwrites the same file.
    const QString base = QString::fromStdString((dir / "page").string());
    RunTool("pdftoppm", {"-r", "300", "-f", QString::number(page), "-l", QString::number(page), "-singlefile",
                     "-png", QString::fromStdString(pdf), base});
    return QImage(base + ".png");
}

// Each test gets a fresh directory named after the process id and an environment variable naming
// sheet.pdf there; the tests then read back the PDF at that path.
class PrintSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::App();
        ASSERT_TRUE(IsResourceLibraryLoaded() || LoadResourceLibrary());
        m_dir = fs::temp_directory_path() / ("camlyn-print-test-" + std::to_string(::getpid()));
        // Clearing first keeps a PDF or picture left by an earlier run with the same pid from
        // being read as this run's output.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_pdf = (m_dir / "sheet.pdf").string();
        // Must be set before any dialog prints, since the tests read m_pdf only afterwards.
        qputenv("CAMLYN_PRINT_TO_PDF", m_pdf.c_str());
    }
    void TearDown() override
    {
        // Unset and delete so later tests in the same process do not inherit this PDF path.
        qunsetenv("CAMLYN_PRINT_TO_PDF");
        fs::remove_all(m_dir);
    }
    // Writes n 400 x 300 files filled with ColourOf(i). Zero-padded names such as "pic 07.png"
    // keep the text order predictable for the pdftotext checks.
    std::vector<PrintItem> pictures(int n)
    {
        std::vector<PrintItem> items;
        for (int i = 0; i < n; ++i) {
            CDibImage pic(32, 400, 300);
            const Rgb c = ColourOf(i);
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x) {
                    uint8_t* p = pic.Row(y) + x * 4;
                    // Bytes 0, 1 and 2 of each 4-byte pixel are written as blue, green and red;
                    // the fourth is left as constructed.
                    p[0] = uint8_t(c.b), p[1] = uint8_t(c.g), p[2] = uint8_t(c.r);
                }
            char name[32];
            std::snprintf(name, sizeof name, "pic %02d.png", i);
            const std::string path = (m_dir / name).string();
            // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(SavePicture(path, &pic));
            items.push_back(MakePrintItem(path));
        }
        return items;
    }
    // A tolerance of 12 per channel absorbs colour conversion and rasterising; for example, red 70
    // against a wanted 60 passes, but 73 fails.
    static bool Near(QRgb got, Rgb want)
    {
        return std::abs(qRed(got) - want.r) <= 12 && std::abs(qGreen(got) - want.g) <= 12 &&
               std::abs(qBlue(got) - want.b) <= 12;
    }

    fs::path m_dir;
    std::string m_pdf;
};

TEST_F(PrintSheetTest, NineteenPicturesGiveTwoPagesWithTheRightColoursAndTexts)
{
    PrinterState printer;
    ASSERT_TRUE(OpenDefaultPrinter(&printer));
    // Cell rectangles are relative to the printable area, while the rendered 300 dpi image covers
    // the whole sheet, so this margin offset is added to every probe. It is read before the
    // printer state is moved into the dialog.
    const QPoint offset = printer.printer->pageRect(QPrinter::DevicePixel).toRect().topLeft();
    CProjectPrintDialog dialog(nullptr, std::move(printer), pictures(19), "Garden visit");
    ASSERT_TRUE(dialog.dialog());
    // The probes below assume 18 cells per page: 18 pictures on page 1 and picture 18 alone on
    // page 2.
    EXPECT_EQ(dialog.pageCount(), 2);
    ASSERT_EQ(dialog.printNow(), PrintResult::Printed);
    EXPECT_EQ(PdfPages(m_pdf), 2);

    const SheetLayout sheet = dialog.layout();
    const QImage first = RenderPage(m_pdf, 1, m_dir);
    ASSERT_FALSE(first.isNull());
    for (int k = 0; k < 18; ++k) {
        // FitInCell with the pictures' own 400 x 300 size gives the drawn picture inside the cell;
        // its centre is probed.
        const PrintRect cell = FitInCell(CellRect(sheet, k), 400, 300);
        const QPoint centre = offset + QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        EXPECT_TRUE(Near(first.pixel(centre), ColourOf(k))) << "cell " << k;
    }
    const QImage second = RenderPage(m_pdf, 2, m_dir);
    // On page 2, cell 0 holds picture 18 and cell 1 is empty, so it must show white paper.
    const PrintRect only = CellRect(sheet, 0), empty = CellRect(sheet, 1);
    EXPECT_TRUE(Near(second.pixel(offset + QPoint((only.left + only.right) / 2, (only.top + only.bottom) / 2)),
                     ColourOf(18)));
    EXPECT_TRUE(Near(second.pixel(offset + QPoint((empty.left + empty.right) / 2, (empty.top + empty.bottom) / 2)),
                     {255, 255, 255}));

    // -layout keeps a row's names on one text line, which the regex below relies on; "-" sends the
    // text to standard output.
    const QString text = RunTool("pdftotext", {"-layout", QString::fromStdString(m_pdf), "-"});
    EXPECT_TRUE(text.contains("Garden visit"));
    // Pictures run along the rows.
    EXPECT_TRUE(text.contains(QRegularExpression("pic 00.png[ ]+pic 01.png[ ]+pic 02.png")));
    EXPECT_TRUE(text.contains("pic 18.png"));
    EXPECT_TRUE(text.contains(QRegularExpression("Page: 1\\s+Total: 2")));
    EXPECT_TRUE(text.contains(QRegularExpression("Page: 2\\s+Total: 2")));
}

// Copies are counted once: two copies of a two-page sheet are four pages, not eight.
TEST_F(PrintSheetTest, CopiesArePrintedOnceEach)
{
    PrinterState printer;
    ASSERT_TRUE(OpenDefaultPrinter(&printer));
    // The test expects the dialog to emit both copies itself (4 pages) and leave the device copy
    // count at 1, so nothing doubles them again.
    printer.copies = 2;
    CProjectPrintDialog dialog(nullptr, std::move(printer), pictures(19), "Copies");
    ASSERT_EQ(dialog.printNow(), PrintResult::Printed);
    EXPECT_EQ(PdfPages(m_pdf), 4);
    EXPECT_EQ(dialog.printer().printer->copyCount(), 1);
}

TEST_F(PrintSheetTest, AnEmptyProjectShowsOneOfOne)
{
    PrinterState printer;
    ASSERT_TRUE(OpenDefaultPrinter(&printer));
    CProjectPrintDialog dialog(nullptr, std::move(printer), {}, "Untitled");
    ASSERT_TRUE(dialog.dialog());
    // Control 1010 is the page counter; even zero pictures count as one page.
    EXPECT_EQ(FindControlAs<QLabel>(dialog.dialog(), 1010)->text(), "1/1");
}

// The picture page: a picture relatively wider than the page is 80 % of its width and
// centred; with "centred" set it cannot be dragged, its caption still can; the printed page
// holds both.
TEST_F(PrintSheetTest, PicturePageIsCentredAndCaptioned)
{
    PrinterState printer;
    ASSERT_TRUE(OpenDefaultPrinter(&printer));
    const QPoint offset = printer.printer->pageRect(QPrinter::DevicePixel).toRect().topLeft();
    // Read before the move, because the printer state belongs to the dialog afterwards.
    const int pageWidth = printer.pageWidth;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    CPicturePrintDialog dialog(nullptr, std::move(printer), picture);
    ASSERT_TRUE(dialog.dialog());
    // Both rectangles are in preview coordinates; a 4:3 picture is relatively wider than a
    // portrait page, so it takes 80 % of the page's width.
    const PrintRect page = dialog.pageRect(), pic = dialog.pictureRect();
    EXPECT_EQ(pic.width(), 4 * page.width() / 5);
    EXPECT_NEAR(pic.left - page.left, page.right - pic.right, 1);

    PictureCaption caption;
    caption.text = "Leaf under the microscope";
    caption.font = QFont(InterfaceFontFamily());
    caption.font.setPixelSize(24);
    caption.colour = QColor(0, 0, 160);
    dialog.setCaption(caption);
    const PrintRect captionAt = dialog.captionRect();
    EXPECT_EQ(captionAt.top, page.top);
    // With centring on, dragging from the picture's centre must leave it in place, while the
    // caption below still moves by the full 40 pixels.
    dialog.setCentred(true);
    const QPoint inside((pic.left + pic.right) / 2, (pic.top + pic.bottom) / 2);
    dialog.drag(inside, inside + QPoint(30, 30));
    EXPECT_EQ(dialog.pictureRect().left, pic.left);
    // Two pixels below the caption's top edge, so the press lands inside the caption.
    const QPoint onCaption((captionAt.left + captionAt.right) / 2, captionAt.top + 2);
    dialog.drag(onCaption, onCaption + QPoint(0, 40));
    EXPECT_EQ(dialog.captionRect().top, captionAt.top + 40);

    ASSERT_EQ(dialog.printNow(), PrintResult::Printed);
    EXPECT_EQ(PdfPages(m_pdf), 1);
    const QImage printed = RenderPage(m_pdf, 1, m_dir);
    // Maps preview to printer pixels; for example, a 280-wide preview on a 2480-wide printer gives
    // about 8.86, so a point 140 from the preview's left edge lands near 1240.
    const double scale = double(pageWidth) / page.width();
    const QPoint centre = offset + QPoint(int(((pic.left + pic.right) / 2.0 - page.left) * scale),
                                          int(((pic.top + pic.bottom) / 2.0 - page.top) * scale));
    EXPECT_TRUE(Near(printed.pixel(centre), {200, 30, 40}));
    EXPECT_TRUE(RunTool("pdftotext", {QString::fromStdString(m_pdf), "-"}).contains("Leaf under the microscope"));
}

} // namespace
} // namespace camlyn
