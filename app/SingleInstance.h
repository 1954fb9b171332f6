#pragma once
// One running copy per user: the first copy listens on a local socket named per user in the
// user's private runtime folder; a second copy connects, hands over the files it was asked
// to open, asks the first to bring its window back, and ends.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QLocalServer;

namespace camlyn {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy goes on: it is the first one and listens, or listening failed (one
    // line on standard error says so; the start must not end for it). False only when another
    // copy answered: it was handed the files (absolute paths) and asked to raise its window.
    bool claim(const QStringList& files = {});

    // What a second copy sends: one "open" line per file (the path percent-encoded, so any
    // name fits on one line), then "raise".
    static QByteArray request(const QStringList& files);

    // The socket's full path: $XDG_RUNTIME_DIR, else a per-user 0700 folder in the temporary
    // folder; the bare name (Qt's default folder) when neither can be used.
    static QString defaultName();
    static QString SocketFolder();

signals:
    // Another copy asked this one to restore, raise and activate its window.
    void raiseRequested();
    // ... and to open these files (emitted after raiseRequested).
    void filesRequested(const QStringList& files);

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace camlyn
