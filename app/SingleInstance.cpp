#include "SingleInstance.h"

#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>

#include <cstdio>
#include <memory>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace camlyn {

static constexpr char kRaiseRequest[] = "raise\n";
static constexpr char kOpenRequest[] = "open ";
// A request longer than this is not from a copy of ours; the connection is dropped.
static constexpr qsizetype kMaxRequestBytes = 4 << 20;

QByteArray SingleInstance::request(const QStringList& files)
{
    QByteArray out;
    for (const QString& file : files)
        out += kOpenRequest + QUrl::toPercentEncoding(file, "/") + '\n';
    return out + kRaiseRequest;
}

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    // CAMLYN_INSTANCE_NAME lets automated runs keep apart from a copy the user runs.
    QString name = qEnvironmentVariable("CAMLYN_INSTANCE_NAME");
    if (name.isEmpty())
        name = QStringLiteral("Camlyn-%1").arg(::getuid());
    const QString folder = SocketFolder();
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

QString SingleInstance::SocketFolder()
{
    // The user's runtime folder is private to the user, so nobody else can take the name
    // away; the shared /tmp would let any other user block the start with a file of theirs.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime;
    const QByteArray fallback = QDir::tempPath().toLocal8Bit() + "/camlyn-" + QByteArray::number(::getuid());
    (void)::mkdir(fallback.constData(), 0700);
    struct stat st {};
    // Someone else's folder (or one others may write into) is no better than /tmp itself.
    if (::lstat(fallback.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return QString::fromLocal8Bit(fallback);
}

bool SingleInstance::claim(const QStringList& files)
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(1000)) {
        probe.write(request(files));
        while (probe.bytesToWrite() > 0 && probe.waitForBytesWritten(3000)) {
        }
        probe.disconnectFromServer();
        return false;
    }
    // Nobody answers: a socket file left by a crashed copy must not block this start.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Without the socket a second copy cannot find this one; that is no reason to keep
        // the user from working with this one.
        std::fprintf(stderr, "Camlyn: cannot listen on %s (%s); starting without the single-copy check\n",
                     qPrintable(m_name), qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            auto pending = std::make_shared<QByteArray>();
            auto files = std::make_shared<QStringList>();
            connect(client, &QLocalSocket::readyRead, this, [this, client, pending, files] {
                *pending += client->readAll();
                if (pending->size() > kMaxRequestBytes) {
                    pending->clear();
                    client->abort();
                    return;
                }
                // Whole lines only: a request may arrive in pieces.
                qsizetype end;
                while ((end = pending->indexOf('\n')) >= 0) {
                    const QByteArray line = pending->left(end);
                    pending->remove(0, end + 1);
                    if (line.startsWith(kOpenRequest)) {
                        *files << QUrl::fromPercentEncoding(line.mid(sizeof kOpenRequest - 1));
                    } else if (line == "raise") {
                        emit raiseRequested();
                        if (!files->isEmpty())
                            emit filesRequested(std::exchange(*files, {}));
                    }
                }
            });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace camlyn
