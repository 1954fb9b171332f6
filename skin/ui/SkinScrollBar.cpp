/*
 * Lays out and draws a skinned scroll bar and turns mouse input into scroll codes for its owner.
 * All geometry is worked out on each call from the widget size, the button images and the range,
 * page and position. The two button rectangles fix the track, the page's share of the track fixes
 * the thumb length, and the leftover pixels per unit fix the thumb offset. Pressing a button or
 * the track emits one code at once and arms a delay timer that hands over to a repeat timer until
 * release. Only a thumb drag changes the position here; the receiver of button and page codes must
 * call setPosition() itself.
 */
#include "SkinScrollBar.h"

#include "skin/ui/SkinResources.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace camlyn {

// Style bit 0 picks the axis. A missing piece image is painted as a button-coloured fill, so an
// incomplete skin still draws.
CSkinScrollBar::CSkinScrollBar(QWidget* parent, const SkinResources& res, int style, QString base)
    : QWidget(parent), m_vertical(style & 1)
{
    setObjectName(QStringLiteral("SKScrollBar"));
    if (base.isEmpty())
        base = m_vertical ? QStringLiteral("VScroll") : QStringLiteral("HScroll");
    m_first[0] = res.bitmap(base + "_FBtnU");
    m_first[1] = res.bitmap(base + "_FBtnD");
    m_second[0] = res.bitmap(base + "_SBtnU");
    m_second[1] = res.bitmap(base + "_SBtnD");
    m_track = res.bitmap(base + "_BK");
    m_bar[0] = res.bitmap(base + "_BarU");
    m_bar[1] = res.bitmap(base + "_BarD");
}

// An inverted range is ignored entirely; otherwise the position is pulled into the new range, e.g.
// position 150 with range 0..100 becomes 100.
void CSkinScrollBar::setRange(int minimum, int maximum)
{
    if (maximum < minimum)
        return;
    m_min = minimum;
    m_max = maximum;
    m_pos = qBound(m_min, m_pos, m_max);
    update();
}

// Negative page sizes become 0, which thumbLength treats as no page and so gives the thumb its
// minimum length.
void CSkinScrollBar::setPageSize(int page)
{
    m_page = qMax(0, page);
    update();
}

// Out-of-range values are clamped rather than rejected, only a real change repaints, and no signal
// is emitted.
void CSkinScrollBar::setPosition(int position)
{
    position = qBound(m_min, position, m_max);
    if (position != m_pos) {
        m_pos = position;
        update();
    }
}

// Without an image a button is square: it is as long as the bar is thick.
int CSkinScrollBar::buttonLength(const QImage& img) const
{
    const int thickness = m_vertical ? width() : height();
    if (img.isNull())
        return thickness;
    return m_vertical ? img.height() : img.width();
}

QRect CSkinScrollBar::firstButtonRect() const
{
    const int len = buttonLength(m_first[0]);
    return m_vertical ? QRect(0, 0, width(), len) : QRect(0, 0, len, height());
}

QRect CSkinScrollBar::secondButtonRect() const
{
    const int len = buttonLength(m_second[0]);
    return m_vertical ? QRect(0, height() - len, width(), len) : QRect(width() - len, 0, len, height());
}

// The track fills the gap between the buttons; if they overlap the length is clamped to 0, e.g.
// height 30 with two 20 px buttons gives an empty track at y 20.
QRect CSkinScrollBar::trackRect() const
{
    const QRect a = firstButtonRect(), b = secondButtonRect();
    return m_vertical ? QRect(0, a.bottom() + 1, width(), qMax(0, b.top() - a.bottom() - 1))
                      : QRect(a.right() + 1, 0, qMax(0, b.left() - a.right() - 1), height());
}

// The thumb is as long as the page's share of the track, at least its picture (or 8 px).
int CSkinScrollBar::thumbLength() const
{
    const int track = m_vertical ? trackRect().height() : trackRect().width();
    const int units = m_max - m_min + 1;
    int minimum = 8;
    if (!m_bar[0].isNull())
        minimum = m_vertical ? m_bar[0].height() : m_bar[0].width();
    // Example: a 200 px track, range 0..99 (100 units) and page 10 give 200*10/100 = 20 px. The
    // product is taken in 64 bits so large ranges can't overflow.
    int len = units > 0 && m_page > 0 ? int((long long)track * qMin(m_page, units) / units) : minimum;
    // The lower bound is the minimum, but never more than the track, so the thumb still fits on a
    // short track.
    return qBound(qMin(minimum, track), len, track);
}

double CSkinScrollBar::pixelsPerUnit() const
{
    const int track = m_vertical ? trackRect().height() : trackRect().width();
    const int free = track - thumbLength();
    // The thumb travels over the range less one page, at least 1 unit. Example: 0..100 with page
    // 10 gives 91 units, and 180 free pixels give about 1.98 px per unit.
    const int units = qMax(1, m_max - m_min - qMax(0, m_page - 1));
    return free > 0 ? double(free) / units : 0.0;
}

QRect CSkinScrollBar::thumbRect() const
{
    const QRect t = trackRect();
    // The offset is truncated; with no free track the thumb stays at the start of the track.
    const int offset = int((m_pos - m_min) * pixelsPerUnit());
    const int len = thumbLength();
    return m_vertical ? QRect(0, t.top() + offset, width(), len) : QRect(t.left() + offset, 0, len, height());
}

void CSkinScrollBar::drawPiece(QPainter& p, const QImage& img, const QRect& r, bool tile) const
{
    if (img.isNull()) {
        p.fillRect(r, palette().button());
        return;
    }
    // The track and the thumb are stretched to their rectangles, while the buttons are drawn at
    // natural size from the corner.
    if (tile)
        p.drawImage(r, img);
    else
        p.drawImage(r.topLeft(), img);
}

void CSkinScrollBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawPiece(p, m_track, trackRect(), true);
    // Index 1 is the pressed image, shown only for the part being held.
    drawPiece(p, m_first[m_held == Part::First ? 1 : 0], firstButtonRect(), false);
    drawPiece(p, m_second[m_held == Part::Second ? 1 : 0], secondButtonRect(), false);
    drawPiece(p, m_bar[m_held == Part::Thumb ? 1 : 0], thumbRect(), true);
}

// Buttons stop emitting at the ends of the range; page codes are emitted whatever the position.
void CSkinScrollBar::repeatPress()
{
    switch (m_held) {
    case Part::First:
        if (m_pos > m_min)
            emit scrolled(LineUp, m_pos);
        break;
    case Part::Second:
        if (m_pos < m_max)
            emit scrolled(LineDown, m_pos);
        break;
    case Part::PageBefore:
        emit scrolled(PageUp, m_pos);
        break;
    case Part::PageAfter:
        emit scrolled(PageDown, m_pos);
        break;
    default:
        break;
    }
}

void CSkinScrollBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint at = e->position().toPoint();
    // The grab offset keeps the grabbed point of the thumb under the cursor during the drag.
    if (thumbRect().contains(at)) {
        m_held = Part::Thumb;
        m_grabOffset = along(at) - along(thumbRect().topLeft());
        update();
        return;
    }
    if (firstButtonRect().contains(at))
        m_held = Part::First;
    else if (secondButtonRect().contains(at))
        m_held = Part::Second;
    else
        m_held = along(at) < along(thumbRect().topLeft()) ? Part::PageBefore : Part::PageAfter;
    update();
    repeatPress();
    m_delayTimer.start(500, this);
}

void CSkinScrollBar::mouseMoveEvent(QMouseEvent* e)
{
    if (m_held != Part::Thumb)
        return;
    const double ppu = pixelsPerUnit();
    // This is the position of the thumb's leading edge on the track, turned back into units with
    // the inverse of thumbRect's scale.
    const int offset = along(e->position().toPoint()) - along(trackRect().topLeft()) - m_grabOffset;
    int position = ppu > 0 ? m_min + int(offset / ppu) : m_min;
    // A drag stops at the last position that still shows a whole page, e.g. 0..100 with page 10
    // ends at 91. A page longer than the range allows the full maximum.
    const int last = m_page > 0 && m_max - m_page + 1 >= m_min ? m_max - m_page + 1 : m_max;
    position = qBound(m_min, position, last);
    if (position != m_pos) {
        m_pos = position;
        update();
        emit scrolled(ThumbTrack, m_pos);
    }
}

void CSkinScrollBar::mouseReleaseEvent(QMouseEvent* e)
{
    // A release with nothing held is ignored, e.g. one that follows a non-left press, so no stray
    // EndScroll is sent.
    if (e->button() != Qt::LeftButton || m_held == Part::None)
        return;
    m_delayTimer.stop();
    m_repeatTimer.stop();
    // A drag ends with ThumbPosition carrying the final position, then EndScroll; a button or page
    // press ends with EndScroll alone.
    const bool dragged = m_held == Part::Thumb;
    m_held = Part::None;
    update();
    if (dragged)
        emit scrolled(ThumbPosition, m_pos);
    emit scrolled(EndScroll, m_pos);
}

void CSkinScrollBar::timerEvent(QTimerEvent* e)
{
    // The delay timer fires once and then hands over to the repeat timer, which runs until release
    // stops it.
    if (e->timerId() == m_delayTimer.timerId()) {
        m_delayTimer.stop();
        m_repeatTimer.start(100, this);
    } else if (e->timerId() == m_repeatTimer.timerId()) {
        repeatPress();
    } else {
        QWidget::timerEvent(e);
    }
}

} // namespace camlyn
