#pragma once
// Tells the program that the system is about to sleep: logind's PrepareForSleep(true) on
// the system D-Bus. While it watches, it holds a "delay" sleep inhibitor, so the camera can
// be stopped before the machine sleeps; the lock is released once the program has reacted
// and taken again after the resume. Without a system bus it stays silent. UI thread only.

#include <QtCore/QObject>
#include <QtDBus/QDBusUnixFileDescriptor>

namespace camlyn {

class SuspendWatcher : public QObject {
    Q_OBJECT
public:
    explicit SuspendWatcher(QObject* parent = nullptr);

    bool IsConnected() const { return m_connected; }
    bool HoldsDelayLock() const { return m_delayLock.isValid(); }

signals:
    // The system is going to sleep now.
    void suspending();

public slots:
    // logind's signal: true before sleeping, false after waking.
    void prepareForSleep(bool start);

private:
    void TakeDelayLock();

    QDBusUnixFileDescriptor m_delayLock;
    bool m_connected = false;
};

} // namespace camlyn
