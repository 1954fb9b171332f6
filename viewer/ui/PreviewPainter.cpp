// Fitted preview painting for the adjustment dialogs.

#include "viewer/ui/PreviewPainter.h"

#include "imaging/PictureFiles.h"
#include "imaging/qt/DibImageQt.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>

namespace camlyn {

// Where the picture is drawn inside the control. A picture wider than high takes the control's
// full width, anything else the full height, and the other side follows the aspect ratio. The
// product is taken in 64 bits so large sizes cannot overflow. Example: a 400×300 picture in a
// 200×200 control at the origin gets h = 200·300/400 = 150 and top = 25, which gives
// (0,25,200,150).
QRect FitPreview(QSize picture, QRect control)
{
    // An empty result is how PaintedCopy and the painter learn that nothing can be drawn.
    if (picture.isEmpty() || control.isEmpty())
        return {};
    QRect r;
    if (picture.height() < picture.width()) {
        const int h = int(qint64(control.width()) * picture.height() / picture.width());
        // Keeps at least one row, so a very flat picture still gets a rectangle that is not empty.
        r = QRect(control.left(), control.top() + (control.height() - h) / 2, control.width(), std::max(1, h));
    } else {
        const int w = int(qint64(control.height()) * picture.width() / picture.height());
        r = QRect(control.left() + (control.width() - w) / 2, control.top(), std::max(1, w), control.height());
    }
    // The fit does not depend on the control's shape, so the rectangle can overflow. Example: a
    // 400×300 picture in a 400×100 control gets h = 300 and top = −100, and the intersection trims
    // it to the control.
    return r.intersected(control);
}

namespace {

QRect InnerRect(const QWidget* frame)
{
    const auto* f = qobject_cast<const QFrame*>(frame);
    // For a QFrame the border is excluded, and other widgets use their whole rect.
    return f ? f->contentsRect() : frame->rect();
}

} // namespace

std::unique_ptr<CDibImage> PaintedCopy(const CDibImage& source, const QWidget* frame)
{
    const QRect r = FitPreview(QSize(source.Width(), source.Height()), InnerRect(frame));
    if (r.isEmpty())
        return nullptr;
    // Never larger than the source: enlarging gains nothing and costs time.
    const int w = std::min(r.width(), source.Width()), h = std::min(r.height(), source.Height());
    // Both sides are kept at least 1.
    return ScalePicture(&source, std::max(1, w), std::max(1, h));
}

// The frame is the QObject parent, so the painter is deleted together with it.
PreviewPainter::PreviewPainter(QWidget* frame) : QObject(frame), m_frame(frame)
{
    // Paint events of the frame now pass through eventFilter first.
    frame->installEventFilter(this);
}

void PreviewPainter::setPicture(const CDibImage* picture)
{
    // Only the pointer is kept, so the picture must outlive its use here or be replaced before it
    // goes away.
    m_picture = picture;
    m_frame->update();
}

QRect PreviewPainter::fitted(QSize size) const
{
    return FitPreview(size, InnerRect(m_frame));
}

bool PreviewPainter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_frame || event->type() != QEvent::Paint || !m_picture)
        return false;
    {
        // The painter lives in its own block so that it ends before the frame paints its border.
        QPainter painter(m_frame);
        const QRect target = fitted(QSize(m_picture->Width(), m_picture->Height()));
        Draw(*m_picture, painter, target, nullptr);
        // The decoration gets the same target rectangle, so its coordinates line up with the drawn
        // picture.
        if (m_decoration)
            m_decoration(painter, target);
    }
    return false; // the frame draws its border over the picture

}

} // namespace camlyn
