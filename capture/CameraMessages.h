#pragma once
// The controller's private messages as Qt events: each is a custom QEvent whose type is the
// message number, posted with QCoreApplication::postEvent so it arrives on the UI thread
// after the current work.

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

namespace camlyn {

inline constexpr int kMsgToggleFullScreen = 1329;     // double click on the preview
inline constexpr int kMsgDeviceLost = 1330;           // the camera went away while streaming
inline constexpr int kMsgStopCameraActivity = 1333;   // storyboard (2), options dialog (3)
inline constexpr int kMsgRecordingFailed = 1356;      // the recording's file cannot be written

class ControllerMessageEvent : public QEvent {
public:
    ControllerMessageEvent(int message, long wParam = 0, long lParam = 0)
        : QEvent(static_cast<QEvent::Type>(message)), m_wParam(wParam), m_lParam(lParam) {}
    long wParam() const { return m_wParam; }
    long lParam() const { return m_lParam; }

private:
    long m_wParam;
    long m_lParam;
};

// Posts `message` to `target` (ignored when target is null). Any thread.
inline void PostControllerMessage(QObject* target, int message, long wParam = 0, long lParam = 0)
{
    if (target)
        QCoreApplication::postEvent(target, new ControllerMessageEvent(message, wParam, lParam));
}

} // namespace camlyn
