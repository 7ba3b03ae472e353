/*
 * Decides by a lock file whether this process is the first instance, and carries a show request
 * over a local socket to the one that is. start() either takes the lock and listens, or drops its
 * lock object and polls through askRunning(). The first instance replies in onNewConnection(),
 * which runs from its event loop, so a later start gets no answer until that loop is turning.
 */
#include "SingleInstance.h"

#include "QuarnPaths.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace {

const QString InstanceName = QStringLiteral("Quarn（配布版）");

QString instanceFolder(const QString &folder)
{
    if (!folder.isEmpty())
        return folder;
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QuarnPaths::configFolder();
    return runtime;
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
{
    const QString dir = instanceFolder(folder);
    QDir().mkpath(dir);
    m_lockName = QDir(dir).filePath(InstanceName + QStringLiteral(".lock"));
    m_serverName = QDir(dir).filePath(InstanceName + QStringLiteral(".socket"));
}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file, so it comes before the unlock: otherwise a new first
    // instance could already be listening at the same path and lose its file.
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

SingleInstance::Start SingleInstance::start(int answerTimeoutMs)
{
    m_lock = std::make_unique<QLockFile>(m_lockName);
    // Only a lock whose process is gone is stale, however long an instance runs.
    m_lock->setStaleLockTime(0);
    // tryLock(0) does not wait. Only the holder of the lock may remove the socket file, or a
    // running instance would become unreachable.
    if (m_lock->tryLock(0)) {
        // A socket file left by a crashed instance would stop listen().
        QLocalServer::removeServer(m_serverName);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
        m_server->listen(m_serverName);
        return Start::First;
    }
    m_lock.reset();
    return askRunning(answerTimeoutMs) ? Start::AskedRunning : Start::RunningNoAnswer;
}

bool SingleInstance::askRunning(int timeoutMs)
{
    // The running instance may still be starting and not listen yet: try for a while.
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        // Every wait gets what is left of the one deadline, but at least 1 ms: with 2900 of 3000
        // ms used, 100 remain.
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            socket.write(ShowRequest);
            socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1)));
            QByteArray answer;
            while (
                !answer.contains('\n') && socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                answer += socket.readAll();
            answer += socket.readAll();
            if (answer.startsWith(ShowAnswer))
                return true;
        }
        // Tested after the attempt, so even a timeout of 0 tries once.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
            // A request may arrive in pieces: "SHO" waits for the next readyRead, while 64 bytes
            // without a line end are taken as they are.
            if (!socket->canReadLine() && socket->bytesAvailable() < 64)
                return;
            const QByteArray request = socket->readAll();
            if (request.startsWith(ShowRequest)) {
                emit activationRequested();
                socket->write(ShowAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

void BringMainWindowToFront()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "TfrmQuarnwMain") != 0)
            continue;
        // Clears only the minimised bit, so a window that was maximised before comes back
        // maximised.
        if (w->isMinimized())
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        w->show();
        w->raise();
        w->activateWindow();
    }
    // A box the program waits on (during start-up, before the main window exists, too)
    // stays in front of everything else.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}
