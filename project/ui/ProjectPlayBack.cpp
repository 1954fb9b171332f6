/*
 * Runs the full-screen slide show. The constructor sizes an RGB32 frame to the sequence's blank
 * canvas (or to the screen), copies in the current picture and starts m_interval. Each interval
 * tick makes sure a next picture exists and starts a transition. m_frameTimer then renders one
 * blend per event-loop turn until kTransitionMs has passed, and finishTransition advances the
 * sequence, shows the new picture and restarts the interval. Keys and clicks finish a running
 * transition before they step. closeEvent sets m_closing once, so no interval restart or queued
 * PrepareNext runs after close.
 */
#include "project/ui/ProjectPlayBack.h"

#include "project/effects/TransitionEffect.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>

#include <cstdlib>
#include <cstring>

namespace camlyn {

namespace {

// A bottom-up picture as a plane from its top row.
ConstPixelPlane PlaneOf(const CDibImage& picture)
{
    // Starting at Row(Height() - 1) with a negative stride makes plane row 0 the picture's top
    // line, and each further plane row steps one RowBytes back.
    return {picture.Row(picture.Height() - 1), -ptrdiff_t(picture.RowBytes())};
}

} // namespace

QSize CProjectPlayBack::ScreenPixelSize(const QScreen* screen)
{
    if (!screen)
        return {};
    // geometry() is in device-independent pixels, and the ratio turns it into device pixels: 1280
    // wide at ratio 1.5 gives 1920.
    const qreal ratio = screen->devicePixelRatio();
    return {qRound(screen->geometry().width() * ratio), qRound(screen->geometry().height() * ratio)};
}

CProjectPlayBack::CProjectPlayBack(std::unique_ptr<PlaybackSequence> show, int intervalSeconds, QScreen* screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_show(std::move(show))
{
    setWindowTitle(QStringLiteral("CamlynPlayBack"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);

    // A blank canvas of width 0 means the sequence gives no size, so the screen's size is used.
    const QSize pixels = m_show->blankCanvas().Width() > 0
                             ? QSize(m_show->blankCanvas().Width(), m_show->blankCanvas().Height())
                             : ScreenPixelSize(screen);
    m_frame = QImage(pixels, QImage::Format_RGB32);
    m_frame.fill(Qt::black);
    if (screen) {
        // With this ratio, drawImage at (0,0) covers the widget in logical pixels while keeping
        // one frame pixel per device pixel.
        m_frame.setDevicePixelRatio(screen->devicePixelRatio());
        setScreen(screen);
        setGeometry(screen->geometry());
        // Every picture was prepared at the size of this screen: a new size ends the show.
        connect(screen, &QScreen::geometryChanged, this, &QWidget::close);
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &QWidget::close);
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this, screen](QScreen* gone) {
            if (gone == screen)
                close();
        });
    }

    // Intervals under one second become one second; 5 seconds gives 5000 ms.
    m_interval.setInterval(std::max(1, intervalSeconds) * 1000);
    connect(&m_interval, &QTimer::timeout, this, &CProjectPlayBack::onInterval);
    // A zero interval fires on each pass of the event loop, after pending events.
    m_frameTimer.setInterval(0);
    connect(&m_frameTimer, &QTimer::timeout, this, &CProjectPlayBack::transitionFrame);
    // The first picture is copied in before the interval starts; the paint itself waits for the
    // event loop.
    showCurrent();
    m_interval.start();
}

CProjectPlayBack::~CProjectPlayBack() = default;

void CProjectPlayBack::showCurrent()
{
    const CDibImage* current = m_show->current();
    // A picture whose size differs from the frame is not copied, and the previous frame stays on
    // screen.
    if (!current || current->Width() != m_frame.width() || current->Height() != m_frame.height())
        return;
    const ConstPixelPlane plane = PlaneOf(*current);
    for (int y = 0; y < m_frame.height(); ++y)
        std::memcpy(m_frame.scanLine(y), plane.row(y), size_t(m_frame.width()) * 4);
    update();
}

void CProjectPlayBack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_frame);
    // Preparation is requested only while no transition is running.
    if (!m_effect)
        schedulePrepare();
}

// The next picture is decoded after the current one is on screen, never inside the paint.
void CProjectPlayBack::schedulePrepare()
{
    // Nothing is queued when a request is already pending or the next picture is ready.
    if (m_prepareQueued || m_show->next())
        return;
    m_prepareQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_prepareQueued = false;
            // The queued call can arrive after close; m_closing stops it from decoding then.
            if (!m_closing)
                m_show->PrepareNext();
        },
        Qt::QueuedConnection);
}

void CProjectPlayBack::restartInterval()
{
    if (!m_closing)
        m_interval.start();
}

void CProjectPlayBack::onInterval()
{
    // This is called here as well, in case no paint has scheduled it; if there is still no next
    // picture, the show ends.
    m_show->PrepareNext();
    if (!m_show->next()) {
        close();
        return;
    }
    startTransition();
}

void CProjectPlayBack::startTransition()
{
    // A forced index takes precedence; otherwise rand() picks from 0 to kTransitionEffectCount -
    // 1.
    const int index = m_forcedEffect >= 0 ? m_forcedEffect : std::rand() % kTransitionEffectCount;
    m_effect = CreateTransitionEffect(index);
    const CDibImage* from = m_show->current();
    const CDibImage* to = m_show->next();
    const bool fits = from && to && from->Width() == m_frame.width() && from->Height() == m_frame.height() &&
                      to->Width() == from->Width() && to->Height() == from->Height();
    // With no effect, or with pictures that don't match the frame, the sequence advances at once.
    if (!m_effect || !fits) {
        // No effect: a plain cut.
        m_effect.reset();
        finishTransition();
        return;
    }
    // The picture's time is paused here and restarted by finishTransition, so each interval counts
    // from when the new picture is fully shown.
    m_interval.stop();
    m_transitionClock.start();
    // The first frame is drawn at once, before the timer's first tick.
    transitionFrame();
    m_frameTimer.start();
}

void CProjectPlayBack::transitionFrame()
{
    if (!m_effect)
        return;
    const qint64 elapsed = m_transitionClock.elapsed();
    // Once 4000 ms have passed, the blend stops and the next picture is shown whole rather than as
    // one more frame.
    if (elapsed >= kTransitionMs) {
        finishTransition();
        return;
    }
    // Progress runs from 0 to 1: 1000 ms elapsed gives 0.25.
    m_effect->Render(PlaneOf(*m_show->current()), PlaneOf(*m_show->next()), m_frame.width(), m_frame.height(),
                     double(elapsed) / kTransitionMs, PixelPlane{m_frame.bits(), m_frame.bytesPerLine()});
    // repaint paints immediately instead of merging with later updates, so each rendered frame
    // reaches the screen.
    repaint();
}

void CProjectPlayBack::finishTransition()
{
    m_frameTimer.stop();
    m_effect.reset();
    // With no picture after the current one, the show closes.
    if (!m_show->Advance()) {
        close();
        return;
    }
    showCurrent();
    restartInterval();
}

void CProjectPlayBack::abortTransition()
{
    m_frameTimer.stop();
    // Unlike finishTransition, this does not advance the sequence.
    m_effect.reset();
}

void CProjectPlayBack::stepForward()
{
    if (!m_show->Advance()) {
        close();
        return;
    }
    showCurrent();
}

void CProjectPlayBack::stepBack()
{
    m_show->StepBack();
    showCurrent();
}

void CProjectPlayBack::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        abortTransition();
        m_interval.stop();
        close();
        return;
    }
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_PageDown ||
                         key == Qt::Key_Right || key == Qt::Key_Down;
    const bool back = key == Qt::Key_PageUp || key == Qt::Key_Left || key == Qt::Key_Up;
    if (!forward && !back) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A key during a transition first completes it, then takes its step.
    if (m_effect) {
        finishTransition();
        // Finishing may have reached the end of the show and closed it.
        if (m_closing)
            return;
    }
    forward ? stepForward() : stepBack();
    // The step restarts the full interval for the picture now shown.
    restartInterval();
}

void CProjectPlayBack::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_effect) {
        finishTransition();
        if (m_closing)
            return;
    }
    stepForward();
    restartInterval();
}

void CProjectPlayBack::changeEvent(QEvent* event)
{
    // Another window came to the front: the running transition ends at its last frame.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_effect)
        finishTransition();
    QWidget::changeEvent(event);
}

void CProjectPlayBack::closeEvent(QCloseEvent* event)
{
    // Close can come more than once (Escape, end of show, screen change), so the timers stop and
    // closed is emitted only the first time.
    if (!m_closing) {
        m_closing = true;
        m_interval.stop();
        abortTransition();
        emit closed();
    }
    event->accept();
}

} // namespace camlyn
