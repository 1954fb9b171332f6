// The slide-show window on Qt's offscreen platform: a transition really runs between two
// different pictures, Esc in the middle of it closes the show and brings the controller
// back, a single picture closes without a transition, and keys step without one.

#include "project/ui/ProjectPlayBack.h"

#include "../capture/WidgetTestSupport.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>

#include <gtest/gtest.h>

namespace camlyn {
namespace {

// Picture i is a solid colour with blue byte 40 + 100 * i.
std::unique_ptr<PlaybackSequence> Show(int count, bool loop)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = CProjectPlayBack::ScreenPixelSize(screen);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(std::to_string(i));
    auto show = std::make_unique<PlaybackSequence>(names, size.width(), size.height(), [](const std::string& name) {
        auto pic = std::make_unique<CDibImage>(32, 64, 48);
        const uint8_t blue = uint8_t(40 + 100 * std::stoi(name));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                pic->Row(y)[x * 4] = blue;
        return pic;
    });
    show->setLoop(loop);
    EXPECT_TRUE(show->Start());
    return show;
}

int BlueInTheMiddle(const CProjectPlayBack& window)
{
    const QImage& f = window.frame();
    return qBlue(f.pixel(f.width() / 2, f.height() / 2));
}

void Press(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

TEST(PlaybackWindowTest, EscDuringATransitionClosesAndTheControllerComesBack)
{
    test::App();
    QWidget controller;
    QPointer<CProjectPlayBack> window = new CProjectPlayBack(Show(2, false), 1, QGuiApplication::primaryScreen());
    QObject::connect(window, &CProjectPlayBack::closed, &controller, [&controller] { controller.show(); });
    window->setNextEffect(0);   // cross-fade: a middle frame is neither picture
    window->show();
    EXPECT_EQ(window->windowTitle(), "CamlynPlayBack");
    EXPECT_EQ(window->frame().size(), CProjectPlayBack::ScreenPixelSize(QGuiApplication::primaryScreen()));
    EXPECT_EQ(BlueInTheMiddle(*window), 40);
    ASSERT_TRUE(test::WaitFor([&] { return window->inTransition(); }, 4000));
    ASSERT_TRUE(test::WaitFor([&] { return BlueInTheMiddle(*window) > 45 && BlueInTheMiddle(*window) < 135; }, 4000));
    Press(window, Qt::Key_Escape);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(test::WaitFor([&] { return window.isNull(); }, 2000));
}

TEST(PlaybackWindowTest, OnePictureWithoutLoopClosesWithoutATransition)
{
    test::App();
    QPointer<CProjectPlayBack> window = new CProjectPlayBack(Show(1, false), 1, QGuiApplication::primaryScreen());
    bool closed = false, sawTransition = false;
    QObject::connect(window, &CProjectPlayBack::closed, [&closed] { closed = true; });
    window->show();
    EXPECT_TRUE(test::WaitFor([&] {
        sawTransition = sawTransition || (window && window->inTransition());
        return closed;
    }, 4000));
    EXPECT_FALSE(sawTransition);
}

TEST(PlaybackWindowTest, KeysStepWithoutATransition)
{
    test::App();
    QPointer<CProjectPlayBack> window = new CProjectPlayBack(Show(3, false), 30, QGuiApplication::primaryScreen());
    window->show();
    Press(window, Qt::Key_Right);
    EXPECT_FALSE(window->inTransition());
    EXPECT_EQ(BlueInTheMiddle(*window), 140);
    Press(window, Qt::Key_PageDown);
    EXPECT_EQ(BlueInTheMiddle(*window), 240);
    Press(window, Qt::Key_Up);
    EXPECT_EQ(BlueInTheMiddle(*window), 140);
    Press(window, Qt::Key_Down);
    Press(window, Qt::Key_Return);   // past the last picture without loop: the show ends
    EXPECT_TRUE(test::WaitFor([&] { return window.isNull(); }, 2000));
}

} // namespace
} // namespace camlyn
