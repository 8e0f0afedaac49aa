// One running copy per user and session.
#pragma once

#include <QLockFile>

#include <memory>

// The lock lives in the user's runtime folder (the temp folder without one).
// It is the kernel's and names its holder, so a lock left by a crashed copy
// is taken over; shared memory and semaphores would survive a crash and
// report a copy that is gone.
class SingleCopyLock {
public:
    // False when another copy holds the lock.
    bool take();

private:
    std::unique_ptr<QLockFile> lock_;
};
