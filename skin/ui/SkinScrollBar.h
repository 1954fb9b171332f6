#pragma once
// CSkinScrollBar ("SKScrollBar"): a scroll bar drawn from seven skin pieces after its base
// name ("_FBtnU", "_FBtnD", "_SBtnU", "_SBtnD", "_BK", "_BarU", "_BarD"; base "VScroll" or
// "HScroll" by default). It reports to its owner through scrolled(code, position) with the
// platform's scroll codes: line up 0, line down 1, page up 2, page down 3, thumb position 4,
// thumb track 5, end scroll 8. A held press repeats after 500 ms (timer 2101) every 100 ms
// (timer 2102). User-interface thread only.

#include <QtCore/QBasicTimer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace camlyn {

class SkinResources;

class CSkinScrollBar : public QWidget {
    Q_OBJECT
public:
    enum Code { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4,
                ThumbTrack = 5, EndScroll = 8 };
    static constexpr int kDelayTimerId = 2101, kRepeatTimerId = 2102;

    // style bit 0: vertical.
    CSkinScrollBar(QWidget* parent, const SkinResources& res, int style, QString baseName = {});

    bool isVertical() const { return m_vertical; }
    void setRange(int minimum, int maximum);
    void setPageSize(int page);
    void setPosition(int position);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int pageSize() const { return m_page; }
    int position() const { return m_pos; }

    // Geometry of the parts, in widget pixels.
    QRect firstButtonRect() const;
    QRect secondButtonRect() const;
    QRect trackRect() const;
    QRect thumbRect() const;

signals:
    void scrolled(int code, int position);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void timerEvent(QTimerEvent*) override;

private:
    enum class Part { None, First, Second, PageBefore, PageAfter, Thumb };
    int along(QPoint p) const { return m_vertical ? p.y() : p.x(); }
    int buttonLength(const QImage& img) const;
    double pixelsPerUnit() const;
    int thumbLength() const;
    void repeatPress();
    void drawPiece(QPainter& p, const QImage& img, const QRect& r, bool tile) const;

    bool m_vertical;
    QImage m_first[2], m_second[2], m_track, m_bar[2];
    int m_min = 0, m_max = 100, m_page = 10, m_pos = 0;
    Part m_held = Part::None;
    int m_grabOffset = 0;
    QBasicTimer m_delayTimer;  // 2101
    QBasicTimer m_repeatTimer; // 2102
};

} // namespace camlyn
