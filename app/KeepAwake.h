#pragma once
// Keeps the display and the machine from idling while the program runs: a screen-saver
// inhibit on the session bus and an "idle" inhibitor lock from logind. A suspend the user
// asks for still happens. Best effort: silent without a bus. Released when the object is
// destroyed.

#include <QtCore/QString>

namespace camlyn {

class KeepAwake {
public:
    KeepAwake();
    ~KeepAwake();
    KeepAwake(const KeepAwake&) = delete;
    KeepAwake& operator=(const KeepAwake&) = delete;

    bool screenSaverInhibited() const { return m_cookie != 0; }
    bool idleInhibited() const { return m_logindFd >= 0; }

private:
    unsigned m_cookie = 0;
    QString m_service;
    int m_logindFd = -1;
};

} // namespace camlyn
