#pragma once
// One running copy per user: the first copy listens on a local socket named per user in the
// user's private runtime folder; a second copy connects, asks the first to bring its window
// back, and ends.

#include <QtCore/QObject>
#include <QtCore/QString>

class QLocalServer;

namespace camlyn {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy goes on: it is the first one and listens, or listening failed (one
    // line on standard error says so; the start must not end for it). False only when another
    // copy answered and was asked to raise its window.
    bool claim();

    // The socket's full path: $XDG_RUNTIME_DIR, else a per-user 0700 folder in the temporary
    // folder; the bare name (Qt's default folder) when neither can be used.
    static QString defaultName();
    static QString SocketFolder();

signals:
    // Another copy asked this one to restore, raise and activate its window.
    void raiseRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace camlyn
