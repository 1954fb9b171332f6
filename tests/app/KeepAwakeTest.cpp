// What the program asks of the screen saver and of logind while it runs. Runs on a private
// message bus (dbus-run-session) that stands in for both the session and the system bus;
// the two services are small fakes that live on their own thread and record the calls.

#include "app/KeepAwake.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusUnixFileDescriptor>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

struct Calls {
    QMutex lock;
    QStringList logindInhibit;    // what, who, why, mode
    QStringList saverInhibit;     // application, reason
    QList<unsigned> saverUnInhibit;
    int lockReadEnd = -1;         // the far end of the descriptor handed out as the lock
};
Calls g_calls;

class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        QDBusUnixFileDescriptor lock(ends[1]);   // duplicates the descriptor
        ::close(ends[1]);
        QMutexLocker hold(&g_calls.lock);
        g_calls.logindInhibit = {what, who, why, mode};
        g_calls.lockReadEnd = ends[0];
        return lock;
    }
};

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    unsigned Inhibit(const QString& application, const QString& reason)
    {
        QMutexLocker hold(&g_calls.lock);
        g_calls.saverInhibit = {application, reason};
        return 4711;
    }
    void UnInhibit(unsigned cookie)
    {
        QMutexLocker hold(&g_calls.lock);
        g_calls.saverUnInhibit << cookie;
    }
};

// Publishes both fakes from their own thread, so that the blocking calls of the code under
// test are answered while the test's thread waits.
class FakeServices : public QThread {
protected:
    void run() override
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fakes");
        FakeLogind logind;
        FakeScreenSaver saver;
        bus.registerObject("/org/freedesktop/login1", &logind, QDBusConnection::ExportAllSlots);
        bus.registerObject("/org/freedesktop/ScreenSaver", &saver, QDBusConnection::ExportAllSlots);
        m_ready = bus.registerService("org.freedesktop.login1") &&
                  bus.registerService("org.freedesktop.ScreenSaver");
        m_started.release();
        exec();
        QDBusConnection::disconnectFromBus("fakes");
    }

public:
    bool waitReady()
    {
        m_started.acquire();
        return m_ready;
    }

private:
    QSemaphore m_started;
    bool m_ready = false;
};

bool ReadEndClosed(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) != 1)
        return false;
    char c;
    return ::read(fd, &c, 1) == 0;   // end of file: every copy of the lock is closed
}

TEST(KeepAwake, BlocksIdlingOnlyAndReleasesEverything)
{
    FakeServices services;
    services.start();
    ASSERT_TRUE(services.waitReady()) << "the private bus did not take the fake services";

    {
        camlyn::KeepAwake awake;
        EXPECT_TRUE(awake.screenSaverInhibited());
        EXPECT_TRUE(awake.idleInhibited());
        QMutexLocker hold(&g_calls.lock);
        ASSERT_EQ(g_calls.logindInhibit.size(), 4);
        // A "sleep" block would refuse the suspend the user asks for.
        EXPECT_EQ(g_calls.logindInhibit[0], "idle");
        EXPECT_EQ(g_calls.logindInhibit[3], "block");
        EXPECT_EQ(g_calls.saverInhibit.value(0), "Camlyn");
    }
    // The lock and the screen-saver cookie are given back with the object.
    ASSERT_GE(g_calls.lockReadEnd, 0);
    EXPECT_TRUE(ReadEndClosed(g_calls.lockReadEnd));
    for (int i = 0; i < 100; ++i) {
        {
            QMutexLocker hold(&g_calls.lock);
            if (!g_calls.saverUnInhibit.isEmpty())
                break;
        }
        QThread::msleep(20);
    }
    QMutexLocker hold(&g_calls.lock);
    EXPECT_EQ(g_calls.saverUnInhibit, QList<unsigned>{4711});
    hold.unlock();
    services.quit();
    services.wait();
}

} // namespace

int main(int argc, char** argv)
{
    // One private bus plays both parts; without it the test has nothing to talk to.
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!session || !*session) {
        std::fprintf(stderr, "needs a private session bus: run under dbus-run-session\n");
        return 1;
    }
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", session, 1);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "KeepAwakeTest.moc"
