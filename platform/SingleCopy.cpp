#include "SingleCopy.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
const QString SocketName = QStringLiteral("/hakoron.socket");
// A launcher's token is a few dozen bytes; anything longer is not one.
constexpr qint64 LongestMessage = 4096;
constexpr int CallMs = 250;
} // namespace

SingleCopyLock::SingleCopyLock() = default;
SingleCopyLock::~SingleCopyLock() = default;

QString SingleCopyLock::folder() const
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

bool SingleCopyLock::take()
{
    lock_ = std::make_unique<QLockFile>(folder() + QStringLiteral("/hakoron.lock"));
    lock_->setStaleLockTime(0); // a lock whose process is gone is taken over
    if (!lock_->tryLock(0))
        return false;
    // Whatever socket is there was left by a copy that no longer holds the lock.
    const QString path = folder() + SocketName;
    QLocalServer::removeServer(path);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Without the socket the game still runs; a later start then just ends.
    if (server_->listen(path)) {
        QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
            while (QLocalSocket *caller = server_->nextPendingConnection()) {
                QObject::connect(caller, &QLocalSocket::disconnected, caller, [this, caller] {
                    const QByteArray message = caller->read(LongestMessage);
                    caller->deleteLater();
                    if (handler_)
                        handler_(message);
                });
                QObject::connect(caller, &QLocalSocket::readyRead, caller, [caller] {
                    if (caller->bytesAvailable() > LongestMessage)
                        caller->abort();
                });
            }
        });
    }
    return true;
}

void SingleCopyLock::callHolder(const QByteArray &message) const
{
    QLocalSocket socket;
    socket.connectToServer(folder() + SocketName);
    if (!socket.waitForConnected(CallMs))
        return;
    socket.write(message);
    socket.waitForBytesWritten(CallMs);
    socket.disconnectFromServer();
}

void SingleCopyLock::onCalled(std::function<void(const QByteArray &)> handler) { handler_ = std::move(handler); }
