// The profile file on disk: read whole, replaced whole, one writer at a time.
// Copies of the game that share a folder (two users, two logins, one portable copy) take the
// lock file beside the profile file while they store; readers need no lock, since a file is
// only ever replaced by a complete one.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace basKBN_API {

// Files above this size count as unreadable, and a write leaves them alone.
inline constexpr qsizetype MaxProfileSize = 64 * 1024 * 1024;
// How long a store waits for another copy's lock before it gives up.
inline constexpr std::chrono::milliseconds LockWait{1000};
// A temporary file of ours older than this is a leftover: no write takes that long.
inline constexpr std::chrono::seconds StaleTemporaryAge{600};

// The whole file into content; false when it is missing, not a regular file, above the size
// limit or unreadable.
bool readProfile(const QString &file, QByteArray &content);

enum class Update { Written, Unchanged, Failed };
using Change = std::function<QByteArray(const QByteArray &content)>;

// Replaces file, in one step, by change(content), content being the file as it is read under the
// lock (empty when there is none). change may run twice: once to see whether anything changes at
// all (nothing is created then), and again under the lock. Failed when the lock is not had within
// LockWait, when the file exists but cannot be read, or when the new one cannot be written whole;
// the file is then as it was. A symbolic link is followed: its target is replaced.
Update updateProfile(const QString &file, const Change &change);

// Removes what a write cut short (a kill, a crash) left beside file: our own temporary files
// of file's name, older than age. Nothing else is touched.
void removeStaleTemporaries(const QString &file, std::chrono::seconds age = StaleTemporaryAge);

// The lock file beside file ("hakoron.ini.lock"), held for the object's life. The kernel lets
// go of it when its holder ends in any way, so a lock left by a crash never blocks.
class ProfileLock {
public:
    ProfileLock(const QString &file, std::chrono::milliseconds wait);
    ~ProfileLock();
    ProfileLock(const ProfileLock &) = delete;
    ProfileLock &operator=(const ProfileLock &) = delete;
    bool held() const { return held_; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool held_ = false;
};

} // namespace basKBN_API
