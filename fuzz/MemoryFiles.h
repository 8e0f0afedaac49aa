// SPDX-License-Identifier: MIT
// A file system in memory under the profile store, with the kernel's answers for what the store
// asks of it, and faults where the fuzzer puts them. It holds the store to the promises that a
// real disk cannot show: no open that would wait on a FIFO, no rename of bytes not yet synced or
// of a file still open, the folder synced after the rename, the temporary never wider in mode
// than the file it replaces.
#pragma once

#include "FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>

// Answers file calls from two maps, one from path to shared node and one from descriptor to open
// file, and reports errors through errno and -1 as system calls do. An armed fault takes the place
// of the answer to the next call of its kind, once, and then disarms itself. The rules on order
// and mode are checked inside open, write, rename and flock, which abort the process when one is
// broken. Folder syncs still owed and open descriptors are left for the caller to check after an
// operation. Set the user and group ids before adding nodes, and add a folder before anything is
// to be opened in it.
class MemoryFiles final : public basKBN_API::FileCalls {
public:
    // clang-format off
    enum Call { Open, Read, Write, Fsync, Close, Fstat, Stat, Lstat, Fchmod, Mkdir, Readlink, Rename, Unlink,
                // Fchown has to stay last: store_fuzz.cpp takes a fault byte's kind modulo Fchown,
                // which is 14, and so covers exactly the kinds before it. Byte 0x93 gives (0x13 >>
                // 3) = 2, Write, for example.
                Flock, Fchown };
    // clang-format on
    static constexpr int Calls = 15;

    // Names and descriptors share a node through NodePtr, so a file that is unlinked or replaced
    // by a rename lives on for a descriptor still open on it. The mode holds permission bits
    // alone; fill() joins the type to them.
    struct Node {
        mode_t type = S_IFREG;
        mode_t mode = 0644;
        uid_t uid = 0;
        gid_t gid = 0;
        ino_t ino = 0;
        std::string data; // a file's bytes, or a link's target
        bool unsynced = false;
        int lockedBy = -1;    // the descriptor holding its flock, or -2 for another copy
        mode_t finalMode = 0; // for a temporary of ours: the mode it must have from its first byte
    };
    using NodePtr = std::shared_ptr<Node>;

    uid_t euid = 1000;
    gid_t egid = 1000;           // the group of what the player makes
    std::vector<gid_t> groups{}; // the player's other groups
    mode_t umask = 022;

    // The next call of this kind fails with error (0: a write of at most one byte).
    void fault(Call call, int error)
    {
        // Arming does not reset faultFired_, so call clearFault() first or the answer of an
        // earlier fault remains.
        faultCall_ = call;
        faultError_ = error;
        faultArmed_ = true;
    }
    bool faultFired() const { return faultFired_; }
    void clearFault() { faultArmed_ = faultFired_ = false; }

    static void require(bool ok, const char *what)
    {
        if (ok)
            return;
        // The abort is what makes libFuzzer keep the input as a crash.
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }

    NodePtr add(const std::string &path, mode_t type, mode_t mode, uid_t uid, const std::string &data = {})
    {
        // Nothing is checked here: an existing entry is replaced, parents are not made, and the
        // path must already be in the form normal() gives, because at() compares it as it stands.
        auto n = std::make_shared<Node>();
        n->type = type;
        n->mode = mode;
        n->uid = uid;
        // Depends on euid and egid as they are now; changing them later does not touch nodes
        // already made.
        n->gid = uid == euid ? egid : gid_t(uid);
        n->ino = ++inodes_;
        n->data = data;
        entries_[path] = n;
        return n;
    }
    NodePtr at(const std::string &path) const
    {
        const auto i = entries_.find(path);
        return i == entries_.end() ? nullptr : i->second;
    }
    void remove(const std::string &path) { entries_.erase(path); }
    // The names in folder.
    std::vector<std::string> list(const std::string &folder) const
    {
        std::vector<std::string> out;
        const std::string prefix = folder + '/';
        // Direct children only: for "/home/p" the entry "/home/p/game" gives "game", while
        // "/home/p/game/hakoron.ini" has a further slash and is passed over.
        for (const auto &[path, node] : entries_)
            if (path.compare(0, prefix.size(), prefix) == 0 && path.find('/', prefix.size()) == std::string::npos)
                out.push_back(path.substr(prefix.size()));
        return out;
    }
    int open(const char *p, int flags, mode_t mode) override
    {
        if (failed(Open))
            return -1;
        std::string path = p;
        NodePtr n;
        // ENOENT is let through because O_CREAT may still make the file. By then resolve() has
        // rewritten path, so opening a dangling link with O_CREAT creates the file the link names.
        // If the folder is what is absent, creatable() reports it.
        const int e = resolve(path, (flags & O_NOFOLLOW) == 0, n);
        if (e && e != ENOENT)
            return fail(e);
        // A link can still be here only when O_NOFOLLOW kept resolve() from following it.
        if (n && n->type == S_IFLNK)
            return fail(ELOOP);
        if (!n) {
            if (!(flags & O_CREAT))
                return fail(ENOENT);
            if (const int e = creatable(path))
                return fail(e);
            // The file's own mode is not tested against the access asked for, as with a real
            // creating open. A mode of 0666 under umask 022 gives 0644.
            n = add(path, S_IFREG, mode & 0777 & ~umask, euid);
            if (path.find(".tmp-") != std::string::npos)
                n->finalMode = finalMode;
        } else {
            if ((flags & O_CREAT) && (flags & O_EXCL))
                return fail(EEXIST);
            if ((flags & O_DIRECTORY) && n->type != S_IFDIR)
                return fail(ENOTDIR);
            if (n->type == S_IFDIR && ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT)))
                return fail(EISDIR);
            require(n->type != S_IFIFO || (flags & O_NONBLOCK), "no open waits on a FIFO");
            if (!allowed(*n, (flags & O_ACCMODE) == O_RDONLY ? 4 : 2))
                return fail(EACCES);
        }
        const int fd = nextFd_++;
        fds_[fd] = {n, path, 0, n->type == S_IFDIR};
        return fd;
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        if (failed(Read))
            return -1;
        Open_ *f = file(fd);
        if (!f || f->node->type != S_IFREG)
            return fail(f ? EISDIR : EBADF);
        // The inner min keeps the subtraction from wrapping when the offset lies past the end.
        // With 10 bytes and offset 8, a read of 4 gives 2, and the next gives 0, the end of the
        // file.
        const size_t n = std::min(size, f->node->data.size() - std::min(f->offset, f->node->data.size()));
        std::memcpy(buffer, f->node->data.data() + f->offset, n);
        f->offset += n;
        return ssize_t(n);
    }
    ssize_t write(int fd, const void *bytes, size_t size) override
    {
        size_t most = size;
        // Error 0 is handled here because failed() ignores it. A write of 100 bytes then stores 1
        // and returns 1, and the caller has to go on with the other 99.
        if (faultArmed_ && faultCall_ == Write && faultError_ == 0) {
            faultArmed_ = false;
            faultFired_ = true;
            most = std::min<size_t>(size, 1);
        } else if (failed(Write)) {
            return -1;
        }
        Open_ *f = file(fd);
        if (!f || f->node->type != S_IFREG)
            return fail(EBADF);
        // Zero means no mode is demanded: the file was not created as a temporary, or rename() has
        // already put it in place.
        if (f->node->finalMode)
            require(f->node->mode == f->node->finalMode, "the temporary has its final mode before its first byte");
        // resize fills any gap up to the offset with zero bytes, and replace then overwrites and
        // extends: "abcd" with "xy" written at offset 3 becomes "abcxy".
        f->node->data.resize(std::max(f->node->data.size(), f->offset));
        f->node->data.replace(f->offset, most, static_cast<const char *>(bytes), most);
        f->offset += most;
        f->node->unsynced = true;
        return ssize_t(most);
    }
    int fsync(int fd) override
    {
        Open_ *f = file(fd);
        // Done before the fault is looked at, so a folder sync that fails still counts as asked
        // for. A file's unsynced flag, by contrast, is cleared only on success.
        if (f && f->folder)
            renamedIn_.erase(f->path);
        if (failed(Fsync))
            return -1;
        if (!f)
            return fail(EBADF);
        f->node->unsynced = false;
        return 0;
    }
    int close(int fd) override
    {
        Open_ *f = file(fd);
        if (!f)
            return fail(EBADF);
        // The lock goes before the entry is erased, since f points into fds_. Both happen even
        // when a Close fault is then reported, so closing the same descriptor again gives EBADF.
        if (f->node->lockedBy == fd)
            f->node->lockedBy = -1;
        fds_.erase(fd);
        return failed(Close) ? -1 : 0; // closed all the same, as on Linux
    }
    int fstat(int fd, struct stat *st) override
    {
        if (failed(Fstat))
            return -1;
        Open_ *f = file(fd);
        if (!f)
            return fail(EBADF);
        fill(*f->node, st);
        return 0;
    }
    int stat(const char *p, struct stat *st) override { return failed(Stat) ? -1 : statOf(p, true, st); }
    int lstat(const char *p, struct stat *st) override { return failed(Lstat) ? -1 : statOf(p, false, st); }
    int fchmod(int fd, mode_t mode) override
    {
        if (failed(Fchmod))
            return -1;
        Open_ *f = file(fd);
        if (!f)
            return fail(EBADF);
        if (f->node->uid != euid && euid != 0)
            return fail(EPERM);
        f->node->mode = mode & 07777;
        return 0;
    }
    // As the kernel lets a user who is not root: the owner stays, the group becomes one of theirs.
    int fchown(int fd, uid_t owner, gid_t group) override
    {
        if (failed(Fchown))
            return -1;
        Open_ *f = file(fd);
        if (!f)
            return fail(EBADF);
        Node &n = *f->node;
        if (euid != 0) {
            // A group of -1 leaves the group alone. With egid 1000 and groups {300}, group 300 is
            // accepted and 2000 gives EPERM.
            const bool mine = group == gid_t(-1) || group == n.gid || group == egid
                           || std::find(groups.begin(), groups.end(), group) != groups.end();
            if (n.uid != euid || (owner != uid_t(-1) && owner != n.uid) || !mine)
                return fail(EPERM);
            n.mode &= ~mode_t(S_ISUID | S_ISGID);
        }
        if (owner != uid_t(-1))
            n.uid = owner;
        if (group != gid_t(-1))
            n.gid = group;
        return 0;
    }
    int mkdir(const char *p, mode_t mode) override
    {
        if (failed(Mkdir))
            return -1;
        const std::string path = normal(p);
        if (at(path))
            return fail(EEXIST);
        if (const int e = creatable(path))
            return fail(e);
        add(path, S_IFDIR, mode & 0777 & ~umask, euid);
        return 0;
    }
    ssize_t readlink(const char *p, char *buffer, size_t size) override
    {
        if (failed(Readlink))
            return -1;
        const NodePtr n = at(normal(p));
        if (!n)
            return fail(ENOENT);
        if (n->type != S_IFLNK)
            return fail(EINVAL);
        // As with the real call, a long target is cut without an error and no NUL is added, so the
        // caller must go by the returned length.
        const size_t len = std::min(size, n->data.size());
        std::memcpy(buffer, n->data.data(), len);
        return ssize_t(len);
    }
    int rename(const char *from, const char *to) override
    {
        if (failed(Rename))
            return -1;
        const std::string a = normal(from);
        const std::string b = normal(to);
        const NodePtr n = at(a);
        if (!n)
            return fail(ENOENT);
        const NodePtr dir = at(parentOf(b));
        if (!dir || dir->type != S_IFDIR)
            return fail(ENOENT);
        // Both folders need write permission, because a name leaves one and enters the other.
        if (!allowed(*dir, 2) || !allowed(*at(parentOf(a)), 2))
            return fail(EACCES);
        const NodePtr old = at(b);
        if (old && sticky(*dir, *old))
            return fail(EPERM);
        if (old && old->type == S_IFDIR && n->type != S_IFDIR)
            return fail(EISDIR);
        require(!n->unsynced, "the new file's bytes are synced before the rename");
        // Compares nodes, not paths, so a descriptor opened under any name of the file is found.
        for (const auto &[fd, f] : fds_)
            require(f.node != n, "the new file is closed before the rename");
        entries_.erase(a);
        entries_[b] = n;
        n->finalMode = 0;
        // The debt is recorded under the target's folder, and fsync() on a descriptor opened at
        // that same path settles it.
        renamedIn_[parentOf(b)] = true;
        return 0;
    }
    int unlink(const char *p) override
    {
        if (failed(Unlink))
            return -1;
        // The last part is not resolved, so unlinking a link removes the link and leaves its
        // target.
        const std::string path = normal(p);
        const NodePtr n = at(path);
        if (!n)
            return fail(ENOENT);
        if (n->type == S_IFDIR)
            return fail(EISDIR);
        const NodePtr dir = at(parentOf(path));
        if (!allowed(*dir, 2))
            return fail(EACCES);
        if (sticky(*dir, *n))
            return fail(EPERM);
        entries_.erase(path);
        return 0;
    }
    int flock(int fd, int operation) override
    {
        if (failed(Flock))
            return -1;
        Open_ *f = file(fd);
        if (!f)
            return fail(EBADF);
        require(operation == (LOCK_EX | LOCK_NB), "the lock is asked for without waiting");
        // Asking again on the descriptor that holds the lock succeeds. The second test stands for
        // another copy, whose hold ends by the simulated clock.
        if ((f->node->lockedBy != -1 && f->node->lockedBy != fd) || (f->path == heldLock && now() < heldUntil))
            return fail(EWOULDBLOCK);
        f->node->lockedBy = fd;
        return 0;
    }
    uid_t geteuid() override { return euid; }
    // Time moves only through pause(), so a wait of many seconds costs nothing and runs the same
    // way for the same input. A store that retried without pausing would never see a held lock
    // expire.
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::time_point() + waited; }
    void pause(std::chrono::milliseconds time) override { waited += time; }

    std::chrono::milliseconds waited{0};
    // Another copy holds the lock file at this path until then.
    std::string heldLock;
    std::chrono::steady_clock::time_point heldUntil;
    // The mode the next temporary of ours must have from its first byte.
    mode_t finalMode = 0;
    // Folders where a rename has not been followed by a sync of the folder.
    std::map<std::string, bool> renamedIn_;
    // Open descriptors, to tell that the store leaves none.
    size_t openFiles() const { return fds_.size(); }

private:
    struct Open_ {
        NodePtr node;
        std::string path;
        size_t offset = 0;
        bool folder = false;
    };

    bool failed(Call call)
    {
        // Error 0 is left armed for write() to take.
        if (!faultArmed_ || faultCall_ != call || faultError_ == 0)
            return false;
        // Disarming first means that a retry after EINTR gets the real answer.
        faultArmed_ = false;
        faultFired_ = true;
        errno = faultError_;
        return true;
    }
    static int fail(int error)
    {
        errno = error;
        return -1;
    }
    Open_ *file(int fd)
    {
        const auto i = fds_.find(fd);
        return i == fds_.end() ? nullptr : &i->second;
    }
    static std::string normal(const std::string &p)
    {
        // Runs of slashes become one and trailing ones go, so "//home//p/" becomes "/home/p",
        // while "/" stays. The parts "." and ".." are not interpreted.
        std::string out;
        for (char c : p)
            if (c != '/' || out.empty() || out.back() != '/')
                out += c;
        while (out.size() > 1 && out.back() == '/')
            out.pop_back();
        return out;
    }
    static std::string parentOf(const std::string &path)
    {
        const size_t slash = path.rfind('/');
        // "/home/p" gives "/home"; "/home" and "/" both give "/".
        return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
    }
    // The node at path, through links in its last part when follow is set; the kernel's own rule
    // for links in sticky folders that anyone can write applies.
    int resolve(std::string &path, bool follow, NodePtr &n) const
    {
        path = normal(path);
        // The bound ends a loop of links, which then gives ELOOP with n null.
        for (int i = 0; i < 40; ++i) {
            n = at(path);
            const NodePtr dir = at(parentOf(path));
            if (!dir)
                return ENOENT;
            if (dir->type != S_IFDIR)
                return ENOTDIR;
            if (!n)
                return ENOENT;
            if (n->type != S_IFLNK || !follow)
                return 0;
            if ((dir->mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) && n->uid != euid && n->uid != dir->uid)
                return EACCES;
            // A relative target starts from the link's own folder: "real.ini" in a link at
            // "/home/p/data/a" leads to "/home/p/data/real.ini".
            path = n->data[0] == '/' ? normal(n->data) : normal(parentOf(path) + '/' + n->data);
        }
        n = nullptr;
        return ELOOP;
    }
    bool allowed(const Node &n, int bit) const
    {
        if (euid == 0)
            return true;
        // The bit is 4 to read and 2 to write. An owner is judged by the owner bits alone, so mode
        // 0444 refuses its owner a write (4 & 2 is 0); everyone else is judged by the bits for
        // others, and the group bits play no part.
        return (n.uid == euid ? (n.mode >> 6) : n.mode) & mode_t(bit);
    }
    bool sticky(const Node &dir, const Node &n) const
    {
        // True when removal is refused: in a sticky folder a user who is not root must own the
        // entry or the folder.
        return (dir.mode & S_ISVTX) && euid != 0 && n.uid != euid && dir.uid != euid;
    }
    // Whether path may be made: its folder is there and the player may write it.
    int creatable(const std::string &path) const
    {
        // Returns the error number itself, 0 for yes, and leaves errno to the caller's fail().
        const NodePtr dir = at(parentOf(path));
        if (!dir)
            return ENOENT;
        if (dir->type != S_IFDIR)
            return ENOTDIR;
        return allowed(*dir, 2) ? 0 : EACCES;
    }
    int statOf(const char *p, bool follow, struct stat *st) const
    {
        std::string path = p;
        NodePtr n;
        if (const int e = resolve(path, follow, n))
            return fail(e);
        fill(*n, st);
        return 0;
    }
    static void fill(const Node &n, struct stat *st)
    {
        *st = {};
        st->st_mode = n.type | n.mode;
        st->st_uid = n.uid;
        st->st_gid = n.gid;
        st->st_ino = n.ino;
        st->st_dev = 1;
        st->st_size = n.type == S_IFREG ? off_t(n.data.size()) : 0;
        st->st_nlink = 1;
    }

    std::map<std::string, NodePtr> entries_;
    std::map<int, Open_> fds_;
    ino_t inodes_ = 1;
    // Numbers are not reused, so a descriptor kept after close gives EBADF instead of reaching
    // another file.
    int nextFd_ = 3;
    bool faultArmed_ = false;
    bool faultFired_ = false;
    Call faultCall_ = Open;
    int faultError_ = 0;
};
