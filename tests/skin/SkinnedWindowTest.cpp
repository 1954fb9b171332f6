/*
 * Drives CSkinnedWindow and its skin widgets with synthetic Qt events. SkinFixture writes four
 * one-colour 100 x 60 group bitmaps and a shaped "RoundU.bmp" to a temporary folder, builds the
 * group "Test" in memory, and attach binds three table rows. A click reaches onSkinCommand through
 * the event loop, so tests call processEvents before reading RecordingWindow::commands. Separate
 * tests cover CSkinScrollBar's notifications and BCMenu's items and look.
 */
#include "skin/ui/BCMenu.h"
#include "skin/ui/SkinButton.h"
#include "skin/ui/SkinScrollBar.h"
#include "skin/ui/SkinSlider.h"
#include "skin/ui/SkinnedWindow.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <gtest/gtest.h>

using namespace camlyn;

namespace {

// One QApplication is shared by every test. It is created on the first call and never deleted.
// argc and argv are static because QApplication keeps references to them for its lifetime.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "skin_ui_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

class RecordingWindow : public CSkinnedWindow {
public:
    std::vector<int> commands;
    // Stores each command id instead of acting on it, so tests can check which commands arrived
    // and in what order.
    void onSkinCommand(int id) override { commands.push_back(id); }
};

// A 100 x 60 group "Test": each state bitmap one colour, a push button, a shaped button
// with magenta corners, a static text, a right-anchored and a stretched control.
class SkinFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<SkinDescription> skin = std::make_shared<SkinDescription>();
    // One fill colour per state bitmap, in the file suffix order used in SetUp. The tests read
    // them back through the kStateNormal, kStateHover, kStatePressed and kStateDisabled constants.
    const QRgb stateColour[4] = {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040};

    void SetUp() override
    {
        app();
        ASSERT_TRUE(dir.isValid());
        // test_1.bmp is required: MissingBackgroundLeavesTheWindowPlain deletes it and expects
        // attach to fail.
        const char* suffix[4] = {"_1", "_1_2", "_1_3", "_1_4"};
        for (int s = 0; s < 4; ++s) {
            QImage img(100, 60, QImage::Format_RGB32);
            img.fill(stateColour[s]);
            ASSERT_TRUE(img.save(dir.filePath(QString("test%1.bmp").arg(suffix[s])), "BMP"));
        }
        QImage round(10, 10, QImage::Format_RGB32);
        round.fill(0xFF00AA00);
        // Round gets a single 10 x 10 green image with a magenta top-left pixel. The shaped-button
        // test expects that pixel outside the mask and a stateMask of 1.
        round.setPixel(0, 0, kSkinTransparent);
        ASSERT_TRUE(round.save(dir.filePath("RoundU.bmp"), "BMP"));

        SkinGroup g;
        g.name = "Test";
        // Rects are given as left, top, right, bottom, so {10, 10, 30, 30} becomes QRect(10, 10,
        // 20, 20). v holds the anchor and w the stretch flags.
        auto add = [&](int type, const char* name, SkinRect r, int anchor = 0, int stretch = 0) {
            SkinControlTemplate t;
            t.type = type;
            t.name = name;
            t.rect = r;
            t.v = anchor;
            t.w = stretch;
            g.controls.push_back(t);
        };
        add(2, "Go", {10, 10, 30, 30});
        add(6, "Round", {40, 10, 50, 20});
        add(4, "Status", {0, 40, 50, 60});
        add(2, "Corner", {80, 0, 100, 20}, kAnchorRightTop);
        add(5, "Area", {10, 30, 90, 50}, kAnchorNone, kStretchWidth | kStretchHeight);
        add(3, "Knob", {60, 20, 80, 40});
        // Knob is a rotary slider of kind 17 running from 180 to 0 degrees, which the pointer test
        // relies on.
        g.controls.back().sliderKind = 17;
        g.controls.back().beginAngle = 180;
        g.controls.back().endAngle = 0;
        skin->groups().push_back(g);
        skin->setFolder(dir.path().toStdString());
    }

    bool attach(RecordingWindow& w)
    {
        // "GO" and "round" differ in case from the skin names, so binding must ignore case.
        // "Missing" has no control and attach still has to succeed.
        static const SkinButtonBinding table[] = {
            {"GO", 500, 7}, {"round", 501, 0}, {"Missing", 502, 0},
        };
        // Only tip id 7 has text. Go's tool tip becomes "Go now", the part after the last line
        // feed.
        w.setTipLookup([](int id) { return id == 7 ? QString("Long help\nGo now") : QString(); });
        return w.attach(skin, "Test", table);
    }
};

// Sends a press and then a release at the same point. sendEvent delivers both at once rather than
// queueing them.
void click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST_F(SkinFixture, AttachBuildsControlsAndBindsTheTable)
{
    RecordingWindow w;
    ASSERT_TRUE(attach(w));
    // The window takes the group bitmap's 100 x 60 size and has no frame.
    EXPECT_EQ(w.size(), QSize(100, 60));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);

    auto* go = w.findControlAs<CSkinButton>("go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->commandId(), 500);
    EXPECT_EQ(go->toolTip(), "Go now");
    EXPECT_EQ(w.controlRect("GO"), QRect(10, 10, 20, 20));
    EXPECT_EQ(w.findControl("nothing"), nullptr);
    EXPECT_TRUE(w.findControl("Status")->testAttribute(Qt::WA_TransparentForMouseEvents))
        << "text controls leave the mouse to the window";

    // States are the control's cut-outs of the four group bitmaps.
    EXPECT_EQ(go->currentImage().pixel(0, 0), stateColour[kStateNormal]);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(go, &enter);
    EXPECT_EQ(go->currentImage().pixel(0, 0), stateColour[kStateHover]);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(go, &press);
    EXPECT_TRUE(go->isPushed());
    EXPECT_EQ(go->currentImage().pixel(0, 0), stateColour[kStatePressed]);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(go, &release);
    EXPECT_FALSE(go->isPushed());
    go->setEnabled(false);
    EXPECT_EQ(go->currentImage().pixel(0, 0), stateColour[kStateDisabled]);
    // 15 has all four bits set, one for each state bitmap Go was cut from. Round has only bit 1.
    EXPECT_EQ(go->stateMask(), 15u);

    // The click arrives through the event loop, not from inside the button's handler.
    EXPECT_TRUE(w.commands.empty());
    // The press and release above queued command 500, which is delivered only once the event loop
    // runs.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.commands, std::vector<int>{500});
    click(go, QPoint(5, 5)); // disabled: nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(w.commands.size(), 1u);
}

TEST_F(SkinFixture, ShapedButtonFollowsMagenta)
{
    RecordingWindow w;
    ASSERT_TRUE(attach(w));
    auto* round = w.findControlAs<CSkinButton>("Round");
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->stateMask(), 1u);
    EXPECT_FALSE(round->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(round->mask().contains(QPoint(1, 0)));
    EXPECT_TRUE(round->mask().contains(QPoint(9, 9)));
    click(round, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.commands, std::vector<int>{501});
}

TEST_F(SkinFixture, AnchorsAndStretching)
{
    RecordingWindow w;
    ASSERT_TRUE(attach(w));
    // The window grows by 50 x 30. Corner, anchored right-top, moves from x 80 to 130. Area
    // stretches from 80 x 20 to 130 x 50. Go, with no anchor, stays put.
    w.layoutForSize(QSize(150, 90));
    EXPECT_EQ(w.controlRect("Corner"), QRect(130, 0, 20, 20));
    EXPECT_EQ(w.controlRect("Area"), QRect(10, 30, 130, 50));
    EXPECT_EQ(w.controlRect("Go"), QRect(10, 10, 20, 20));
    w.show();
    w.resize(100, 60); // a resize lays out by itself
    QCoreApplication::processEvents();
    EXPECT_EQ(w.controlRect("Corner"), QRect(80, 0, 20, 20));
    // The smallest size is the bitmap's own 100 x 60.
    EXPECT_EQ(w.minimumSkinSize(), QSize(100, 60));
}

TEST_F(SkinFixture, StatusTextAndHighlight)
{
    RecordingWindow w;
    ASSERT_TRUE(attach(w));
    // Lookup by a lower-case name still finds "Status".
    CSkinControl* status = w.findControl("status");
    status->setText("200%");
    status->setHighlighted(true);
    EXPECT_EQ(status->text(), "200%");
    EXPECT_TRUE(status->isHighlighted());
    status->hide();
    EXPECT_FALSE(status->isShown());
}

TEST_F(SkinFixture, RotarySliderPositionsFromThePointer)
{
    RecordingWindow w;
    ASSERT_TRUE(attach(w));
    auto* knob = w.findControlAs<CSkinSlider>("Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(knob->isRotary());
    // The knob is 20 x 20 with its centre at (10, 10). The left edge is 180 degrees and gives 0,
    // the top is 90 and gives 50, and the right is 0 and gives 100.
    EXPECT_EQ(knob->valueAt(QPoint(0, 10)), 0);   // 180 degrees
    EXPECT_EQ(knob->valueAt(QPoint(10, 0)), 50);  // 90 degrees
    EXPECT_EQ(knob->valueAt(QPoint(20, 10)), 100);

    std::vector<int> notes;
    QObject::connect(knob, &CSkinSlider::notify, [&](int l) { notes.push_back(l); });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 0), QPointF(10, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(knob, &press);
    knob->setPosition(70); // ignored while held
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 10), QPointF(20, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(knob, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 10), QPointF(20, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(knob, &release);
    // The press outside the thumb moves one page towards the pointer.
    EXPECT_EQ(notes, (std::vector<int>{10, 100, 100 + 65536}));
    // Positions above the range's top are clamped to 100.
    knob->setPosition(101);
    EXPECT_EQ(knob->position(), 100);
}

TEST_F(SkinFixture, MissingBackgroundLeavesTheWindowPlain)
{
    // Without the normal-state bitmap, attach fails and creates no controls.
    QFile::remove(dir.filePath("test_1.bmp"));
    RecordingWindow w;
    EXPECT_FALSE(attach(w));
    EXPECT_EQ(w.findControl("Go"), nullptr);
}

TEST(SkinScrollBar, NotificationsAndThumbDrag)
{
    app();
    SkinResources none;
    CSkinScrollBar bar(nullptr, none, 0); // horizontal, no pieces: square buttons
    bar.resize(120, 20);
    // The range is 0 to 9 with a page of 2, so the highest position the thumb can reach is 8.
    bar.setRange(0, 9);
    bar.setPageSize(2);
    std::vector<std::pair<int, int>> seen;
    QObject::connect(&bar, &CSkinScrollBar::scrolled, [&](int code, int pos) { seen.emplace_back(code, pos); });

    click(&bar, QPoint(5, 10)); // first arrow at the minimum: no line-up
    click(&bar, QPoint(115, 10));
    // The first arrow at the minimum only reports code 8. The second arrow reports code 1 and then
    // 8, each with position 0.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{8, 0}, {1, 0}, {8, 0}}));

    seen.clear();
    const QRect thumb = bar.thumbRect();
    QMouseEvent press(QEvent::MouseButtonPress, thumb.center(), thumb.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 10), QPointF(400, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // x = 400 is far past the bar's 120 px, so the thumb stops at 9 - 2 + 1 = 8. The move, release
    // and end then report codes 5, 4 and 8.
    QApplication::sendEvent(&bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(400, 10), QPointF(400, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &release);
    // Clamped to maximum - page + 1.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{5, 8}, {4, 8}, {8, 8}}));
}

TEST(BCMenu, ItemsCarryCommandIds)
{
    app();
    BCMenu menu;
    // Each entry gives an id, text, a separator flag and children. "More" is a submenu holding
    // item 2, so the menu has three top-level actions.
    menu.addResourceItems({{1, "One", false, {}}, {0, {}, true, {}}, {0, "More", false, {{2, "Two", false, {}}}}});
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    int chosen = 0;
    QObject::connect(&menu, &BCMenu::commandChosen, [&](int id) { chosen = id; });
    menu.actions()[0]->trigger();
    EXPECT_EQ(chosen, 1);
    // A new menu takes the desktop's look: plain under the classic style, flat otherwise.
    const bool classic = QApplication::style()->name().compare("windows", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(BCMenu::desktopLook(), classic ? BCMenu::Look::Plain : BCMenu::Look::Flat);
    // A menu created in the test takes the same look that desktopLook reports.
    EXPECT_EQ(menu.look(), BCMenu::desktopLook());
}
