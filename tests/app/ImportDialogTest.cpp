// The Import dialog's preview: the fit of a picture into the preview square, the size text,
// and the dialog itself decoding real picture files off the user-interface thread.
#include "app/PreviewFileDialog.h"
#include "base/ui/ResourceLibrary.h"
#include "imaging/PictureFiles.h"
#include "tests/imaging/TestPictures.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace camlyn;
using camlyn::test::Gradient;
using camlyn::test::WriteAll;

namespace {

// FitPreview scales the picture into the square, keeps its aspect and centres it. For example, 640
// × 480 becomes 200 × 150, placed (200 − 150) / 2 = 25 down. A 2000 × 10 strip becomes 1 pixel
// high at y 99, and an empty picture gives an empty rectangle.
TEST(ImportPreview, FitKeepsTheAspectInsideTheSquare)
{
    struct Row { const char* name; int w, h; QRect expected; };
    const Row rows[] = {
        {"landscape 640 x 480", 640, 480, QRect(0, 25, 200, 150)},
        {"portrait 480 x 640", 480, 640, QRect(25, 0, 150, 200)},
        {"square", 300, 300, QRect(0, 0, 200, 200)},
        {"wide strip", 2000, 10, QRect(0, 99, 200, 1)},
        {"tall strip", 10, 2000, QRect(99, 0, 1, 200)},
        {"empty picture", 0, 0, QRect()},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FitPreview(r.w, r.h, 200, 200), r.expected) << r.name;
    // The size text counts whole KiB.
    EXPECT_EQ(PreviewSizeText(3000), "2 KB");
    EXPECT_EQ(PreviewSizeText(1023), "0 KB");
    EXPECT_EQ(PreviewSizeText(5 << 20), "5120 KB");
}

// Checks for up to 10 seconds, handling queued events between checks so results sent back from the
// decoding thread get delivered. The final check decides the result.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

class ImportDialogTest : public ::testing::Test {
protected:
    // Each test gets its own directory, named after the process, and TearDown removes it.
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        dir = std::filesystem::temp_directory_path() / ("camlyn-import-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Saves a 24-bit gradient of w × h pixels under `name` and returns its path.
    std::string picture(const char* name, int w, int h)
    {
        std::string path = (dir / name).string();
        EXPECT_TRUE(SavePicture(path, Gradient(24, w, h).get()));
        return path;
    }
    // Reads the text of the label that has the given numeric control id.
    QString text(CPreviewFileDialog& d, int id) { return FindControlAs<QLabel>(&d, id)->text(); }

    std::filesystem::path dir;
};

// The picture is decoded off the user-interface thread, so the test waits until the shown request
// number catches up with the last one asked for. The expected values show that labels 1032, 1033
// and 1044 hold the width, the height and the size text.
TEST_F(ImportDialogTest, PreviewShowsThePictureAndItsNumbers)
{
    std::string big = picture("big.bmp", 640, 480);
    CPreviewFileDialog dialog(nullptr, "Import", "Pictures (*.bmp)");
    ASSERT_TRUE(FindControl(&dialog, 1060)) << "template 146 sits in the dialog";
    EXPECT_EQ(dialog.previewArea().size(), QSize(200, 200));
    dialog.updatePreview(QString::fromStdString(big));
    ASSERT_TRUE(waitFor([&] { return dialog.shownRequest() == dialog.lastRequest(); }));
    ASSERT_TRUE(dialog.picture());
    EXPECT_EQ(text(dialog, 1032), "640");
    EXPECT_EQ(text(dialog, 1033), "480");
    EXPECT_EQ(text(dialog, 1044), PreviewSizeText(std::filesystem::file_size(big)));

    // A file that is no picture leaves the area black and the numbers as they were.
    std::string junk = (dir / "junk.bmp").string();
    WriteAll(junk, std::vector<uint8_t>(3000, 'x'));
    dialog.updatePreview(QString::fromStdString(junk));
    ASSERT_TRUE(waitFor([&] { return dialog.shownRequest() == dialog.lastRequest(); }));
    EXPECT_FALSE(dialog.picture());
    EXPECT_EQ(text(dialog, 1032), "640");
}

// A large first picture keeps the worker busy while a second request is made. Only the newest
// request's picture is shown, so previewShown fires once, with request number 2.
TEST_F(ImportDialogTest, TheNewestSelectionWins)
{
    std::string first = picture("first.bmp", 3000, 2000);
    std::string second = picture("second.bmp", 30, 40);
    CPreviewFileDialog dialog(nullptr, "Import", "Pictures (*.bmp)");
    std::vector<int> shown;
    QObject::connect(&dialog, &CPreviewFileDialog::previewShown, [&](int request, bool) { shown.push_back(request); });
    dialog.updatePreview(QString::fromStdString(first));
    QThread::msleep(5);   // the worker is decoding the first picture now
    dialog.updatePreview(QString::fromStdString(second));
    ASSERT_TRUE(waitFor([&] { return dialog.shownRequest() == dialog.lastRequest(); }));
    ASSERT_TRUE(dialog.picture());
    EXPECT_EQ(dialog.picture()->Width(), 30);
    EXPECT_EQ(text(dialog, 1032), "30");
    EXPECT_EQ(shown, std::vector<int>{2}) << "the older picture is never shown";
}

} // namespace

// Only a QApplication is needed here, and it must exist before any dialog is built.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
