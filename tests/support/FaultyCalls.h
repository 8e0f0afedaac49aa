// SPDX-License-Identifier: MIT
// The system's calls with the faults a test puts in, each as the kernel gives it, and a log of the
// calls the store made on the files of one folder. The lock wait's clock runs on the pauses alone,
// so a wait of half a minute passes at once.
#pragma once

#include "FileCalls.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class FaultyCalls final : public basKBN_API::FileCalls {
public:
    // clang-format off
    enum Call { Open, Read, Write, Fsync, Close, Fstat, Stat, Lstat, Fchown, Fchmod, Mkdir, Readlink, Rename,
                Unlink, Flock };
    // clang-format on
    static constexpr std::array<const char *, 15> Names{"open",  "read",     "write",  "fsync",  "close",
                                                        "fstat", "stat",     "lstat",  "fchown", "fchmod",
                                                        "mkdir", "readlink", "rename", "unlink", "flock"};

    // Paths are logged relative to folder, the folder itself as ".", and a temporary file of ours
    // as "hakoron.ini.tmp", without its letters.
    explicit FaultyCalls(const QString &folder)
        : folder_(QFile::encodeName(folder))
    {
    }

    // The next times calls of this kind on the file named on (as logged; "" for any) fail with
    // error.
    void fail(Call call, const QString &on, int error, int times = 1)
    {
        faults_.push_back({call, on, error, 0, times});
    }
    // The next times writes on the file named on write at most bytes, as the kernel may.
    void cut(const QString &on, size_t bytes, int times = 1) { faults_.push_back({Write, on, 0, bytes, times}); }
    // Runs before each call, with its log line and the file descriptor it is made on (or -1).
    std::function<void(Call, int fd, const QString &line)> before;
    // The whole path of the open being made, for before: a temporary's letters are known only there.
    QByteArray opening;

    QStringList log;
    std::chrono::milliseconds waited{0};

    // The lines of the log for one file.
    QStringList on(const QString &name) const
    {
        QStringList out;
        for (const QString &line : log)
            if (line.section(QLatin1Char(' '), 1, 1) == name)
                out << line;
        return out;
    }

    int open(const char *path, int flags, mode_t mode) override
    {
        const QString name = nameOf(path);
        opening = path;
        if (fault(Open, -1, name))
            return -1;
        const int fd = ::open(path, flags, mode);
        if (fd >= 0)
            fds_[fd] = name;
        return fd;
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        return fault(Read, fd, fds_[fd]) ? -1 : ::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void *bytes, size_t size) override
    {
        size_t most = size;
        if (fault(Write, fd, fds_[fd], &most))
            return -1;
        return ::write(fd, bytes, std::min(size, most));
    }
    int fsync(int fd) override { return fault(Fsync, fd, fds_[fd]) ? -1 : ::fsync(fd); }
    int close(int fd) override
    {
        const QString name = fds_[fd];
        fds_.erase(fd);
        if (fault(Close, fd, name)) {
            ::close(fd); // as Linux does: the file is closed all the same
            return -1;
        }
        return ::close(fd);
    }
    int fstat(int fd, struct stat *st) override { return fault(Fstat, fd, fds_[fd]) ? -1 : ::fstat(fd, st); }
    int stat(const char *path, struct stat *st) override
    {
        return fault(Stat, -1, nameOf(path)) ? -1 : ::stat(path, st);
    }
    int lstat(const char *path, struct stat *st) override
    {
        return fault(Lstat, -1, nameOf(path)) ? -1 : ::lstat(path, st);
    }
    int fchown(int fd, uid_t owner, gid_t group) override
    {
        return fault(Fchown, fd, fds_[fd]) ? -1 : ::fchown(fd, owner, group);
    }
    int fchmod(int fd, mode_t mode) override { return fault(Fchmod, fd, fds_[fd]) ? -1 : ::fchmod(fd, mode); }
    int mkdir(const char *path, mode_t mode) override
    {
        return fault(Mkdir, -1, nameOf(path)) ? -1 : ::mkdir(path, mode);
    }
    ssize_t readlink(const char *path, char *buffer, size_t size) override
    {
        return fault(Readlink, -1, nameOf(path)) ? -1 : ::readlink(path, buffer, size);
    }
    int rename(const char *from, const char *to) override
    {
        return fault(Rename, -1, nameOf(from) + QLatin1Char(' ') + nameOf(to)) ? -1 : ::rename(from, to);
    }
    int unlink(const char *path) override { return fault(Unlink, -1, nameOf(path)) ? -1 : ::unlink(path); }
    int flock(int fd, int operation) override { return fault(Flock, fd, fds_[fd]) ? -1 : ::flock(fd, operation); }
    uid_t geteuid() override { return ::geteuid(); }
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::time_point() + waited; }
    void pause(std::chrono::milliseconds time) override { waited += time; }

private:
    struct Fault {
        Call call;
        QString on;
        int error;
        size_t most; // for a short write
        int times;
    };

    QString nameOf(const char *path) const
    {
        QByteArray p(path);
        if (p == folder_)
            return QStringLiteral(".");
        if (p.startsWith(folder_ + '/'))
            p = p.sliced(folder_.size() + 1);
        QString name = QFile::decodeName(p);
        const qsizetype mark = name.lastIndexOf(QLatin1String(".tmp-"));
        if (mark >= 0 && name.size() == mark + 11)
            name.truncate(mark + 4);
        return name;
    }

    // Logs the call, and whether a fault takes it: true with errno set, or with *most lowered.
    bool fault(Call call, int fd, const QString &name, size_t *most = nullptr)
    {
        const QString line = QLatin1String(Names[size_t(call)]) + QLatin1Char(' ') + name;
        log << line;
        if (before)
            before(call, fd, line);
        for (Fault &f : faults_) {
            if (f.call != call || f.times <= 0 || (!f.on.isEmpty() && f.on != name))
                continue;
            --f.times;
            if (f.error == 0 && most) {
                *most = f.most;
                return false;
            }
            errno = f.error;
            return true;
        }
        return false;
    }

    QByteArray folder_;
    QList<Fault> faults_;
    std::map<int, QString> fds_;
};
