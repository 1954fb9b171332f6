#pragma once
// CSkinControl: the common part of every control the skin builds on a skinned window: its
// record from the description, the command id and fallback tool tip bound from the window's
// button table, its anchor, and the highlight and text that the program may set. Type 0
// controls are plain CSkinControls: they take no input and draw nothing. Children of their
// CSkinnedWindow, used on the user-interface thread.

#include "skin/model/SkinDescription.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <array>

namespace camlyn {

class CSkinnedWindow;

// The four group states, in the order of the bitmaps N_1, N_1_2, N_1_3, N_1_4.
enum SkinState { kStateNormal = 0, kStateHover = 1, kStatePressed = 2, kStateDisabled = 3 };
using SkinStateImages = std::array<QImage, 4>;

// Anchors: the record's "v" holds the anchor kind 0..7 (reference point on the window),
// "w" bit 0 keeps the right edge and bit 1 the bottom edge at a fixed distance from the
// window's right and bottom edges (stretching).
enum SkinAnchor {
    kAnchorNone = 0, kAnchorRightTop = 1, kAnchorLeftBottom = 2, kAnchorRightBottom = 3,
    kAnchorLeftMiddle = 4, kAnchorRightMiddle = 5, kAnchorCentreTop = 6, kAnchorCentreBottom = 7,
};
inline constexpr int kStretchWidth = 1;
inline constexpr int kStretchHeight = 2;

class CSkinControl : public QWidget {
    Q_OBJECT
public:
    CSkinControl(CSkinnedWindow* window, const SkinControlTemplate& record);

    const SkinControlTemplate& record() const { return m_record; }
    QString name() const { return QString::fromStdString(m_record.name); }
    SkinControlType type() const { return m_record.kind(); }

    void bind(int commandId, int tipId) { m_commandId = commandId; m_tipId = tipId; }
    int commandId() const { return m_commandId; }
    int tipId() const { return m_tipId; }

    // Place in the group bitmap, and the place in the window now (after layout).
    QRect skinRect() const;
    QRect rectInWindow() const { return geometry(); }
    // Shown or hidden by the program, whatever the window's own visibility.
    bool isShown() const { return !isHidden(); }

    // True while the user holds the control down (buttons only).
    virtual bool isPushed() const { return false; }
    // The highlight and text of status fields; repaints.
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    void setText(const QString& text);
    QString text() const { return m_text; }

    // Called once after creation with the control's cut-outs of the four state bitmaps.
    virtual void takeStateImages(const SkinStateImages& cutouts);

    // Anchoring against a window of `reference` size: remember the offset, re-apply it.
    void recordAnchor(QSize reference);
    void applyAnchor(QSize reference);

protected:
    // Sends the bound command to the window (queued, so the handler may close it).
    void sendCommand();
    // Draws a cut-out into the control, stretched about its centre when the control is
    // larger than the piece.
    void drawPiece(QPainter& p, const QImage& piece) const;

    CSkinnedWindow* m_window;
    SkinControlTemplate m_record;
    int m_commandId = 0;
    int m_tipId = 0;
    bool m_highlighted = false;
    QString m_text;
    QPoint m_anchorOffset;
    QSize m_anchorReference;
    int m_rightGap = 0, m_bottomGap = 0;
};

QColor SkinQColor(SkinColor c);

} // namespace camlyn
