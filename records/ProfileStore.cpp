// SPDX-License-Identifier: MIT
#include "ProfileStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>

namespace basKBN_API {

namespace {

const QString TemporaryMark = QStringLiteral(".tmp-");
constexpr int TemporaryLetters = 6;
// The kernel's own limit on links in a row.
constexpr int MaxLinks = 40;
// The wait for another copy's lock looks again after 10 ms, then less and less often: a few
// looks a second over a long wait, rather than a hundred opens of the lock file each second.
constexpr std::chrono::milliseconds FirstLook{10};
constexpr std::chrono::milliseconds LongestLook{500};

struct Problem {
    Failure failure = Failure::None;
    int error = 0;
    explicit operator bool() const { return failure != Failure::None; }
};

Failure failureOf(int error, Failure otherwise)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return Failure::NoRoom;
    case EACCES:
    case EPERM:
    case EROFS: return Failure::NotAllowed;
    case EIO: return Failure::DiskError;
    default: return otherwise;
    }
}

Problem fromErrno(Failure otherwise) { return {failureOf(errno, otherwise), errno}; }

// A file that is there but cannot be read, whatever keeps it from us but the disk.
Problem unreadable() { return {errno == EIO ? Failure::DiskError : Failure::Unreadable, errno}; }

StoreResult failed(const Problem &p) { return {Update::Failed, p.failure, p.error}; }

template <typename Call>
auto retried(Call call)
{
    decltype(call()) r;
    do
        r = call();
    while (r < 0 && errno == EINTR);
    return r;
}

bool gone(int error) { return error == ENOENT || error == ENOTDIR; }

QByteArray folderOf(const QByteArray &path)
{
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    qsizetype cut = path.lastIndexOf('/', end - 1);
    if (cut < 0)
        return QByteArrayLiteral(".");
    while (cut > 0 && path[cut - 1] == '/')
        --cut;
    return cut == 0 ? QByteArrayLiteral("/") : path.left(cut);
}

// The rest of an open file, which must be a plain one within the size limit.
Problem readOpen(FileCalls &calls, int fd, QByteArray &content)
{
    struct stat st {};
    if (calls.fstat(fd, &st) != 0)
        return unreadable();
    if (!S_ISREG(st.st_mode))
        return {Failure::NotAFile};
    if (st.st_size > MaxProfileSize)
        return {Failure::TooLarge};
    // One byte more than the size tells a file that grew meanwhile.
    content.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == content.size()) {
            if (got > MaxProfileSize)
                return {Failure::TooLarge};
            content.resize(std::min(2 * got, MaxProfileSize + 1));
        }
        const ssize_t n = calls.read(fd, content.data() + got, size_t(content.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable();
        if (n == 0)
            break;
        got += n;
    }
    content.resize(got);
    return {};
}

// Opened without blocking, so that a FIFO in the file's place never holds the game.
Problem readInto(FileCalls &calls, const QByteArray &path, QByteArray &content, bool &present, int flags = 0)
{
    content.clear();
    present = false;
    const int fd = retried([&] { return calls.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, 0); });
    if (fd < 0)
        return gone(errno) ? Problem{} : errno == ELOOP ? Problem{Failure::NotAFile, errno} : unreadable();
    present = true;
    const Problem p = readOpen(calls, fd, content);
    calls.close(fd);
    if (p)
        content.clear();
    return p;
}

// Where a write of path goes: through each symbolic link that the kernel would follow in a
// sticky shared folder, that is one of the player's own or one in a folder that only its owner
// can write. A link resolved here escapes the kernel's own check, so it is made here.
Problem followLinks(FileCalls &calls, QByteArray &path, bool &followed)
{
    followed = false;
    for (int i = 0; i < MaxLinks; ++i) {
        struct stat link {};
        if (calls.lstat(path, &link) != 0)
            return gone(errno) ? Problem{} : fromErrno(Failure::Unreadable);
        if (!S_ISLNK(link.st_mode))
            return {};
        const QByteArray folder = folderOf(path);
        struct stat dir {};
        if (calls.stat(folder, &dir) != 0)
            return fromErrno(Failure::Unreadable);
        const bool shared = (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        if (shared && link.st_uid != calls.geteuid())
            return {Failure::UnsafeLink};
        char target[PATH_MAX];
        const ssize_t n = calls.readlink(path, target, sizeof target);
        if (n <= 0 || size_t(n) >= sizeof target)
            return fromErrno(Failure::Unreadable);
        path = target[0] == '/' ? QByteArray(target, n) : folder + '/' + QByteArray(target, n);
        followed = true;
    }
    return {Failure::NotAFile, ELOOP};
}

// The file as it stands, if it is one we may replace: none yet, or a plain file of the player's
// own that is not made read-only and can be read whole.
Problem examine(FileCalls &calls, const QByteArray &target, QByteArray &content, struct stat &st, bool &exists)
{
    content.clear();
    exists = false;
    if (calls.lstat(target, &st) != 0)
        return gone(errno) ? Problem{} : fromErrno(Failure::Unreadable);
    if (!S_ISREG(st.st_mode))
        return {Failure::NotAFile};
    // Replacing it would make it ours, and a file of root's would lock its player out.
    if (st.st_uid != calls.geteuid())
        return {Failure::OthersFile};
    // Though its folder would let a rename replace it.
    if ((st.st_mode & S_IWUSR) == 0)
        return {Failure::ReadOnlyFile};
    return readInto(calls, target, content, exists, O_NOFOLLOW);
}

Problem makeFolder(FileCalls &calls, const QByteArray &folder)
{
    struct stat st {};
    if (calls.stat(folder, &st) == 0)
        return S_ISDIR(st.st_mode) ? Problem{} : Problem{Failure::NotAFolder, ENOTDIR};
    if (errno != ENOENT)
        return fromErrno(Failure::NotAFolder);
    const QByteArray parent = folderOf(folder);
    if (parent != folder)
        if (const Problem p = makeFolder(calls, parent))
            return p;
    if (calls.mkdir(folder, 0777) == 0 || (errno == EEXIST && calls.stat(folder, &st) == 0 && S_ISDIR(st.st_mode)))
        return {};
    return fromErrno(Failure::NotAFolder);
}

Problem writeAll(FileCalls &calls, int fd, QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = calls.write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fromErrno(Failure::DiskError);
        if (n == 0)
            return {Failure::DiskError, EIO};
        p += n;
        left -= n;
    }
    return {};
}

QByteArray temporaryName(const QByteArray &file)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = file + TemporaryMark.toLatin1();
    for (int i = 0; i < TemporaryLetters; ++i)
        name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    return name;
}

// So that the rename itself survives a power cut; a folder that cannot be synced is no failure.
void syncFolder(FileCalls &calls, const QByteArray &folder)
{
    const int fd = retried([&] { return calls.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
    if (fd < 0)
        return;
    retried([&] { return calls.fsync(fd); });
    calls.close(fd);
}

// The new content goes to a file of its own beside target, which then takes target's place in
// one rename: a kill or a full disk at any moment leaves the old file or the new one.
Problem replaceWhole(FileCalls &calls, const QByteArray &target, QByteArrayView bytes, const struct stat *old)
{
    const mode_t mode = old ? old->st_mode & 07777 : 0666;
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        temp = temporaryName(target);
        fd = retried([&] { return calls.open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode); });
        if (fd < 0 && errno != EEXIST)
            return fromErrno(errno == ENOENT ? Failure::NotAFolder : Failure::DiskError);
    }
    if (fd < 0)
        return {Failure::DiskError, EEXIST};
    Problem p;
    // The old group first, since a change of group may drop the set-id bits the mode then sets.
    // A group the player is not in cannot be given; then the file goes to the player's own group,
    // which is no loss only where the old group's members had no more than everyone else.
    if (old && calls.fchown(fd, uid_t(-1), old->st_gid) != 0) {
        if (errno != EPERM)
            p = fromErrno(Failure::DiskError);
        else if ((mode >> 3) & 07 & ~mode)
            p = {Failure::OthersGroup, EPERM};
    }
    // The umask may have narrowed the mode it was made with, never widened it: the old file's
    // mode is set before the first byte, so the new content is never readable by more people.
    if (!p && old && calls.fchmod(fd, mode) != 0)
        p = fromErrno(Failure::DiskError);
    if (!p)
        p = writeAll(calls, fd, bytes);
    if (!p && retried([&] { return calls.fsync(fd); }) != 0)
        p = fromErrno(Failure::DiskError);
    // Linux has closed the file even when close is interrupted.
    if (calls.close(fd) != 0 && errno != EINTR && !p)
        p = fromErrno(Failure::DiskError);
    if (!p && retried([&] { return calls.rename(temp, target); }) != 0)
        p = fromErrno(Failure::DiskError);
    if (p) {
        retried([&] { return calls.unlink(temp); });
        return p;
    }
    syncFolder(calls, folderOf(target));
    return {};
}

} // namespace

bool readProfile(const QString &file, QByteArray &content, FileCalls &calls, Failure *why)
{
    bool present = false;
    const Problem p = readInto(calls, QFile::encodeName(file), content, present);
    if (why)
        *why = p.failure;
    return !p && present;
}

bool fileExists(const QString &file, FileCalls &calls)
{
    struct stat st {};
    return calls.stat(QFile::encodeName(file), &st) == 0;
}

StoreResult updateProfile(const QString &file, const Change &change, FileCalls &calls)
{
    if (file.isEmpty())
        return failed({Failure::NoFolder});
    QByteArray target = QFile::encodeName(file);
    bool followed = false;
    if (const Problem p = followLinks(calls, target, followed))
        return failed(p);
    QByteArray content;
    struct stat old {};
    bool exists = false;
    if (const Problem p = examine(calls, target, content, old, exists))
        return failed(p);
    QByteArray updated = change(content);
    if (updated == content)
        return {Update::Unchanged};
    if (updated.size() > MaxProfileSize)
        return failed({Failure::TooLarge});
    // The data folder of an installed game may not exist yet; a link's target folder must.
    if (!followed)
        if (const Problem p = makeFolder(calls, folderOf(target)))
            return failed(p);
    const ProfileLock lock(target, LockWait, calls);
    if (!lock.held())
        return failed({lock.failure(), lock.error()});
    // Another copy may have stored something since the first read.
    if (const Problem p = examine(calls, target, content, old, exists))
        return failed(p);
    updated = change(content);
    if (updated == content)
        return {Update::Unchanged};
    if (updated.size() > MaxProfileSize)
        return failed({Failure::TooLarge});
    if (const Problem p = replaceWhole(calls, target, updated, exists ? &old : nullptr))
        return failed(p);
    return {Update::Written};
}

void removeStaleTemporaries(const QString &file, std::chrono::seconds age)
{
    QByteArray target = QFile::encodeName(file);
    bool followed = false;
    if (followLinks(systemCalls(), target, followed))
        target = QFile::encodeName(file);
    const QFileInfo info(QFile::decodeName(target));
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

ProfileLock::ProfileLock(const QString &file, std::chrono::milliseconds wait, FileCalls &calls)
    : ProfileLock(QFile::encodeName(file), wait, calls)
{
}

ProfileLock::ProfileLock(const QByteArray &file, std::chrono::milliseconds wait, FileCalls &calls)
    : calls_(calls)
    , path_(file + ".lock")
{
    const auto deadline = calls_.now() + wait;
    std::chrono::milliseconds look = FirstLook;
    for (;;) {
        // Read-only is enough for flock, and lets a copy of another user take a lock file made by
        // the first. Without blocking: a FIFO put in its place would hold the open for good.
        const int fd = retried([&] {
            return calls_.open(path_, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        });
        if (fd < 0) {
            error_ = errno;
            const bool notAFile = errno == ELOOP || errno == EISDIR || errno == ENXIO;
            failure_ = notAFile ? Failure::LockNotAFile : failureOf(errno, Failure::DiskError);
            return;
        }
        struct stat locked {};
        const bool known = calls_.fstat(fd, &locked) == 0;
        if (!known || !S_ISREG(locked.st_mode)) {
            error_ = known ? 0 : errno;
            failure_ = known ? Failure::LockNotAFile : failureOf(errno, Failure::DiskError);
            calls_.close(fd);
            return;
        }
        if (retried([&] { return calls_.flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
            // The copy before us may have removed the file between our open and our lock.
            struct stat named {};
            if (calls_.lstat(path_, &named) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                fd_ = fd;
                failure_ = Failure::None;
                return;
            }
        } else if (errno != EWOULDBLOCK) {
            // A file system without locks: store as the game did before there were locks.
            fd_ = fd;
            failure_ = Failure::None;
            return;
        }
        calls_.close(fd);
        const auto left = deadline - calls_.now();
        if (left <= left.zero()) {
            failure_ = Failure::LockBusy;
            error_ = EWOULDBLOCK;
            return;
        }
        calls_.pause(std::min(look, std::chrono::ceil<std::chrono::milliseconds>(left)));
        look = std::min(2 * look, LongestLook);
    }
}

ProfileLock::~ProfileLock()
{
    if (fd_ < 0)
        return;
    // Removed while still held, so no one can lock this file after us and think it is the lock.
    retried([&] { return calls_.unlink(path_); });
    calls_.close(fd_);
}

} // namespace basKBN_API
