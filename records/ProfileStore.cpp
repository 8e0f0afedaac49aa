#include "ProfileStore.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace basKBN_API {

namespace {

const QString TemporaryMark = QStringLiteral(".tmp-");
constexpr int TemporaryLetters = 6;

// A profile file that is a symbolic link is written where the link points.
QString writtenPath(const QString &file)
{
    const QFileInfo info(file);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return file;
}

// The file's content, or nothing when there is no file at all; false when one is there but
// cannot be read whole.
bool readIfAny(const QString &file, QByteArray &content)
{
    content.clear();
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return true;
    return readProfile(file, content);
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

QString temporaryName(const QString &file)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = file + TemporaryMark;
    for (int i = 0; i < TemporaryLetters; ++i)
        name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return name;
}

// So that the rename itself survives a power cut; a folder that cannot be synced is no failure.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The new content goes to a file of its own beside target, which then takes target's place in
// one rename: a kill or a full disk at any moment leaves the old file or the new one.
bool replaceWhole(const QString &target, QByteArrayView bytes)
{
    struct stat old {};
    const bool existed = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        temp = QFile::encodeName(temporaryName(target));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes) && (!existed || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

} // namespace

bool readProfile(const QString &file, QByteArray &content)
{
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > MaxProfileSize)
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    content = f.readAll(); // a regular file of a size checked above
    return content.size() <= MaxProfileSize && f.error() == QFileDevice::NoError;
}

Update updateProfile(const QString &file, const Change &change)
{
    const QString target = writtenPath(file);
    QByteArray content;
    // A file we cannot read whole is left alone rather than replaced by a stub.
    if (!readIfAny(target, content))
        return Update::Failed;
    if (change(content) == content)
        return Update::Unchanged;
    // A file made read-only stays as it is, though its folder would let a rename replace it.
    const QByteArray name = QFile::encodeName(target);
    if (::access(name.constData(), F_OK) == 0 && ::access(name.constData(), W_OK) != 0)
        return Update::Failed;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return Update::Failed;
    const ProfileLock lock(target, LockWait);
    if (!lock.held())
        return Update::Failed;
    // Another copy may have stored something since the first read.
    if (!readIfAny(target, content))
        return Update::Failed;
    const QByteArray updated = change(content);
    if (updated == content)
        return Update::Unchanged;
    return replaceWhole(target, updated) ? Update::Written : Update::Failed;
}

void removeStaleTemporaries(const QString &file, std::chrono::seconds age)
{
    const QFileInfo info(writtenPath(file));
    const QString prefix = info.fileName() + TemporaryMark;
    // Matched by hand: a regular expression here would load PCRE at every start for nothing.
    const auto ours = [&](const QString &name) {
        if (name.size() != prefix.size() + TemporaryLetters || !name.startsWith(prefix))
            return false;
        return std::all_of(name.cbegin() + prefix.size(), name.cend(), [](QChar c) {
            return c.unicode() < 0x80 && std::isalnum(static_cast<unsigned char>(c.unicode()));
        });
    };
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList entries = info.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !ours(entry.fileName()))
            continue;
        if (entry.lastModified().secsTo(now) >= age.count())
            QFile::remove(entry.filePath());
    }
}

ProfileLock::ProfileLock(const QString &file, std::chrono::milliseconds wait)
    : path_(QFile::encodeName(file + QStringLiteral(".lock")))
{
    const QDeadlineTimer deadline(wait);
    for (;;) {
        // Read-only is enough for flock, and lets a copy of another user take a lock file made by the first.
        const int fd = ::open(path_.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd < 0)
            return; // no lock can be made here, and no file could be written either
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The copy before us may have removed the file between our open and our lock.
            struct stat locked {};
            struct stat named {};
            if (::fstat(fd, &locked) == 0 && ::stat(path_.constData(), &named) == 0 && locked.st_dev == named.st_dev
                && locked.st_ino == named.st_ino) {
                fd_ = fd;
                held_ = true;
                return;
            }
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without locks: store as the game did before there were locks.
            fd_ = fd;
            held_ = true;
            return;
        }
        ::close(fd);
        if (deadline.hasExpired())
            return;
        QThread::msleep(std::min<qint64>(10, deadline.remainingTime()));
    }
}

ProfileLock::~ProfileLock()
{
    if (fd_ < 0)
        return;
    // Removed while still held, so no one can lock this file after us and think it is the lock.
    ::unlink(path_.constData());
    ::close(fd_);
}

} // namespace basKBN_API
