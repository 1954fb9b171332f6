#pragma once
// The live preview: the renderer the pipeline's appsink feeds (BGRx frames through the frame
// slot). It paints the latest frame fitted into itself, centred horizontally and aligned to
// the top, on black; forwards the mouse input the ruler overlay needs; posts message 1329 to
// the controller on a double click; and hands out the frame it shows.
// UI thread, except FrameSlot::Store, which the streaming thread calls.

#include "capture/CaptureGeometry.h"
#include "capture/FrameSlot.h"
#include "capture/RulerOverlay.h"

#include <QtGui/QImage>

class QPainter;
#include <QtWidgets/QWidget>

namespace camlyn {

class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    // `slot` must outlive the widget; `controller` receives message 1329.
    PreviewWidget(FrameSlot& slot, QObject* controller, QWidget* parent = nullptr);
    ~PreviewWidget() override;

    // The size the layout keeps the aspect of (the aspect-reduced preview size).
    void SetVideoSize(FrameSize size);
    FrameSize VideoSize() const { return m_videoSize; }
    // Paints frames (the widget renderer) or leaves its area to a native child (legacy).
    void SetPaintsFrames(bool paints);
    // Where the video is drawn, in widget coordinates.
    VideoRect VideoRectangle() const;
    // A copy of the frame last shown (null image before the first frame).
    QImage CurrentImage() const;
    // The two ruler pictures (pure white is transparent), drawn at `surfaceSize` before they
    // are stretched over the video; and the ruler's state.
    void SetOverlayPictures(const QImage& first, const QImage& second, FrameSize surfaceSize);
    void SetOverlay(const OverlayState& state);
    const OverlayState& Overlay() const { return m_overlay; }
    // Frames painted since creation (for the benchmark).
    quint64 FramesPainted() const { return m_painted; }

signals:
    // Mouse input for the ruler overlay, in widget coordinates.
    void leftButtonPressed(QPoint position);
    void leftButtonDragged(QPoint position);
    void rightButtonReleased(QPoint position);
    // A frame was painted.
    void framePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    FrameSlot& m_slot;
    QObject* m_controller;
    SampleRef m_shown;     // the sample the painted image wraps
    QImage m_image;        // wraps m_shown's mapped memory
    GstMapInfo m_map{};
    bool m_mapped = false;
    bool m_paintsFrames = true;
    FrameSize m_videoSize{640, 480};
    quint64 m_painted = 0;

    void TakeLatest();
    void AnnounceDisplaySize();
    void PaintOverlay(QPainter& painter, const QRect& video);
    const QImage& ScaledOverlay(QSize size);

    QImage m_overlayPictures[2];   // keyed, at the surface size
    QImage m_overlayScaled;        // the shown picture at the video size
    int m_scaledPicture = -1;
    OverlayState m_overlay;
    void ReleaseShown();
};

} // namespace camlyn
