/*
 * Paints the shown picture centred on a dark fill at its zoom level's percentage, or a centred
 * hint text when there is no picture. Each setter stores its value and schedules a repaint.
 */
#include "ImageArea.h"

#include "app/controller/CommandIds.h"
#include "app/controller/ControllerLogic.h"
#include "base/ui/ResourceLibrary.h"

#include <QtGui/QPainter>

namespace camlyn {

ImageArea::ImageArea(QWidget* parent) : QWidget(parent)
{
    setObjectName("Image View");
    // paintEvent always fills the whole rectangle first, so Qt need not clear the background
    // before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageArea::setZoomLevel(int level)
{
    m_zoomLevel = level;
    update();
}

void ImageArea::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    update();
}

void ImageArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x12, 0x16, 0x1c));
    if (m_picture.isNull()) {
        p.setPen(QColor(0x6f, 0x7c, 0x8a));
        QFont f = font();
        f.setPointSize(11);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, ResString(kStrStartCameraHint));
        return;
    }
    // The picture is scaled by the level's percentage: at 50, a 640 x 480 picture is drawn 320 x
    // 240, centred in the widget.
    const int percent = ZoomPercent(m_zoomLevel);
    QSize size = m_picture.size() * percent / 100;
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    // Smoothing is used only when shrinking; at 100 percent or more, pixels are drawn without
    // filtering.
    p.setRenderHint(QPainter::SmoothPixmapTransform, percent < 100);
    p.drawImage(target, m_picture);
}

} // namespace camlyn
