#pragma once
// CSkinButton: every control drawn from pictures in four states (normal, hover, pressed,
// disabled):
// - type 2, push button: cut-outs of the group's four state bitmaps;
// - type 5, cut-out panel: the same pictures, without input;
// - type 6, shaped button: image files base + "U.bmp", "D.bmp", "H.bmp", "X.bmp" (second set
//   "DU.bmp", ...), or the bitmap named after the control; clipped to its magenta-free
//   region;
// - type 1, image control: "_0", "_0_D", "_0_H", "_0_X" bitmaps after its name (or the
//   bitmap named after it), without input.
// A click sends the bound command to the window. The cursor over a button is "Hand.cur".

#include "skin/ui/SkinControl.h"

namespace camlyn {

class SkinResources;

class CSkinButton : public CSkinControl {
    Q_OBJECT
public:
    CSkinButton(CSkinnedWindow* window, const SkinControlTemplate& record, const SkinResources& res);

    bool isPushed() const override { return m_down; }
    bool isHovered() const { return m_hover; }
    // Bits of the states that have a picture: 1 normal, 2 pressed, 4 hover, 8 disabled.
    unsigned stateMask() const { return m_secondSet ? m_secondMask : m_mask; }
    // Shows the second picture set ("D" prefixed files) when it exists.
    void setSecondSet(bool on);
    bool isInteractive() const { return m_interactive; }
    // The picture drawn now (for tests and for the program's own drawing).
    QImage currentImage() const;

    void takeStateImages(const SkinStateImages& cutouts) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void loadFiles(const SkinResources& res, const QString& base, const QString (&suffixes)[4],
                   SkinStateImages& into, unsigned& mask);
    void updateShape();

    SkinStateImages m_images;
    SkinStateImages m_second;
    unsigned m_mask = 0, m_secondMask = 0;
    bool m_secondSet = false;
    bool m_interactive = false;
    bool m_hover = false;
    bool m_down = false;
    bool m_pressInside = false;
};

} // namespace camlyn
