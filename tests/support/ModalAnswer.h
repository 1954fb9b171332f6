#pragma once
// Widget-test helpers: answering the next modal window from inside its event loop, and
// waiting for a condition while the event loop runs. Header-only; UI thread.

#include "base/ui/ResourceLibrary.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <functional>

namespace camlyn::test {

// Answers the next modal window once it is up: `answer` runs on it; a message box's text is
// recorded first. With only a control id, a message box gets OK and a dialog that control's
// click (0: the dialog is closed).
struct ModalAnswer {
    std::function<void(QWidget*)> answer;
    QStringList texts;      // every message box seen
    QString seenText;       // the last one
    bool seen = false;

    ModalAnswer() = default;
    explicit ModalAnswer(std::function<void(QWidget*)> answerWith) : answer(std::move(answerWith)) {}
    explicit ModalAnswer(int controlId)
        : answer([controlId](QWidget* modal) {
              if (auto* box = qobject_cast<QMessageBox*>(modal))
                  return box->done(QMessageBox::Ok);
              if (auto* button = qobject_cast<QAbstractButton*>(FindControl(modal, controlId)))
                  return button->click();
              modal->close();
          })
    {
    }

    void arm()
    {
        QTimer::singleShot(20, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                arm();
                return;
            }
            seen = true;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seenText = box->text();
                texts << seenText;
            }
            if (answer)
                answer(modal);
            else
                modal->close();
        });
    }
};

// Runs the event loop until `done` or the time is up; returns `done()`.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace camlyn::test
