#pragma once
// CSkinSlider: the skin's slider (type 3), linear ("CSLDWND", orientation codes 0..3) or
// rotary ("CSLDWNDEX", codes 4 and 5). The track is the control's cut-out of the group
// bitmaps; the thumb is the "_Bitmap" strip (normal, hover, pressed frames) after the
// control's name. Each change of position is reported with notify(lParam): the position,
// plus 65536 when the user lets go (the end of a drag).

#include "skin/ui/SkinControl.h"

namespace camlyn {

class SkinResources;

class CSkinSlider : public CSkinControl {
    Q_OBJECT
public:
    static constexpr int kNotifyMessage = 3024;

    CSkinSlider(CSkinnedWindow* window, const SkinControlTemplate& record, const SkinResources& res);

    int orientation() const { return m_orientation; }
    bool isRotary() const { return m_orientation >= 4; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int position() const { return m_pos; }
    void setRange(int minimum, int maximum);
    void setPageStep(int step) { m_page = qMax(1, step); }
    // Ignored outside minimum..maximum, when unchanged, or while the user holds the slider.
    void setPosition(int position);
    // Marked mode: the user can't move the slider past the mark.
    void setMark(int mark);
    void setMarked(bool on) { m_marked = on; }
    // A slider disabled for input still shows its position.
    void setInputEnabled(bool on) { m_inputEnabled = on; }
    bool isPushed() const override { return m_held; }

    // The value under a point of the control (rotary: the angle arithmetic of the kind).
    int valueAt(QPoint p) const;

    void takeStateImages(const SkinStateImages& cutouts) override;

signals:
    void notify(int lParam);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QRect thumbRect() const;
    QSize thumbSize() const;
    QImage thumbFrame(int state) const;
    int capped(int value) const { return m_marked ? qMin(value, m_mark) : value; }

    QImage m_track;
    QImage m_thumbStrip;
    int m_frames = 1;
    int m_orientation = 0;
    int m_begin = 0, m_end = 0;
    int m_min = 0, m_max = 100, m_pos = 0, m_page = 10, m_mark = 100;
    bool m_marked = false, m_inputEnabled = true;
    bool m_held = false, m_hover = false;
    SkinColor m_color1 = SkinRgb(0, 255, 255), m_color2 = SkinRgb(255, 255, 255);
};

} // namespace camlyn
