#pragma once
// Drawing of the default skin's pictures: background, buttons in their four states, the
// shaped buttons, the window mask, the thumbnail frame and the cursors.

#include "SkinLayout.h"

#include <QtGui/QImage>

namespace skingen {

inline constexpr QRgb kMagenta = 0xFFFF00FF;

class SkinPainter {
public:
    SkinPainter(const Layout& layout, const QString& sourceFolder);

    QImage background() const;
    // The whole window in one of the four states (0 normal, 1 hover, 2 pressed, 3 disabled)
    // with every type 2 button drawn in that state.
    QImage stateBitmap(int state) const;
    // A shaped (type 6) button's picture in a state; magenta outside its plate.
    QImage shapedButton(const ControlSpec& c, int state) const;
    // White window, black where the rounded corners are cut away.
    QImage windowMask() const;
    QImage thumbnailFrame() const;
    QImage span() const;
    // A 32 x 32 cursor picture (ARGB) from cursors/<name>.svg.
    QImage cursor(const QString& svgName) const;

    QImage icon(const QString& name, int size, QColor colour) const;

private:
    void drawButton(QPainter& p, const ControlSpec& c, int state) const;

    const Layout& m_layout;
    QString m_folder;
};

// Writes a one-image .cur file (32-bit colour with alpha and its AND mask).
bool WriteCursorFile(const QString& path, const QImage& image, QPoint hotSpot);
// Writes a 24-bit BMP.
bool WriteBmp24(const QString& path, const QImage& image);

} // namespace skingen
