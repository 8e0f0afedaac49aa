// SPDX-License-Identifier: MIT
#include "FileCalls.h"

#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace basKBN_API {

namespace {

// Passes file calls straight to the global functions of the same names, with no retry or
// translation: errno stays as the kernel set it, and short counts and EINTR reach the caller. The
// clock and the pause come from the standard library instead.
class SystemCalls final : public FileCalls {
public:
    // Without the leading :: the name would find this member, which would call itself endlessly.
    int open(const char *path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
    ssize_t read(int fd, void *buffer, size_t size) override { return ::read(fd, buffer, size); }
    ssize_t write(int fd, const void *bytes, size_t size) override { return ::write(fd, bytes, size); }
    int fsync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int fstat(int fd, struct stat *st) override { return ::fstat(fd, st); }
    int stat(const char *path, struct stat *st) override { return ::stat(path, st); }
    int lstat(const char *path, struct stat *st) override { return ::lstat(path, st); }
    int fchown(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
    int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int mkdir(const char *path, mode_t mode) override { return ::mkdir(path, mode); }
    // The kernel adds no terminating null; only the returned count tells where the target ends.
    ssize_t readlink(const char *path, char *buffer, size_t size) override { return ::readlink(path, buffer, size); }
    int rename(const char *from, const char *to) override { return ::rename(from, to); }
    int unlink(const char *path) override { return ::unlink(path); }
    int flock(int fd, int operation) override { return ::flock(fd, operation); }
    uid_t geteuid() override { return ::geteuid(); }
    // Steady, so setting the system time cannot stretch or cut a wait.
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void pause(std::chrono::milliseconds time) override { std::this_thread::sleep_for(time); }
};

} // namespace

FileCalls &systemCalls()
{
    // Built on the first call, once even if threads race.
    static SystemCalls calls;
    return calls;
}

} // namespace basKBN_API
