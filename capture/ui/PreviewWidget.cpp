/*
 * The streaming thread stores samples in the frame slot, and the slot's notifier only queues a
 * repaint. paintEvent then takes the newest sample, maps its buffer and wraps it in a QImage
 * without copying, draws it into the top-centred video rectangle on black, and lays the keyed
 * ruler picture over it. The shown sample stays mapped until a different sample replaces it or
 * ReleaseShown runs, so the image never outlives its memory. Size changes report the video
 * rectangle's size back to the slot. Mouse input becomes signals, and a left double click posts a
 * message to the controller.
 */
#include "capture/ui/PreviewWidget.h"

#include "capture/CameraMessages.h"

#include <gst/video/video.h>

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace camlyn {

PreviewWidget::PreviewWidget(FrameSlot& slot, QObject* controller, QWidget* parent)
    : QWidget(parent), m_slot(slot), m_controller(controller)
{
    // paintEvent covers every pixel itself, so Qt may skip clearing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // The notifier runs on the streaming thread; queuing update keeps TakeLatest and all painting
    // on the UI thread.
    m_slot.SetNotifier([this] {
        // Streaming thread: only a queued repaint request leaves here.
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    });
}

PreviewWidget::~PreviewWidget()
{
    // The notifier is cleared before the held sample is released, so no new repaint request can
    // name this widget once it is going.
    m_slot.SetNotifier({});
    ReleaseShown();
}

void PreviewWidget::SetVideoSize(FrameSize size)
{
    m_videoSize = size;
    AnnounceDisplaySize();
    update();
}

void PreviewWidget::AnnounceDisplaySize()
{
    const VideoRect video = VideoRectangle();
    // The slot learns the drawn size, so frames can arrive at the size they are shown.
    m_slot.SetDisplaySize(video.width, video.height);
}

void PreviewWidget::resizeEvent(QResizeEvent* event)
{
    // Full screen included: the frames come at the new size, so they stay sharp.
    AnnounceDisplaySize();
    QWidget::resizeEvent(event);
}

void PreviewWidget::SetPaintsFrames(bool paints)
{
    m_paintsFrames = paints;
    if (!paints)
        ReleaseShown();
    update();
}

VideoRect PreviewWidget::VideoRectangle() const
{
    return PlaceTopCentred({0, 0, width(), height()}, m_videoSize);
}

// copy() detaches the result from the mapped buffer, so the caller's image stays valid after this
// sample is unmapped.
QImage PreviewWidget::CurrentImage() const { return m_image.copy(); }

void PreviewWidget::ReleaseShown()
{
    // The image is dropped before the unmap, since it points into the mapped memory.
    m_image = QImage();
    if (m_mapped)
        gst_buffer_unmap(gst_sample_get_buffer(m_shown.get()), &m_map);
    m_mapped = false;
    m_shown.reset();
}

void PreviewWidget::TakeLatest()
{
    SampleRef latest = m_slot.Latest();
    // The same sample as the one shown needs no remap; this also keeps m_painted counting distinct
    // frames, not paint calls.
    if (!latest || latest.get() == m_shown.get())
        return;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(latest.get());
    // An unreadable or non-BGRx sample is skipped, and the previous frame stays on screen.
    if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(latest.get())) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx)
        return;
    ReleaseShown();
    m_shown = std::move(latest);
    // If the map fails, nothing is shown and paintEvent fills the video area black.
    if (!gst_buffer_map(buffer, &m_map, GST_MAP_READ)) {
        m_shown.reset();
        return;
    }
    m_mapped = true;
    // BGRx in memory is Qt's RGB32 on a little-endian machine; no copy.
    m_image = QImage(m_map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                     GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32);
    ++m_painted;
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With another renderer this widget only paints black under the native child.
    if (!m_paintsFrames) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    TakeLatest();
    const VideoRect video = VideoRectangle();
    const QRect target(video.left, video.top, video.width, video.height);
    // Border colour 0: everything outside the video is black.
    const QRegion outside = QRegion(rect()).subtracted(QRegion(target));
    // Only the area outside the video is filled here; the frame covers the rest.
    for (const QRect& r : outside)
        painter.fillRect(r, Qt::black);
    if (m_image.isNull())
        painter.fillRect(target, Qt::black);
    else
        painter.drawImage(target, m_image);
    if (m_overlay.visible)
        PaintOverlay(painter, target);
    emit framePainted();
}

void PreviewWidget::SetOverlayPictures(const QImage& first, const QImage& second, FrameSize surfaceSize)
{
    const QImage* sources[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        // ARGB32 gives each pixel an alpha channel, and nearest-pixel scaling keeps pure white
        // pure, so the key below still matches.
        QImage keyed = sources[i]->convertToFormat(QImage::Format_ARGB32)
                           .scaled(surfaceSize.width, surfaceSize.height, Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation);
        // Only pure white is transparent, as the colour key of a mixer would have it.
        for (int y = 0; y < keyed.height(); ++y) {
            // The mask ignores alpha; a keyed pixel becomes 0, fully transparent.
            auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x)
                if ((row[x] & 0xFFFFFF) == 0xFFFFFF)
                    row[x] = 0;
        }
        m_overlayPictures[i] = keyed;
    }
    // Resetting the cache makes ScaledOverlay rescale from the new pictures.
    m_overlayScaled = QImage();
    m_scaledPicture = -1;
    update();
}

void PreviewWidget::SetOverlay(const OverlayState& state)
{
    // An unchanged state causes no repaint.
    if (state == m_overlay)
        return;
    m_overlay = state;
    update();
}

const QImage& PreviewWidget::ScaledOverlay(QSize size)
{
    // Scaled once per size and picture, not per frame; nearest pixels keep the key exact.
    if (m_scaledPicture != m_overlay.picture || m_overlayScaled.size() != size) {
        // Any picture value other than 1 shows the first picture.
        const QImage& source = m_overlayPictures[m_overlay.picture == 1 ? 1 : 0];
        // Premultiplied is the painter's fast blending path; keyed pixels are fully opaque or
        // fully clear, so the picture is the same.
        m_overlayScaled = source.isNull() ? QImage()
                                          : source.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_scaledPicture = m_overlay.picture;
    }
    return m_overlayScaled;
}

void PreviewWidget::PaintOverlay(QPainter& painter, const QRect& video)
{
    const QImage& picture = ScaledOverlay(video.size());
    if (picture.isNull())
        return;
    // One whole video width and height, centred on (x, y), clipped to the video.
    const QPoint centre(video.left() + qRound(m_overlay.x * video.width()),
                        video.top() + qRound(m_overlay.y * video.height()));
    // Example: m_overlay.x 0.25 on a video 640 wide at left 10 gives centre x 170, so the picture
    // starts at x -150; the clip keeps only what lies on the video.
    const QRect placed(centre - QPoint(video.width() / 2, video.height() / 2), video.size());
    painter.save();
    painter.setClipRect(video);
    painter.drawImage(placed.topLeft(), picture);
    painter.restore();
}

void PreviewWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonPressed(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void PreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        emit leftButtonDragged(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        emit rightButtonReleased(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void PreviewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The double click is not passed on to QWidget.
    if (event->button() == Qt::LeftButton)
        PostControllerMessage(m_controller, kMsgToggleFullScreen);
}

} // namespace camlyn
