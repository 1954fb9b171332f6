#pragma once
// CProjectPlayBack: the slide-show window. It covers the primary screen, shows the pictures
// of a PlaybackSequence for the chosen interval each, and changes between them with a
// transition of four seconds. The transition draws one frame per turn of the event loop:
// keys, clicks and window-system events keep arriving, and every frame is really shown.
//
// The screen size is fixed when the show starts (all pictures are prepared at it); a change
// of the screen closes the show. Parentless window, deleted when closed; UI thread.

#include "project/playback/PlaybackSequence.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <memory>

class QScreen;

namespace camlyn {

class ITransitionEffect;

inline constexpr int kTransitionMs = 4000;

class CProjectPlayBack : public QWidget {
    Q_OBJECT
public:
    // `show` must have started (its current picture is the first one shown) and be prepared
    // at ScreenPixelSize(screen).
    CProjectPlayBack(std::unique_ptr<PlaybackSequence> show, int intervalSeconds, QScreen* screen);
    ~CProjectPlayBack() override;

    // The screen's size in device pixels.
    static QSize ScreenPixelSize(const QScreen* screen);

    bool inTransition() const { return m_effect != nullptr; }
    const PlaybackSequence& sequence() const { return *m_show; }
    // The frame on screen now (device pixels).
    const QImage& frame() const { return m_frame; }
    // For tests: the effect of the next transition instead of a random one (-1: random).
    void setNextEffect(int index) { m_forcedEffect = index; }

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onInterval();
    void startTransition();
    void transitionFrame();
    void finishTransition();
    void abortTransition();
    void stepForward();
    void stepBack();
    void showCurrent();
    void restartInterval();
    void schedulePrepare();

    std::unique_ptr<PlaybackSequence> m_show;
    QImage m_frame;
    QTimer m_interval;          // timer 100: the time each picture stays
    QTimer m_frameTimer;        // one transition frame per event-loop turn
    std::unique_ptr<ITransitionEffect> m_effect;
    QElapsedTimer m_transitionClock;
    int m_forcedEffect = -1;
    bool m_prepareQueued = false;
    bool m_closing = false;
};

} // namespace camlyn
