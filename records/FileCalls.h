// SPDX-License-Identifier: MIT
// The kernel's calls through which the profile store reaches its files, each answering as the
// kernel does (-1 and errno on failure). Tests put faults under the store here, and the fuzzer
// a file system in memory.
#pragma once

#include <chrono>

#include <sys/stat.h>
#include <sys/types.h>

namespace basKBN_API {

class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int open(const char *path, int flags, mode_t mode) = 0;
    virtual ssize_t read(int fd, void *buffer, size_t size) = 0;
    virtual ssize_t write(int fd, const void *bytes, size_t size) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int fstat(int fd, struct stat *st) = 0;
    virtual int stat(const char *path, struct stat *st) = 0;
    virtual int lstat(const char *path, struct stat *st) = 0;
    virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int mkdir(const char *path, mode_t mode) = 0;
    virtual ssize_t readlink(const char *path, char *buffer, size_t size) = 0;
    virtual int rename(const char *from, const char *to) = 0;
    virtual int unlink(const char *path) = 0;
    virtual int flock(int fd, int operation) = 0;
    virtual uid_t geteuid() = 0;
    // The clock and the pause of the wait for another copy's lock.
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void pause(std::chrono::milliseconds time) = 0;
};

// The system's own calls; the object holds no state.
FileCalls &systemCalls();

} // namespace basKBN_API
