// The Qt bridge: views without copies, conversion from QImage, drawing.

#include "imaging/qt/DibImageQt.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

namespace camlyn {
namespace {

using namespace test;

// A 4 x 2 picture: top row red, bottom row blue.
std::unique_ptr<CDibImage> TopRedBottomBlue()
{
    // Bgr order: {0, 0, 255} is red and {255, 0, 0} is blue, with y counted from the top.
    return MakePicture(32, 4, 2, [](int, int y) { return y == 0 ? Bgr{0, 0, 255} : Bgr{255, 0, 0}; });
}

QImage Canvas(int w, int h)
{
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    return canvas;
}

TEST(DibImageQtTest, ViewSharesTheBufferAndConversionIsUpright)
{
    auto pic = TopRedBottomBlue();
    // A view points at the DIB's own buffer and stride. It is stored bottom-up, so only the
    // converted image below is compared by position.
    const QImage view = DibImageView(*pic);
    EXPECT_EQ(view.constBits(), pic->GetBits());
    EXPECT_EQ(view.bytesPerLine(), pic->RowBytes());
    const QImage upright = DibImageToQImage(*pic);
    EXPECT_EQ(upright.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(upright.pixel(3, 1), qRgb(0, 0, 255));

    // The alpha values 40 and 255 both end up as a zero fourth byte. Qt's red 1 / blue 3 arrive as
    // Bgr{3, 2, 1}.
    QImage source(3, 2, QImage::Format_ARGB32);
    source.fill(qRgba(10, 20, 30, 40));
    source.setPixel(0, 0, qRgba(1, 2, 3, 255));
    auto back = DibImageFromQImage(source);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->BitsPerPixel(), 32);
    EXPECT_EQ(PixelAt(*back, 0, 0), (Bgr{3, 2, 1}));
    for (size_t i = 3; i < back->ImageBytes(); i += 4)
        EXPECT_EQ(back->GetBits()[i], 0);
    EXPECT_EQ(DibImageFromQImage(QImage()), nullptr);
}

TEST(DibImageQtTest, DrawsWholeClippedAndBlended)
{
    auto pic = TopRedBottomBlue();
    QImage canvas = Canvas(8, 4);
    {
        QPainter painter(&canvas);
        // The 4 x 2 picture is stretched onto 8 x 4. A target of width zero draws nothing and
        // returns false.
        EXPECT_TRUE(Draw(*pic, painter, QRect(0, 0, 8, 4), nullptr));
        EXPECT_FALSE(Draw(*pic, painter, QRect(0, 0, 0, 4), nullptr));
    }
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(7, 1), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(7, 3), qRgb(0, 0, 255));

    // Only the clip's part is drawn: the lower left quarter shows blue, the rest stays black.
    QImage clipped = Canvas(8, 4);
    {
        QPainter painter(&clipped);
        // The clip is in canvas coordinates: row 2, columns 0 to 2. Row 2 is in the picture's blue
        // half.
        const QRect clip(0, 2, 3, 1);
        EXPECT_TRUE(Draw(*pic, painter, QRect(0, 0, 8, 4), &clip));
    }
    EXPECT_EQ(clipped.pixel(0, 2), qRgb(0, 0, 255));
    EXPECT_EQ(clipped.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(clipped.pixel(7, 0), qRgb(0, 0, 0));
    EXPECT_EQ(clipped.pixel(7, 3), qRgb(0, 0, 0));

    QImage blended = Canvas(4, 2);
    {
        QPainter painter(&blended);
        // Blending at level 128 over black gives about half of each channel, within 2.
        EXPECT_TRUE(Draw(*pic, painter, QRect(0, 0, 4, 2), nullptr, DrawMode::Blended, 128));
    }
    EXPECT_NEAR(qRed(blended.pixel(0, 0)), 128, 2);
    EXPECT_NEAR(qBlue(blended.pixel(0, 1)), 128, 2);
}

} // namespace
} // namespace camlyn

int main(int argc, char** argv)
{
    // Created before the tests run, so QImage and QPainter work with a Qt GUI application present
    // for the whole run.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
