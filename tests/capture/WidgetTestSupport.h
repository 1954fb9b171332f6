#pragma once
// Helpers of the widget tests: waiting on the event loop, and answering message boxes.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <functional>

namespace camlyn::test {

// The one application object of a widget test program, made on first use.
inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "camlyn-capture-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// Presses OK on every message box that opens while it lives, remembering the texts.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_texts << box->text();
                m_captions << box->windowTitle();
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    const QStringList& Texts() const { return m_texts; }
    const QStringList& Captions() const { return m_captions; }
    void Clear()
    {
        m_texts.clear();
        m_captions.clear();
    }

private:
    QTimer m_timer;
    QStringList m_texts;
    QStringList m_captions;
};

} // namespace camlyn::test
