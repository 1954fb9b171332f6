#pragma once
// One running copy per user: the first copy listens on a local socket named per user; a
// second copy connects, asks the first to bring its window back, and ends.

#include <QtCore/QObject>
#include <QtCore/QString>

class QLocalServer;

namespace camlyn {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the first one and now listens. False when another copy answered
    // (it was asked to raise its window) or listening failed for another reason.
    bool claim();

    static QString defaultName();

signals:
    // Another copy asked this one to restore, raise and activate its window.
    void raiseRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace camlyn
