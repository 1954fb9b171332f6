/*
 * Gives every skin control its geometry from the record, queued command dispatch, stretched
 * drawing of cut-outs, and anchoring. recordAnchor must run against a reference size before
 * applyAnchor is called. applyAnchor rebuilds the geometry from the record rectangle, the stored
 * offset and the stored edge gaps.
 */
#include "SkinControl.h"

#include "skin/ui/SkinResources.h"
#include "skin/ui/SkinnedWindow.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>

namespace camlyn {

QColor SkinQColor(SkinColor c)
{
    return QColor(int(SkinRed(c)), int(SkinGreen(c)), int(SkinBlue(c)));
}

CSkinControl::CSkinControl(CSkinnedWindow* window, const SkinControlTemplate& record)
    : QWidget(window), m_window(window), m_record(record),
      m_text(QString::fromStdString(record.text))
{
    setObjectName(name());
    setGeometry(skinRect());
    // Controls without input of their own leave the mouse to the window (caption drag).
    setAttribute(Qt::WA_TransparentForMouseEvents, type() == SkinControlType::Base);
}

QRect CSkinControl::skinRect() const
{
    const SkinRect& r = m_record.rect;
    // Negative widths or heights in the record become zero.
    return QRect(QPoint(r.left, r.top), QSize(qMax(0, r.width()), qMax(0, r.height())));
}

void CSkinControl::setHighlighted(bool on)
{
    if (m_highlighted != on) {
        m_highlighted = on;
        update();
    }
}

void CSkinControl::setText(const QString& text)
{
    if (m_text != text) {
        m_text = text;
        update();
    }
}

void CSkinControl::takeStateImages(const SkinStateImages&) {}

void CSkinControl::sendCommand()
{
    // An id of 0 means no command is bound.
    if (m_commandId == 0 || !m_window)
        return;
    // The QPointer skips the call if the window is destroyed before the zero-delay timer fires.
    // The handler runs only after the current event handler has returned.
    QPointer<CSkinnedWindow> window(m_window);
    const int id = m_commandId;
    QTimer::singleShot(0, m_window, [window, id] {
        if (window)
            window->onSkinCommand(id);
    });
}

void CSkinControl::drawPiece(QPainter& p, const QImage& piece) const
{
    if (piece.isNull())
        return;
    if (piece.size() == size())
        p.drawImage(0, 0, piece);
    else
        p.drawImage(0, 0, StretchAtSplit(piece, QPoint(piece.width() / 2, piece.height() / 2), size()));
}

namespace {

// Gives the point of the reference size that an anchor kind measures from; kind 0 and unknown
// kinds use the top-left corner.
QPoint referencePoint(int kind, QSize s)
{
    const int w = s.width(), h = s.height();
    switch (kind) {
    case kAnchorRightTop: return {w, 0};
    case kAnchorLeftBottom: return {0, h};
    case kAnchorRightBottom: return {w, h};
    case kAnchorLeftMiddle: return {0, h / 2};
    case kAnchorRightMiddle: return {w, h / 2};
    case kAnchorCentreTop: return {w / 2, 0};
    case kAnchorCentreBottom: return {w / 2, h};
    default: return {0, 0};
    }
}

} // namespace

void CSkinControl::recordAnchor(QSize reference)
{
    const QRect r = skinRect();
    m_anchorReference = reference;
    // For example, a control at (380, 10) with kind 1 against 400 by 300 stores the offset (-20,
    // 10), and applyAnchor at 600 wide then places it at (580, 10).
    m_anchorOffset = r.topLeft() - referencePoint(m_record.v, reference);
    m_rightGap = reference.width() - (r.x() + r.width());
    m_bottomGap = reference.height() - (r.y() + r.height());
}

void CSkinControl::applyAnchor(QSize reference)
{
    const QRect r = skinRect();
    const QPoint topLeft = referencePoint(m_record.v, reference) + m_anchorOffset;
    int w = r.width(), h = r.height();
    // Stretching keeps the recorded right gap: x 10 and width 380 in 400 give a gap of 10, so at
    // 600 wide the width becomes 600 - 10 - 10 = 580.
    if (m_record.w & kStretchWidth)
        w = qMax(0, reference.width() - m_rightGap - topLeft.x());
    if (m_record.w & kStretchHeight)
        h = qMax(0, reference.height() - m_bottomGap - topLeft.y());
    setGeometry(QRect(topLeft, QSize(w, h)));
}

} // namespace camlyn
