#pragma once
// Paints a picture into a frame of a dialog template, fitted into the frame with its
// aspect kept and centred on the other axis. The painter does not own the picture.

#include "imaging/DibImage.h"

#include <QtCore/QObject>
#include <QtCore/QRect>

#include <functional>
#include <memory>

class QPainter;
class QWidget;

namespace camlyn {

// Where a picture of `picture` size is painted in `control`: the full width when it is
// less high than wide, else the full height; centred on the other axis and clipped.
QRect FitPreview(QSize picture, QRect control);

// A nearest-neighbour copy of `source` at the size it is painted in `frame`. Point
// operations on it give exactly the pixels the painted full result would show, at a
// fraction of the cost. Null when it cannot be made.
std::unique_ptr<CDibImage> PaintedCopy(const CDibImage& source, const QWidget* frame);

class PreviewPainter : public QObject {
public:
    explicit PreviewPainter(QWidget* frame);
    void setPicture(const CDibImage* picture);
    // Drawn over the picture (crop rectangle, for instance) with the fitted rectangle.
    void setDecoration(std::function<void(QPainter&, const QRect&)> decoration) { m_decoration = std::move(decoration); }
    // The fitted rectangle of a picture of `size` in the frame.
    QRect fitted(QSize size) const;
    QWidget* frame() const { return m_frame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_frame;
    const CDibImage* m_picture = nullptr;
    std::function<void(QPainter&, const QRect&)> m_decoration;
};

} // namespace camlyn
