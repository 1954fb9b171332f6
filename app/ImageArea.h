#pragma once
// The picture area of the main window: it shows the picture on view and, while the camera
// runs, hosts the live preview. It keeps the zoom level of the shown picture.

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace camlyn {

class ImageArea : public QWidget {
    Q_OBJECT
public:
    explicit ImageArea(QWidget* parent = nullptr);

    int zoomLevel() const { return m_zoomLevel; }
    void setZoomLevel(int level);
    bool hasPicture() const { return !m_picture.isNull(); }
    void setPicture(QImage picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    int m_zoomLevel = 1;
};

} // namespace camlyn
