#include "capture/ui/FullScreenCloseButton.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QShortcut>
#include <QtGui/QWindow>

// The bitmaps live in this static library's resources, which the linker keeps only when
// something refers to them.
static void InitCaptureUiResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(CaptureUi);
        return true;
    }();
    (void)done;
}

namespace camlyn {

FullScreenCloseButton::FullScreenCloseButton(QWidget* owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_owner(owner)
{
    setObjectName(QStringLiteral("_ZORVO_CLOSE_WND_"));
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(22, 22);
    // Escape leaves full screen wherever the focus is inside the full-screen window.
    if (owner) {
        m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), owner);
        m_escape->setContext(Qt::WindowShortcut);
        connect(m_escape, &QShortcut::activated, this, [this] { Finish(); });
    }
}

FullScreenCloseButton::~FullScreenCloseButton() { delete m_escape.data(); }

QImage FullScreenCloseButton::ResourceBitmap(int id)
{
    InitCaptureUiResources();
    return QImage(QStringLiteral(":/camlyn_capture/bitmaps/%1.bmp").arg(id));
}

void FullScreenCloseButton::SetBitmaps(QImage normal, QImage hover, QImage pressed)
{
    m_normal = std::move(normal);
    m_hover = std::move(hover);
    m_pressed = std::move(pressed);
    if (!m_normal.isNull())
        resize(m_normal.size());
    update();
}

void FullScreenCloseButton::CreateButtonWindow()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    move(screenRect.x() + screenRect.width() - width(), screenRect.y());
    if (m_owner) {
        winId();   // a native window, so that it can stay above its owner
        if (windowHandle() && m_owner->windowHandle())
            windowHandle()->setTransientParent(m_owner->windowHandle());
    }
    show();
    raise();
}

FullScreenCloseButton::Look FullScreenCloseButton::CurrentLook() const
{
    if (m_over && m_down)
        return Look::Pressed;
    return m_over ? Look::Hover : Look::Normal;
}

void FullScreenCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage& image = CurrentLook() == Look::Pressed ? m_pressed
                          : CurrentLook() == Look::Hover ? m_hover
                                                         : m_normal;
    if (!image.isNull())
        painter.drawImage(rect(), image);
}

void FullScreenCloseButton::enterEvent(QEnterEvent*)
{
    m_over = true;
    update();
}

void FullScreenCloseButton::leaveEvent(QEvent*)
{
    m_over = false;
    update();
}

void FullScreenCloseButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt grabs the mouse for the press, so the release comes here even off the button.
    m_down = true;
    m_over = rect().contains(event->position().toPoint());
    update();
}

void FullScreenCloseButton::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = rect().contains(event->position().toPoint());
    if (over != m_over) {
        m_over = over;
        update();
    }
}

void FullScreenCloseButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_down = false;
    if (rect().contains(event->position().toPoint()))
        Finish();
    else
        update();
}

void FullScreenCloseButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        Finish();
    else
        QWidget::keyPressEvent(event);
}

void FullScreenCloseButton::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    Finish();
}

void FullScreenCloseButton::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    hide();
    // The callback usually ends full screen and deletes this button and its owner, so it
    // runs from the event loop, not from inside this object's handlers.
    QMetaObject::invokeMethod(
        this, [this] {
            if (auto callback = m_callback)
                callback(kCodeClose);
        },
        Qt::QueuedConnection);
}

} // namespace camlyn
