#pragma once
// One running QuarnW per user. The first start takes the lock file "Quarn（配布版）.lock" in
// the user's runtime folder and listens on a local socket beside it; a later start finds the
// lock held, asks the running one through the socket to come to the front, and ends. A lock
// left by a crashed instance names a process that no longer runs and is taken over.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Start
    {
        First, // this is the running instance now
        AskedRunning, // another instance runs and confirmed the request to come to the front
        RunningNoAnswer // another instance holds the lock but did not answer
    };

    // folder: where the lock and the socket live (empty: the user's runtime folder).
    explicit SingleInstance(const QString &folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock or, when another instance holds it, asks that one to come to the front.
    Start start(int answerTimeoutMs = 3000);

    QString lockFileName() const { return m_lockName; }
    QString serverName() const { return m_serverName; }

    // The request text and the confirmation on the socket.
    static constexpr const char *ShowRequest = "SHOW\n";
    static constexpr const char *ShowAnswer = "OK\n";

signals:
    // A later start asked this instance to come to the front.
    void activationRequested();

private:
    void onNewConnection();
    bool askRunning(int timeoutMs);

    QString m_lockName;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

// Brings the main window ("TfrmQuarnwMain") to the front, restoring it when minimised, and
// any box the program is waiting on in front of it.
void BringMainWindowToFront();
