#pragma once
// The close button shown at the top-right corner of the screen while the preview is full
// screen ("_ZORVO_CLOSE_WND_"). It draws its normal bitmap (119), its mouse-over bitmap (131)
// or its pressed bitmap (118), stretched to its size; releasing the left button over it,
// pressing Escape or closing it from the system calls the controller back with code 400.
// Owned by the camera modes while full screen lasts. UI thread only.

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>

class QShortcut;

namespace camlyn {

class FullScreenCloseButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCodeClose = 400;
    static constexpr int kBitmapPressed = 118;
    static constexpr int kBitmapNormal = 119;
    static constexpr int kBitmapHover = 131;

    // A top-level tool window kept above `owner` (the full-screen window), not yet shown.
    // It is not a Qt child of the owner, so the owner may go while the button reports.
    explicit FullScreenCloseButton(QWidget* owner);
    ~FullScreenCloseButton() override;

    // Called with kCodeClose from the event loop after the button was used, never from inside
    // the button's own event handling.
    void SetCallback(std::function<void(int)> callback) { m_callback = std::move(callback); }
    // The three bitmaps; the window takes the normal one's size.
    void SetBitmaps(QImage normal, QImage hover, QImage pressed);
    // The bitmap of the program's resources with that number (118, 119, 131).
    static QImage ResourceBitmap(int id);
    // Places the window at the top-right corner of the primary screen and shows it.
    void CreateButtonWindow();

    enum class Look { Normal, Hover, Pressed };
    Look CurrentLook() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Finish();

    std::function<void(int)> m_callback;
    QImage m_normal, m_hover, m_pressed;
    QPointer<QWidget> m_owner;
    QPointer<QShortcut> m_escape;
    bool m_over = false;
    bool m_down = false;
    bool m_finished = false;
};

} // namespace camlyn
