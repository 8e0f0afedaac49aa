// SPDX-License-Identifier: MIT
#include "SingleCopy.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString SocketName = QStringLiteral("/hakoron.socket");
// A launcher's token is a few dozen bytes; anything longer is not one.
constexpr qsizetype LongestMessage = 4096;

// False when the path does not fit an address.
bool addressOf(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// One caller's message, read as it comes in up to its end or the limit.
class Caller final : public QObject {
public:
    Caller(int fd, std::function<void(const QByteArray &)> done)
        : fd_(fd)
        , notifier_(fd, QSocketNotifier::Read)
        , done_(std::move(done))
    {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { read(); });
    }
    ~Caller() override { ::close(fd_); }

private:
    void read()
    {
        char buffer[512];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n > 0 && message_.size() + n <= LongestMessage) {
            message_.append(buffer, n);
            return;
        }
        notifier_.setEnabled(false);
        if (n == 0 && done_)
            done_(message_);
        deleteLater();
    }

    int fd_;
    QSocketNotifier notifier_;
    QByteArray message_;
    std::function<void(const QByteArray &)> done_;
};

} // namespace

SingleCopyLock::SingleCopyLock() = default;

SingleCopyLock::~SingleCopyLock()
{
    incoming_.reset();
    if (listener_ >= 0)
        ::close(listener_);
}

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
    listen();
    return true;
}

// Without the socket the game still runs; a later start then just ends.
void SingleCopyLock::listen()
{
    sockaddr_un address;
    if (!addressOf(folder() + SocketName, address))
        return;
    // Whatever socket is there was left by a copy that no longer holds the lock.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The folder is the player's own; the socket is too.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                    && ::chmod(address.sun_path, 0600) == 0;
    if (!bound || ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    listener_ = fd;
    incoming_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(incoming_.get(), &QSocketNotifier::activated, incoming_.get(), [this] { accept(); });
}

void SingleCopyLock::accept()
{
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    new Caller(fd, [this](const QByteArray &message) {
        if (handler_)
            handler_(message);
    });
}

void SingleCopyLock::callHolder(const QByteArray &message) const
{
    sockaddr_un address;
    if (!addressOf(folder() + SocketName, address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // Non-blocking: a holder that has stopped listening must not keep this start waiting.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
    ::close(fd);
}

void SingleCopyLock::onCalled(std::function<void(const QByteArray &)> handler) { handler_ = std::move(handler); }
