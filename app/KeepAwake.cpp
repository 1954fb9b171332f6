/*
 * Takes two independent inhibitions at construction and gives them back in the destructor. The
 * first is a screen-saver cookie from the first registered session-bus service that accepts
 * Inhibit. The second is a logind idle lock, held as a duplicated file descriptor. Either may fail
 * without affecting the other; the class's accessors report which one was taken.
 */
#include "KeepAwake.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusUnixFileDescriptor>

#include <unistd.h>

namespace camlyn {

namespace {
constexpr char kReason[] = "Live camera picture";
}

KeepAwake::KeepAwake()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected() && session.interface()) {
        // The names are tried in order, and the loop stops at the first valid reply. The service
        // that answered is kept so UnInhibit later goes to the same one.
        for (const char* service : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"}) {
            if (!session.interface()->isServiceRegistered(service))
                continue;
            QDBusInterface saver(service, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                 session);
            QDBusReply<unsigned> reply = saver.call("Inhibit", "Camlyn", kReason);
            if (reply.isValid()) {
                m_cookie = reply.value();
                m_service = service;
                break;
            }
        }
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        QDBusInterface logind("org.freedesktop.login1", "/org/freedesktop/login1",
                              "org.freedesktop.login1.Manager", system);
        if (logind.isValid()) {
            // Only idling: a "sleep" block would refuse the suspend the user asks for (lid,
            // menu), and the camera's own suspend handling would never run.
            QDBusReply<QDBusUnixFileDescriptor> reply =
                logind.call("Inhibit", "idle", "Camlyn", kReason, "block");
            // The reply's descriptor object closes its own copy when it goes away. Duplicating the
            // descriptor keeps the lock alive for as long as this object holds it.
            if (reply.isValid() && reply.value().isValid())
                m_logindFd = ::dup(reply.value().fileDescriptor());
        }
    }
}

KeepAwake::~KeepAwake()
{
    // A zero cookie stands for no screen-saver inhibit taken, so nothing is sent.
    if (m_cookie != 0) {
        QDBusInterface saver(m_service, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                             QDBusConnection::sessionBus());
        // NoBlock sends UnInhibit without waiting for a reply, so destruction does not stall on
        // the bus.
        saver.call(QDBus::NoBlock, "UnInhibit", m_cookie);
    }
    if (m_logindFd >= 0)
        ::close(m_logindFd);   // closing the lock's descriptor releases it
}

} // namespace camlyn
