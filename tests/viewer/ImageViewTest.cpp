// The image view and the adjustment dialogs as a user drives them, under Qt's offscreen
// platform with the program folder's resource library.

#include "base/ui/ResourceLibrary.h"
#include "imaging/qt/DibImageQt.h"
#include "viewer/history/OpenPictureList.h"
#include "viewer/ui/AdjustDialogs.h"
#include "viewer/ui/CamlynImageView.h"
#include "viewer/ui/SaveAsDialog.h"
#include "viewer/ui/ViewGeometry.h"

#include "../imaging/TestPictures.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <gtest/gtest.h>

using namespace camlyn;
using namespace camlyn::test;

namespace {

class ImageViewTest : public ::testing::Test {
protected:
    // Processing events after show() lets the view take its 400 x 300 size before any geometry is
    // checked.
    void SetUp() override
    {
        view = std::make_unique<CCamlynImageView>(&pictures);
        view->resize(400, 300);
        view->show();
        QApplication::processEvents();
    }

    OpenPicture* Show(int width, int height)
    {
        // Each call adds a picture to the list and resets the view for it; the return value is
        // whichever picture the list now shows.
        pictures.Add(OpenPicture::FromPicture("/pictures/p.bmp", Gradient(32, width, height)));
        view->ResetForPicture();
        return pictures.Shown();
    }

    OpenPictureList pictures;
    std::unique_ptr<CCamlynImageView> view;
};

// Runs `answer` on the next modal dialog, once it is up.
void AnswerNextDialog(std::function<void(QWidget*)> answer)
{
    // A zero-delay timer fires only once the dialog's own event loop is running, so this must be
    // called before the blocking Run call; a failed ASSERT only leaves the lambda.
    QTimer::singleShot(0, [answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
    });
}

} // namespace

TEST(ViewGeometryTest, ZoomSizesMarginsAndFileNames)
{
    // Expected lengths for each zoom level: -2 gives a quarter, 3 gives three times, 0 gives half
    // and -6 gives 12 from 100.
    EXPECT_EQ(ZoomedLength(640, -2), 160);
    EXPECT_EQ(ZoomedLength(480, -2), 120);
    EXPECT_EQ(ZoomedLength(640, 3), 1920);
    EXPECT_EQ(ZoomedLength(100, 0), 50);
    EXPECT_EQ(ZoomedLength(100, -6), 12);
    EXPECT_EQ(ViewMargin(401, 400), 0);
    // The margin is half of the spare space, rounded down: 10 spare gives 5 and 1 spare gives 0.
    EXPECT_EQ(ViewMargin(410, 400), 5);

    const struct {
        const char* name;
        int filter;
        const char* swapped;
    } names[] = {{"a.jpeg", 3, "a.png"}, {"notes", 3, "notes.png"}, {"a.b.bmp", 1, "a.b.jpg"},
                 {"/x.dir/notes", 2, "/x.dir/notes.bmp"}, {"shot.tiffs", 3, "shot.tiffs.png"}};
    for (const auto& n : names)
        EXPECT_EQ(SwapExtension(n.name, n.filter), n.swapped) << n.name;
    // Matching ignores case, and a name without an extension counts as filter 2.
    EXPECT_EQ(SaveFilterIndex("/a/b.JPEG"), 1);
    EXPECT_EQ(SaveFilterIndex("/a/b.png"), 3);
    EXPECT_EQ(SaveFilterIndex("/a/b.bmp"), 2);
    EXPECT_EQ(SaveFilterIndex("/a/b"), 2);
    EXPECT_EQ(WithPictureExtension("/a/notes", 3), "/a/notes.png");
    // A name that already has a picture extension keeps it, even when it does not match the
    // filter.
    EXPECT_EQ(WithPictureExtension("/a/b.jpg", 3), "/a/b.jpg");
    EXPECT_EQ(QtFiltersFromResource(ResString(31046)).value(0), "JPEG picture (*.jpg *.jpeg)");
    EXPECT_EQ(QtFiltersFromResource(ResString(31046)).size(), 3);
}

TEST_F(ImageViewTest, ZoomLevelsSizeTheDisplayAndKeepTheCentre)
{
    Show(640, 480);
    view->SetZoom(-2);
    EXPECT_EQ(view->pictureRect().size(), QSize(160, 120));
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "a picture that fits is not scrollable";
    // A fitting picture is centred: ((400 - 160) / 2, (300 - 120) / 2) = (120, 90).
    EXPECT_EQ(view->pictureRect().topLeft(), QPoint((400 - 160) / 2, (300 - 120) / 2));
    view->SetZoom(9);
    view->SetZoom(-7);
    // Levels outside the range leave the level at -2.
    EXPECT_EQ(view->zoomLevel(), -2);

    view->SetZoom(1);
    const QSize client = view->viewport()->size();
    view->horizontalScrollBar()->setValue(100);
    view->verticalScrollBar()->setValue(50);
    // The test treats level 1 as one screen pixel per picture pixel, so the scroll offset plus
    // half the client area is the centre point in picture coordinates.
    const QPointF centre(100 + client.width() / 2.0, 50 + client.height() / 2.0);
    view->SetZoom(3);
    EXPECT_EQ(view->pictureRect().size(), QSize(1920, 1440));
    const QRect r = view->pictureRect();
    // The picture point that was at the client centre is there again.
    EXPECT_NEAR((client.width() / 2.0 - r.left()) / 3.0, centre.x(), 1.0);
    EXPECT_NEAR((client.height() / 2.0 - r.top()) / 3.0, centre.y(), 1.0);
}

TEST_F(ImageViewTest, PasteFloatsSmallPicturesAndMergesLargeOnesAtOnce)
{
    OpenPicture* picture = Show(60, 40);
    QGuiApplication::clipboard()->setImage(DibImageToQImage(*MakePicture(32, 20, 10, [](int, int) {
        return Bgr{0, 0, 255};
    })));
    ASSERT_TRUE(view->PasteFromClipboard());
    EXPECT_TRUE(view->hasOverlay());
    // The overlay starts centred: ((60 - 20) / 2, (40 - 10) / 2) = (20, 15).
    EXPECT_EQ(view->overlayRect(), QRect(20, 15, 20, 10));
    EXPECT_FALSE(picture->IsModified()) << "it floats until placed";
    // Copy with a floating overlay copies the overlay at its rectangle's size.
    ASSERT_TRUE(view->CopySelection());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(20, 10));
    ASSERT_TRUE(view->CommitOverlay());
    // The point (25, 18) lies inside the committed 20 x 10 rectangle at (20, 15).
    EXPECT_EQ(PixelAt(*picture->Current(), 25, 18), (Bgr{0, 0, 255}));
    EXPECT_TRUE(picture->IsModified());

    // Copy without an overlay copies the whole picture.
    ASSERT_TRUE(view->CopySelection());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(60, 40));

    // Larger than the picture: merged at the top-left corner straight away.
    QGuiApplication::clipboard()->setImage(DibImageToQImage(*Gradient(32, 80, 30)));
    ASSERT_TRUE(view->PasteFromClipboard());
    EXPECT_FALSE(view->hasOverlay());
    EXPECT_EQ(picture->Current()->Width(), 80);
    // The canvas grows to the wider paste but keeps the taller original, giving 80 x 40.
    EXPECT_EQ(picture->Current()->Height(), 40);
    // The point (70, 35) lies below the 30-row paste and right of the 60-column original, so it is
    // white fill.
    EXPECT_EQ(PixelAt(*picture->Current(), 70, 35), (Bgr{255, 255, 255}));
}

TEST_F(ImageViewTest, ShowingAnotherPictureDropsTheOverlayAndSelectsItAll)
{
    Show(60, 40);
    QGuiApplication::clipboard()->setImage(QImage(10, 10, QImage::Format_RGB32));
    ASSERT_TRUE(view->PasteFromClipboard());
    // A 10-wide paste centred on 60 columns spans 25 to 35, and the selection follows it.
    EXPECT_EQ(view->GetSelection().right, 35);
    Show(30, 20);
    EXPECT_FALSE(view->hasOverlay());
    // Selection edges are exclusive, so the whole 30 x 20 picture ends at 30 and 20.
    EXPECT_EQ(view->GetSelection().right, 30);
    EXPECT_EQ(view->GetSelection().bottom, 20);
}

TEST_F(ImageViewTest, KeysGoOnToTheirOwnerInsteadOfScrolling)
{
    Show(2000, 2000);
    std::vector<int> keys;
    view->onKey = [&](QKeyEvent* event) { keys.push_back(event->key()); };
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &right);
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_Right});
    // At 2000 x 2000 the view could scroll, so an unchanged scroll value shows the key was not
    // used for scrolling.
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
}

TEST(PreviewSourceTest, SizesOfThePreviewCopies)
{
    const struct {
        int w, h;
        QSize thumb, large;
    } rows[] = {{4000, 3000, {100, 75}, {1600, 1200}},
                {2000, 1000, {100, 50}, {2000, 1000}},
                {300, 600, {50, 100}, {300, 600}},
                {1000, 5, {100, 1}, {1000, 5}}};
    for (const auto& r : rows) {
        CDibImage picture(24, r.w, r.h);
        auto thumb = ThumbnailPreviewSource(picture);
        auto large = LargePreviewSource(picture);
        // Thumbnails fit within 100 pixels and keep the aspect ratio, and a very flat picture
        // still keeps one row; in this table only the 4000 x 3000 picture is reduced for the large
        // copy.
        ASSERT_TRUE(thumb && large);
        EXPECT_EQ(QSize(thumb->Width(), thumb->Height()), r.thumb) << r.w << "x" << r.h;
        EXPECT_EQ(QSize(large->Width(), large->Height()), r.large) << r.w << "x" << r.h;
    }
}

TEST(ResizeDialogTest, RulesAndMessages)
{
    EXPECT_EQ(ProportionalSide(50, 400), 200);
    EXPECT_EQ(ProportionalSide(50, 300), 150);
    EXPECT_FALSE(CheckResize(true, 50, 0, 0, 400, 300));
    auto refused = CheckResize(true, 4000, 0, 0, 400, 300);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->messageId, 31030);
    // The refused percentage comes with the allowed range 1 to 3750; 3750 % of 400 is 15000, the
    // same figure as the width cap.
    EXPECT_EQ(refused->args, (std::vector<std::string>{"1", "3750"}));
    refused = CheckResize(false, 100, 15001, 100, 400, 300);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->messageId, 31028);
    EXPECT_EQ(refused->args, std::vector<std::string>{"15000"});
    refused = CheckResize(false, 100, 100, 0, 400, 300);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->messageId, 31039);

    // The dialog itself: 50 % of 400 x 300 asks for 200 x 150.
    AnswerNextDialog([](QWidget* dialog) {
        FindControlAs<QSpinBox>(dialog, 1023)->setValue(50);
        FindControlAs<QPushButton>(dialog, 1)->click();
    });
    // Clicking control 1 accepts the dialog, which returns width, height and percent; clicking
    // control 2 returns nothing, as the colour dialog test shows.
    const auto values = RunResizeDialog(nullptr, 400, 300);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->width, 200);
    EXPECT_EQ(values->height, 150);
    EXPECT_EQ(values->percent, 50);
}

TEST(FilterDialogTest, OkAppliesExactlyWhatThePreviewShowed)
{
    auto picture = OpenPicture::FromPicture("/pictures/f.bmp", Gradient(32, 64, 48));
    // A 64 x 48 picture is not reduced by LargePreviewSource, so the preview and the picture have
    // the same size and can be compared byte for byte.
    auto source = LargePreviewSource(*picture->Current());
    AnswerNextDialog([](QWidget* dialog) {
        FindControlAs<QSpinBox>(dialog, 1042)->setValue(120);
        FindControlAs<QSpinBox>(dialog, 1041)->setValue(-20);
        FindControlAs<QSpinBox>(dialog, 1045)->setValue(30);
        FindControlAs<QPushButton>(dialog, 1)->click();
    });
    const auto values = RunFilterDialog(nullptr, *source);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->hue, 120);
    // Contrast is never touched in the dialog, so it keeps its neutral starting value of 50.
    EXPECT_EQ(values->contrast, 50);
    ASSERT_TRUE(ApplyFilterEdits(*picture, *values));
    auto preview = ApplyFilter(*source, *values);
    EXPECT_TRUE(SameBytes(*picture->Current(), *preview));
    // Three changed values give three steps plus the loaded state.
    EXPECT_EQ(picture->HistoryCount(), 4) << "neutral contrast adds no step";
}

TEST(ColourDialogTest, ContrastStartsUnchangedAndCancelReturnsNothing)
{
    auto source = Gradient(32, 100, 75);
    AnswerNextDialog([](QWidget* dialog) {
        EXPECT_EQ(FindControlAs<QSpinBox>(dialog, 1040)->value(), 50);
        FindControlAs<QPushButton>(dialog, 2)->click();
    });
    EXPECT_FALSE(RunColourDialog(nullptr, ColourAdjustment::Contrast, *source));
    AnswerNextDialog([](QWidget* dialog) {
        FindControlAs<QSpinBox>(dialog, 1040)->setValue(-40);
        FindControlAs<QPushButton>(dialog, 1)->click();
    });
    EXPECT_EQ(RunColourDialog(nullptr, ColourAdjustment::Brightness, *source), -40);
}

TEST(CropDialogTest, BoxesCountThePicturesPixelsOverAScaledCopy)
{
    CDibImage picture(24, 4000, 3000);
    auto source = LargePreviewSource(picture);
    AnswerNextDialog([](QWidget* dialog) {
        auto* right = FindControlAs<QSpinBox>(dialog, 1034);
        // The boxes count pixels of the 4000 x 3000 picture even though the dialog shows the
        // reduced copy; the right box starts at the right edge of the rectangle passed in.
        EXPECT_EQ(right->maximum(), 4000);
        EXPECT_EQ(right->value(), 3000);
        FindControlAs<QSpinBox>(dialog, 1033)->setValue(2999);
        FindControlAs<QPushButton>(dialog, 1)->click();
    });
    const auto rect = RunCropDialog(nullptr, *source, 4000, 3000, {100, 200, 3000, 2500});
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->left, 100);
    EXPECT_EQ(rect->top, 200);
    EXPECT_EQ(rect->right, 3000);
    EXPECT_EQ(rect->bottom, 2999);
}

int main(int argc, char** argv)
{
    // The application must exist before any widget or clipboard is used; the resource library
    // supplies the strings and dialogs, so the run ends with exit code 1 if it cannot be loaded.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!LoadResourceLibrary()) {
        std::fprintf(stderr, "the resource library is missing from the program folder\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
