// The default skin generated into the program folder's Help/.
#include "skin/ui/SkinnedWindow.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "MainButtonTable.h"

using namespace camlyn;

namespace {

// CAMLYN_PROGRAM_DIR must end with a separator, because "Help/" is joined to it directly.
const QString kHelp = QStringLiteral(CAMLYN_PROGRAM_DIR "Help/");

// The main window's button bindings; every name in it must be a control of the skin.
const std::vector<SkinButtonBinding> kTable = MainButtonBindings();

// Other names the program looks up.
const char* kLookedUp[] = {"Image View", "Span", "Camlyn_1", "Camlyn_Base_Mask"};

// A failed load is reported by the EXPECT, but the description is still returned, so the callers'
// ASSERTs on its groups stop the test.
std::shared_ptr<SkinDescription> loadDefault()
{
    auto skin = std::make_shared<SkinDescription>();
    EXPECT_EQ(LoadProgramSkin(*skin, kHelp.toStdString()), SkinLoadResult::Ok);
    return skin;
}

// Reads the first 30 bytes of a BMP: "BM" at the start, and the bit count as a little-endian
// 16-bit value at byte 28. Gives 0 for a file that can't be opened, is too short or is not a BMP.
int bitsPerPixel(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(30);
    return head.size() == 30 && head.startsWith("BM") ? uchar(head[28]) | uchar(head[29]) << 8 : 0;
}

// Creates one QApplication on first use and keeps it for the whole process. argc and argv are
// static because Qt keeps referring to them while the application exists.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "default_skin_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

} // namespace

TEST(DefaultSkin, PassesItsChecksumAndHoldsEveryControl)
{
    auto skin = loadDefault();
    // The default skin holds exactly one group, named Camlyn.
    ASSERT_EQ(skin->groups().size(), 1u);
    const SkinGroup* g = skin->findGroup("Camlyn");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(std::size(kTable), 43u);
    for (const auto& row : kTable)
        EXPECT_NE(g->findControl(row.name), nullptr) << row.name;
    for (const char* name : kLookedUp)
        EXPECT_NE(g->findControl(name), nullptr) << name;

    const QRect window(0, 0, 800, 600);
    // Every control rectangle must fit inside the 800 x 600 window.
    for (const auto& c : g->controls) {
        const QRect r(c.rect.left, c.rect.top, c.rect.width(), c.rect.height());
        EXPECT_TRUE(window.contains(r)) << c.name;
    }
    // Buttons drawn into the state bitmaps must not overlap, or their cut-outs would mix.
    for (size_t i = 0; i < g->controls.size(); ++i)
        for (size_t j = i + 1; j < g->controls.size(); ++j) {
            const auto& a = g->controls[i];
            const auto& b = g->controls[j];
            if (a.type != 2 || b.type != 2)
                continue;
            const QRect ra(a.rect.left, a.rect.top, a.rect.width(), a.rect.height());
            const QRect rb(b.rect.left, b.rect.top, b.rect.width(), b.rect.height());
            EXPECT_FALSE(ra.intersects(rb)) << a.name << " / " << b.name;
        }
}

TEST(DefaultSkin, EveryBitmapItNamesExists)
{
    app();
    auto skin = loadDefault();
    const SkinGroup* g = skin->findGroup("Camlyn");
    ASSERT_NE(g, nullptr);
    SkinResources res(kHelp);
    QStringList files = {"Camlyn_1.BMP", "Camlyn_1_2.BMP", "Camlyn_1_3.BMP", "Camlyn_1_4.BMP",
                         "Camlyn_Base_Mask.BMP", "Span.BMP", "TBN.BMP"};
    for (const auto& c : g->controls) {
        const QString name = QString::fromStdString(c.name);
        // Each control of type 6 needs four bitmaps: its name followed by U, D, H and X.
        if (c.type == 6)
            for (const char* s : {"U.bmp", "D.bmp", "H.bmp", "X.bmp"})
                files << name + s;
    }
    for (const QString& f : files) {
        const QString path = res.path(f);
        ASSERT_FALSE(path.isEmpty()) << f.toStdString();
        // Every bitmap must be a 24-bit BMP, judged from its header.
        EXPECT_EQ(bitsPerPixel(path), 24) << f.toStdString();
        EXPECT_FALSE(res.file(f).isNull()) << f.toStdString();
    }
    EXPECT_EQ(res.bitmap("Camlyn_1").size(), QSize(800, 600));
    EXPECT_EQ(res.bitmap("TBN").size(), QSize(86, 66));

    for (const char* cur : {"Hand.cur", "Hand_H.cur", "Hand_V.cur", "Shuttle_CW.cur", "Shuttle_CCW.cur"}) {
        QImage img;
        QPoint hot;
        // Each cursor must be 32 x 32 with its hot spot inside.
        ASSERT_TRUE(LoadCursorFile(res.path(cur), &img, &hot)) << cur;
        EXPECT_EQ(img.size(), QSize(32, 32)) << cur;
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot)) << cur;
    }
}

TEST(DefaultSkin, AttachesWithRoundedShapeAndRoomForTheStoryboard)
{
    app();
    CSkinnedWindow w;
    // Tip texts are "Status N" and "Tip N" on two lines; the Acquire button's tooltip must be the
    // second line for its id.
    w.setTipLookup([](int id) { return QStringLiteral("Status %1\nTip %1").arg(id); });
    ASSERT_TRUE(w.attach(loadDefault(), "Camlyn", kTable));
    for (const auto& row : kTable)
        EXPECT_NE(w.findControl(row.name), nullptr) << row.name;
    EXPECT_EQ(w.findControl("Acquire")->toolTip(), "Tip 33803");

    // The shape leaves both corners out but keeps the centre and the middle of the left edge.
    const QRegion shape = w.shapeForSize(QSize(800, 600));
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(799, 599)));
    EXPECT_TRUE(shape.contains(QPoint(400, 300)));
    EXPECT_TRUE(shape.contains(QPoint(0, 300)));

    const QRect prev = w.controlRect("Previous Image"), next = w.controlRect("Next Image");
    // Each storyboard frame takes 86 plus 11 pixels, the Span bitmap's width. QRect's right() is
    // inclusive, so the subtraction counts the pixels strictly between the two buttons, which must
    // hold at least 7 frames.
    const int frame = 86 + 11;
    EXPECT_GE((next.left() - prev.right() - 1) / frame, 7);
    EXPECT_EQ(w.controlBitmap("Span").width(), 11);
    EXPECT_GT(w.controlRect("Image View").width(), 600);

    // Maximised: the picture area and the storyboard grow, the right-hand buttons follow.
    w.layoutForSize(QSize(1280, 800));
    // Growing from 800 x 600 to 1280 x 800 adds 480 across and 200 down; the - 1 is there because
    // right() is inclusive.
    EXPECT_EQ(w.controlRect("Exit").right(), 748 + 480 + 40 - 1);
    // bottomRight() is inclusive, so adding (1, 1) gives the corner just outside, moved by the
    // same 480 and 200.
    EXPECT_EQ(w.controlRect("Image View").bottomRight() + QPoint(1, 1),
              QPoint(788 + 480, 481 + 200));
    EXPECT_EQ(w.controlRect("Next Image").topLeft(), QPoint(760 + 480, 522 + 200));
}

// Changes one byte of the skin file in a copy and expects the load to fail with KeyFailed.
TEST(DefaultSkin, AnEditedByteStopsTheLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath("Camlyn.jpg");
    ASSERT_TRUE(QFile::copy(kHelp + "Camlyn.jpg", copy));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // + 2 skips "x=", so the 'A' of Acquire becomes 'a'.
    const qsizetype at = bytes.indexOf("x=Acquire") + 2;
    bytes[at] = 'a';
    f.seek(0);
    f.write(bytes);
    f.close();
    SkinDescription d;
    // Loads from the temporary folder, which holds only the edited copy.
    EXPECT_EQ(LoadProgramSkin(d, dir.path().toStdString()), SkinLoadResult::KeyFailed);
}
