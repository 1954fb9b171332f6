/*
 * Watches logind over the system bus. The constructor subscribes to PrepareForSleep and, only when
 * that worked, takes a delay inhibitor. The slot gives the lock up after announcing sleep and
 * takes it back on the wake signal.
 */
#include "app/camera/SuspendWatcher.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusReply>

namespace camlyn {

namespace {
const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

SuspendWatcher::SuspendWatcher(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    // Without a subscription no lock is taken, neither now nor after a resume.
    m_connected = bus.connect(kLogindService, kLogindPath, kLogindManager,
                              QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    if (m_connected)
        TakeDelayLock();
}

void SuspendWatcher::TakeDelayLock()
{
    QDBusInterface manager(kLogindService, kLogindPath, kLogindManager, QDBusConnection::systemBus());
    if (!manager.isValid())
        return;
    // Inhibit in "delay" mode returns a descriptor; while it stays open, logind holds off sleep up
    // to its configured maximum delay.
    QDBusReply<QDBusUnixFileDescriptor> reply =
        manager.call(QStringLiteral("Inhibit"), QStringLiteral("sleep"), QStringLiteral("Solvex Camlyn"),
                     QStringLiteral("Stopping the camera before sleeping"), QStringLiteral("delay"));
    if (reply.isValid())
        m_delayLock = reply.value();
}

void SuspendWatcher::prepareForSleep(bool start)
{
    if (!start) {
        if (m_connected && !m_delayLock.isValid())
            TakeDelayLock();
        return;
    }
    // Receivers connected directly run inside this emit, so they finish before the lock is
    // dropped.
    emit suspending();
    // Closing the descriptor lets the sleep go on.
    m_delayLock = QDBusUnixFileDescriptor();
}

} // namespace camlyn
