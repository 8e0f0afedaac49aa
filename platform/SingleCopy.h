// SPDX-License-Identifier: MIT
// One running copy per user and session.
#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// The lock lives in the user's runtime folder (the temp folder without one).
// It is the kernel's and names its holder, so a lock left by a crashed copy
// is taken over; shared memory and semaphores would survive a crash and
// report a copy that is gone.
//
// Beside it the holder listens on a local socket, so that a later start can
// hand it the launcher's token and end. A socket and not the session bus: it
// needs no bus (a bare session, a test, a second user's terminal have none),
// only the holder of the lock ever listens, so a socket left by a crashed copy
// is simply replaced, and the later copy's call costs one connect and write.
// Plain system calls, not Qt Network, which would load Kerberos and proxy
// libraries at every start for one local socket.
class SingleCopyLock {
public:
    SingleCopyLock();
    ~SingleCopyLock();

    // False when another copy holds the lock.
    bool take();
    // From a later start: the message to the copy that holds the lock; nothing
    // happens when that copy does not answer at once.
    void callHolder(const QByteArray &message) const;
    // What the holder does with a later start's message.
    void onCalled(std::function<void(const QByteArray &)> handler);

private:
    QString folder() const;
    void listen();
    void accept();

    std::unique_ptr<QLockFile> lock_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> incoming_;
    std::function<void(const QByteArray &)> handler_;
};
