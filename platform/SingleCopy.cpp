#include "SingleCopy.h"

#include <QDir>
#include <QStandardPaths>

bool SingleCopyLock::take()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    lock_ = std::make_unique<QLockFile>(dir + QStringLiteral("/hakoron.lock"));
    lock_->setStaleLockTime(0); // a lock whose process is gone is taken over
    return lock_->tryLock(0);
}
