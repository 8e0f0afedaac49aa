// SPDX-License-Identifier: MIT
// The profile file on disk: read whole, replaced whole, one writer at a time.
// Copies of the game that share a folder (two users, two logins, one portable copy) take the
// lock file beside the profile file while they store; readers need no lock, since a file is
// only ever replaced by a complete one.
#pragma once

#include "FileCalls.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace basKBN_API {

// Files above this size are not read, and no write makes one: every file the game wrote reads back.
inline constexpr qsizetype MaxProfileSize = 64 * 1024 * 1024;
// How long a store waits for another copy's lock: far longer than any copy holds it (a 30 MB file
// on a slow stick takes some seconds), yet a copy that hangs holding it does not hold us for good.
inline constexpr std::chrono::milliseconds LockWait{30000};
// A temporary file of ours older than this is a leftover: no write takes that long.
inline constexpr std::chrono::seconds StaleTemporaryAge{600};

// Why a file was not read or written, for the player to be told.
enum class Failure {
    None,
    NoFolder,     // no home folder: nowhere to keep a file
    NotAFolder,   // the folder cannot be made: something else is in its place
    NoRoom,       // the disk or the quota is full
    NotAllowed,   // no permission to write there, or a read-only file system
    ReadOnlyFile, // the file is made read-only
    OthersFile,   // the file belongs to another user
    OthersGroup,  // the file's group is not one of the player's, and gives its members more than others
    UnsafeLink,   // a symbolic link in a folder others can write, not the player's own
    LockBusy,     // another copy held the lock for longer than LockWait
    LockNotAFile, // something other than a plain file where the lock file goes
    NotAFile,     // a folder or the like where the file goes
    TooLarge,     // the file, or what it would become, is above MaxProfileSize
    Unreadable,   // the file is there but cannot be read
    DiskError,    // the disk reported an error
};

enum class Update { Written, Unchanged, Failed };

struct StoreResult {
    Update update = Update::Unchanged;
    Failure failure = Failure::None;
    int error = 0; // errno of the call that failed, when one did
};

// The whole file into content; false when it is missing, not a plain file, above the size limit or
// unreadable, and then why says which (None: missing). It is opened without blocking, so a FIFO
// in its place never holds the game.
bool readProfile(const QString &file, QByteArray &content, FileCalls &calls = systemCalls(), Failure *why = nullptr);
// Whether something is at file's place (a link counts as its target).
bool fileExists(const QString &file, FileCalls &calls = systemCalls());

using Change = std::function<QByteArray(const QByteArray &content)>;

// Replaces file, in one step, by change(content), content being the file as it is read under the
// lock (empty when there is none). change may run twice: once to see whether anything changes at
// all (nothing is created then), and again under the lock. When it fails the file is as it was.
// The new file keeps the old one's owner, group and mode. Where the player may not give it the
// old group (not one of theirs), it is written with the player's group only when the old group
// gave its members nothing beyond what everyone has; otherwise it is left, as OthersGroup.
// A file of another user, a read-only one, or one that cannot be read is never replaced. A
// symbolic link is followed (its target is replaced) only where the kernel protects links in
// shared folders: when it is the player's own, or its folder is not writable by others.
StoreResult updateProfile(const QString &file, const Change &change, FileCalls &calls = systemCalls());

// Removes what a write cut short (a kill, a crash) left beside file: our own temporary files
// of file's name, older than age. Nothing else is touched.
void removeStaleTemporaries(const QString &file, std::chrono::seconds age = StaleTemporaryAge);

// The lock file beside file ("hakoron.ini.lock"), held for the object's life. The kernel lets
// go of it when its holder ends in any way, so a lock left by a crash never blocks.
class ProfileLock {
public:
    ProfileLock(const QString &file, std::chrono::milliseconds wait, FileCalls &calls = systemCalls());
    // file as its name's bytes, which a link's target may hold in no encoding at all.
    ProfileLock(const QByteArray &file, std::chrono::milliseconds wait, FileCalls &calls = systemCalls());
    ~ProfileLock();
    ProfileLock(const ProfileLock &) = delete;
    ProfileLock &operator=(const ProfileLock &) = delete;
    bool held() const { return failure_ == Failure::None; }
    Failure failure() const { return failure_; }
    int error() const { return error_; }

private:
    FileCalls &calls_;
    QByteArray path_;
    int fd_ = -1;
    Failure failure_ = Failure::LockBusy;
    int error_ = 0;
};

} // namespace basKBN_API
