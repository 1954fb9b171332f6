/*
 * Owns the single preview widget, which normally sits as a child of the owner window over the
 * preview area. For full screen it is moved into a frameless window the size of the primary
 * screen, then moved back to its saved on-screen place. The native child exists only for the
 * NativeWindow renderer, lives inside the preview widget and is re-laid out centred by layout size
 * after every renderer, size or area change. The overlay calls load the ruler pictures into the
 * widget and route its mouse signals to one callback, together with the current video rectangle.
 */
#include "capture/ui/PreviewWindows.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "capture/ui/PreviewWidget.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

namespace camlyn {

namespace {

QRect ToQRect(VideoRect r) { return QRect(r.left, r.top, r.width, r.height); }

void MakeBlack(QWidget* widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, Qt::black);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

CPreviewWindows::CPreviewWindows(QWidget* owner, QObject* controller) : m_owner(owner)
{
    // Created hidden over the preview area; shown while the preview runs.
    m_preview = new PreviewWidget(m_frames, controller, owner);
    m_preview->hide();
}

CPreviewWindows::~CPreviewWindows()
{
    delete m_preview.data();
    // The full-screen window goes last, after the preview, which may have been its child, is
    // already gone.
    m_fullScreen.reset();
}

std::uintptr_t CPreviewWindows::NativeWindowId()
{
    // Only an X11 window can take the legacy renderer's drawing; offscreen ids are not real.
    if (!m_native || QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    // winId() creates the native window if it does not exist yet.
    return static_cast<std::uintptr_t>(m_native->winId());
}

void CPreviewWindows::SetRenderer(RendererKind kind)
{
    m_kind = kind;
    // The native child is made once; switching to another kind deletes it and the QPointer turns
    // null.
    if (kind == RendererKind::NativeWindow && !m_native) {
        m_native = new QWidget(m_preview);
        m_native->setAttribute(Qt::WA_NativeWindow);
        MakeBlack(m_native);
        m_native->show();
    } else if (kind != RendererKind::NativeWindow && m_native) {
        delete m_native.data();
    }
    // Only the Widget renderer paints frames; any other kind leaves black under the native child.
    m_preview->SetPaintsFrames(kind == RendererKind::Widget);
    LayOutNativeWindow();
}

void CPreviewWindows::SetVideoSize(FrameSize layoutSize, FrameSize previewSize)
{
    m_layoutSize = layoutSize;
    m_previewSize = previewSize;
    m_preview->SetVideoSize(layoutSize);
    LayOutNativeWindow();
}

void CPreviewWindows::LayOutNativeWindow()
{
    if (!m_native)
        return;
    // The legacy renderer's picture is centred both ways.
    m_native->setGeometry(ToQRect(PlaceCentred({m_preview->width(), m_preview->height()}, m_layoutSize)));
}

void CPreviewWindows::SetPreviewRect(VideoRect rect, AttachFlag attach)
{
    m_previewRect = rect;
    if (m_fullScreen) {
        // Full screen keeps its own placement; the area applies when it ends.
        return;
    }
    // Attach moves the preview back under the owner if it has a different parent.
    if (attach == AttachFlag::Attach && m_owner && m_preview->parentWidget() != m_owner)
        m_preview->setParent(m_owner);
    m_preview->setGeometry(ToQRect(rect));
    LayOutNativeWindow();
}

void CPreviewWindows::ShowPreview(bool visible)
{
    m_preview->setVisible(visible);
    if (visible)
        m_preview->raise();
}

void CPreviewWindows::FullScreen(bool on)
{
    // A repeated request for the current state does nothing.
    if (on == static_cast<bool>(m_fullScreen))
        return;
    if (on) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        m_fullScreen = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        m_fullScreen->setWindowTitle(ResString(1).isEmpty() ? QStringLiteral("Solvex Camlyn")
                                                            : ResString(1));
        MakeBlack(m_fullScreen.get());
        m_fullScreen->setGeometry(screenRect);
        m_fullScreen->show();
        m_preview->hide();
        // The global rectangle is saved before reparenting and mapped back into the owner's
        // coordinates when full screen ends, even if the owner moved meanwhile.
        m_savedScreenRect = QRect(m_preview->mapToGlobal(QPoint(0, 0)), m_preview->size());
        m_preview->setParent(m_fullScreen.get());
        // The letterbox uses the preview size, whereas the native child uses the layout size.
        const VideoRect box = FullScreenLetterbox({screenRect.width(), screenRect.height()}, m_previewSize);
        m_preview->setGeometry(ToQRect(box));
        LayOutNativeWindow();
        m_preview->show();
        m_preview->raise();
        return;
    }
    m_preview->hide();
    if (m_owner) {
        m_preview->setParent(m_owner);
        const QPoint topLeft = m_owner->mapFromGlobal(m_savedScreenRect.topLeft());
        m_preview->setGeometry(QRect(topLeft, m_savedScreenRect.size()));
    }
    LayOutNativeWindow();
    m_preview->show();
    // The full-screen window is deleted only after the preview left it; otherwise its deletion
    // would take the preview with it.
    m_fullScreen.reset();
}

void CPreviewWindows::ShowFullScreenWindow()
{
    if (m_fullScreen) {
        m_fullScreen->show();
        m_fullScreen->update();
    }
}

void CPreviewWindows::Update()
{
    if (m_preview)
        m_preview->update();
}

void CPreviewWindows::ShowMessage(int stringId) { camlyn::ShowMessage(stringId, m_owner); }

bool CPreviewWindows::CreateOverlay()
{
    // The overlay surface takes its size from bitmap 159; without it there is no ruler.
    const QImage surface = ResBitmap(159);
    // Without any one of the three bitmaps there is no ruler, and the widget's pictures stay as
    // they were.
    if (surface.isNull())
        return false;
    const QImage first(QStringLiteral(":/camlyn_capture/bitmaps/164.bmp"));
    const QImage second(QStringLiteral(":/camlyn_capture/bitmaps/165.bmp"));
    if (first.isNull() || second.isNull())
        return false;
    m_preview->SetOverlayPictures(first, second, FrameSize{surface.width(), surface.height()});
    return true;
}

void CPreviewWindows::SetOverlay(const OverlayState& state) { m_preview->SetOverlay(state); }

void CPreviewWindows::SetOverlayInput(std::function<void(int x, int y, VideoRect video)> input)
{
    // The widget is the one window that shows the video, in its area and full screen alike.
    PreviewWidget* preview = m_preview;
    // VideoRectangle is read at each event, so the forwarded rectangle follows resizes and full
    // screen.
    auto forward = [preview, input](QPoint at) {
        if (input)
            input(at.x(), at.y(), preview->VideoRectangle());
    };
    // Dropping every earlier connection keeps repeated calls from stacking forwarders.
    QObject::disconnect(preview, &PreviewWidget::leftButtonPressed, nullptr, nullptr);
    QObject::disconnect(preview, &PreviewWidget::leftButtonDragged, nullptr, nullptr);
    QObject::disconnect(preview, &PreviewWidget::rightButtonReleased, nullptr, nullptr);
    // The preview is the context object, so each connection ends with the widget.
    QObject::connect(preview, &PreviewWidget::leftButtonPressed, preview, forward);
    QObject::connect(preview, &PreviewWidget::leftButtonDragged, preview, forward);
    QObject::connect(preview, &PreviewWidget::rightButtonReleased, preview, forward);
}

} // namespace camlyn
