/*
 * Implements the skin slider, which maps a position in a min..max range to a thumb placed along a
 * line or around a circle, and maps mouse points back to values. The constructor takes orientation
 * and angles from the slider kind or the record, loads the thumb strip and picks a cursor.
 * thumbRect() and valueAt() are the two directions of one mapping, used by painting and by the
 * mouse handlers. Mouse input moves the position and emits notify(). setPosition() and setMark()
 * from the program are refused while the user holds the slider, so they can't overwrite a drag.
 */
#include "SkinSlider.h"

#include "skin/model/SkinMath.h"
#include "skin/ui/SkinResources.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>
#include <numbers>

namespace camlyn {

CSkinSlider::CSkinSlider(CSkinnedWindow* window, const SkinControlTemplate& record,
                         const SkinResources& res)
    : CSkinControl(window, record)
{
    // An unknown slider kind falls back to a default SliderKindInfo. Kinds with fixed angles
    // ignore the record's begin and end angles.
    const auto kind = SliderKind(record.sliderKind).value_or(SliderKindInfo{});
    m_orientation = kind.orientation;
    m_begin = kind.fixedAngles ? kind.beginAngle : record.beginAngle;
    m_end = kind.fixedAngles ? kind.endAngle : record.endAngle;
    // There is at least one frame, so the width division in thumbSize never divides by zero.
    m_frames = qMax(1, record.childItems);
    // The thumb is looked up in this order: the "_Bitmap" strip cut into frames, then a single
    // "_Bitmap" picture, then the picture named after the control itself.
    m_thumbStrip = res.imageStrip(name() + QStringLiteral("_Bitmap"), m_frames);
    if (m_thumbStrip.isNull())
        m_thumbStrip = res.bitmap(name() + QStringLiteral("_Bitmap"));
    if (m_thumbStrip.isNull())
        m_thumbStrip = res.bitmap(name());
    // Orientation 4 gets the clockwise shuttle cursor. Any other code that is neither horizontal
    // nor vertical gets the counter-clockwise one.
    const char* cursorName = IsHorizontalOrientation(m_orientation) ? "Hand_H.cur"
                             : IsVerticalOrientation(m_orientation) ? "Hand_V.cur"
                             : m_orientation == 4                   ? "Shuttle_CW.cur"
                                                                    : "Shuttle_CCW.cur";
    setCursor(res.cursor(QString::fromLatin1(cursorName)));
    // Mouse tracking is needed so that mouseMoveEvent can update the hover frame with no button
    // held.
    setMouseTracking(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void CSkinSlider::takeStateImages(const SkinStateImages& cutouts)
{
    // Only the normal-state cut-out is kept, as the track; the other state images are dropped.
    m_track = cutouts[kStateNormal];
    update();
}

void CSkinSlider::setRange(int minimum, int maximum)
{
    if (maximum < minimum)
        return;
    m_min = minimum;
    m_max = maximum;
    m_pos = qBound(m_min, m_pos, m_max);
    // The mark is clamped along with the position, so marked mode never refers to a value outside
    // the range.
    m_mark = qBound(m_min, m_mark, m_max);
    update();
}

void CSkinSlider::setPosition(int position)
{
    if (position < m_min || position > m_max || position == m_pos || m_held)
        return;
    m_pos = position;
    update();
}

void CSkinSlider::setMark(int mark)
{
    if (mark < m_min || mark > m_max || mark == m_mark || m_held)
        return;
    m_mark = mark;
    update();
}

QSize CSkinSlider::thumbSize() const
{
    if (m_thumbStrip.isNull()) {
        if (isRotary())
            return QSize(8, 8);
        return IsVerticalOrientation(m_orientation) ? QSize(width(), 8) : QSize(8, height());
    }
    // Each frame is an equal slice of the strip's width, e.g. a 60 px strip of 3 frames gives 20
    // px thumbs.
    return QSize(m_thumbStrip.width() / m_frames, m_thumbStrip.height());
}

QImage CSkinSlider::thumbFrame(int state) const
{
    if (m_thumbStrip.isNull())
        return {};
    // States past the last frame reuse it, so a one-frame strip serves for normal, hover and
    // pressed.
    const int frame = qMin(state, m_frames - 1);
    const QSize s = thumbSize();
    return m_thumbStrip.copy(frame * s.width(), 0, s.width(), s.height());
}

QRect CSkinSlider::thumbRect() const
{
    const QSize t = thumbSize();
    // The span is at least 1, so a range with min equal to max puts the thumb at its start instead
    // of dividing by zero.
    const int span = qMax(1, m_max - m_min);
    if (isRotary()) {
        // The thumb rides on a circle at the angle of the position.
        const double fraction = double(m_pos - m_min) / span;
        auto turn = [](int degrees) { return ((degrees % 360) + 360) % 360; };
        // The sweep is normalised to 0..359 degrees; orientation 4 measures it the other way and
        // runs negative, and equal angles mean a full turn. Example: begin 225, end 315,
        // orientation 5 give 90 degrees, and a position halfway places the thumb at 270 degrees.
        int sweepDeg = m_orientation == 4 ? turn(m_begin - m_end) : turn(m_end - m_begin);
        if (sweepDeg == 0)
            sweepDeg = 360;
        const double sweep = m_orientation == 4 ? -sweepDeg : sweepDeg;
        const double angle = (m_begin + fraction * sweep) * std::numbers::pi / 180.0;
        // The radius keeps the whole thumb inside the control's inscribed circle. The sine is
        // negated because screen y grows downward.
        const double radius = qMin(width(), height()) / 2.0 - qMax(t.width(), t.height()) / 2.0;
        const QPointF c = QRectF(rect()).center() + QPointF(std::cos(angle), -std::sin(angle)) * radius;
        return QRect(QPoint(int(c.x()) - t.width() / 2, int(c.y()) - t.height() / 2), t);
    }
    const bool vertical = IsVerticalOrientation(m_orientation);
    const int length = (vertical ? height() - t.height() : width() - t.width());
    // Example: width 100, thumb 10, range 0..50 and position 25 give length 90 and offset 45.
    int offset = int((long long)(m_pos - m_min) * qMax(0, length) / span);
    // Codes 1 and 3 run from the far end (right to left, bottom to top).
    if (m_orientation == 1 || m_orientation == 3)
        offset = qMax(0, length) - offset;
    return vertical ? QRect(QPoint((width() - t.width()) / 2, offset), t)
                    : QRect(QPoint(offset, (height() - t.height()) / 2), t);
}

int CSkinSlider::valueAt(QPoint p) const
{
    if (isRotary()) {
        // A rotary value comes from the angle of the point about the control's centre, turned into
        // a value by the kind's own arithmetic in RotaryValue.
        const int g = RotaryAngle(p.x(), p.y(), width() / 2, height() / 2);
        return RotaryValue(m_orientation, m_begin, m_end, m_min, m_max, g);
    }
    const QSize t = thumbSize();
    const bool vertical = IsVerticalOrientation(m_orientation);
    const int length = qMax(1, vertical ? height() - t.height() : width() - t.width());
    // The thumb's centre follows the pointer, so the point is shifted back by half a thumb and
    // clamped to the travel.
    int along = vertical ? p.y() - t.height() / 2 : p.x() - t.width() / 2;
    along = qBound(0, along, length);
    if (m_orientation == 1 || m_orientation == 3)
        along = length - along;
    // This inverts thumbRect's scale, e.g. length 90, range 0..50 and along 45 give 25.
    return m_min + int((long long)along * (m_max - m_min) / length);
}

void CSkinSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_track.isNull())
        drawPiece(p, m_track);
    const QRect t = thumbRect();
    const QImage frame = thumbFrame(m_held ? 2 : m_hover ? 1 : 0);
    if (!frame.isNull()) {
        // Skin magenta is keyed out pixel by pixel, whatever the alpha byte, so the track shows
        // through the thumb.
        QImage keyed = frame.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < keyed.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (kSkinTransparent & 0xFFFFFF))
                    line[x] = 0;
        }
        p.drawImage(t.topLeft(), keyed);
    } else {
        // Without a thumb image a rounded block is drawn instead, switching to the second colour
        // while hovered or held.
        p.setPen(Qt::NoPen);
        p.setBrush(SkinQColor(m_held || m_hover ? m_color2 : m_color1));
        p.drawRoundedRect(t, 3, 3);
    }
}

void CSkinSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_inputEnabled || !isEnabled())
        return;
    m_held = true;
    const QPoint at = e->position().toPoint();
    // A press off the thumb moves one page step toward the point rather than jumping to it, and
    // only the upward step is held back by the mark. A press on the thumb keeps the position and
    // starts the drag.
    if (!thumbRect().contains(at)) {
        const int value = valueAt(at);
        if (value > m_pos)
            m_pos = capped(qMin(m_max, m_pos + m_page));
        else if (value < m_pos)
            m_pos = qMax(m_min, m_pos - m_page);
    }
    update();
    // Every notification carries the position in its low 16 bits.
    emit notify(m_pos & 0xFFFF);
}

void CSkinSlider::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (m_held) {
        // While the slider is held the thumb jumps to the value under the pointer, clamped to the
        // range and, in marked mode, to the mark.
        m_pos = capped(qBound(m_min, valueAt(at), m_max));
        update();
        emit notify(m_pos & 0xFFFF);
        return;
    }
    const bool over = thumbRect().contains(at);
    if (over != m_hover) {
        m_hover = over;
        update();
    }
}

void CSkinSlider::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_held)
        return;
    m_held = false;
    update();
    // Adding 65536 sets bit 16, which tells the receiver that the drag has ended.
    emit notify((m_pos & 0xFFFF) + 65536);
}

void CSkinSlider::leaveEvent(QEvent*)
{
    // Leaving the control clears the hover frame, because no later move event arrives to do it.
    if (m_hover) {
        m_hover = false;
        update();
    }
}

} // namespace camlyn
