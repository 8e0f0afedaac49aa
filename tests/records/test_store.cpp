// SPDX-License-Identifier: MIT
// The store under faults: every failing call leaves the old file and says why, interruptions and
// short writes still store, the calls come in an order that survives a power cut, and what sits in
// the file's place (a FIFO, a link planted in a shared folder, a file of another user, a file too
// large) is never written through, replaced or waited on for good.
#include "FaultyCalls.h"
#include "Files.h"
#include "HighScores.h"
#include "Profile.h"

#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using basKBN_API::Failure;
using basKBN_API::MaxProfileSize;

Q_DECLARE_METATYPE(Failure)

namespace {

// A user who is not the one running the tests; root may give files to it.
constexpr uid_t Other = 4242;

// Qt's own encoder, so fixtures do not lean on the code under test.
QStringList entries(const QString &folder)
{
    QStringList e = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    e.sort();
    return e;
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

uid_t ownerOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

const QDate June15(2005, 6, 15);
const QByteArray Start = cp932(QStringLiteral("; mine\r\n[初級]\r\nスコア= 800\r\n名前=古い\r\n日時=2001-01-01\r\n"));

RecordOutcome record(HighScoreTable &t, const QString &path, basKBN_API::FileCalls *calls, int32_t score = 900,
                     int16_t level = 0)
{
    return recordHighScore(
        t, level, score, path, [](const QString &, const QString &, const QString &) { return QStringLiteral("太郎"); },
        [] { return June15; }, QString(), StoreAccess{calls, {}});
}

// The bytes a record of 太郎 on June 15 gives in a file that held before.
QByteArray recorded(const QByteArray &before, int32_t score = 900, int16_t level = 0)
{
    const QString section = levelName(level);
    QByteArray out = basKBN_API::writeProfileValue(before, section, QStringLiteral("スコア"), signedNumber(score));
    out = basKBN_API::writeProfileValue(out, section, QStringLiteral("名前"), QStringLiteral("太郎"));
    return basKBN_API::writeProfileValue(out, section, QStringLiteral("日時"), QStringLiteral("2005-06-15"));
}

bool isRoot() { return ::geteuid() == 0; }

} // namespace

class TestStore : public QObject {
    Q_OBJECT
private slots:
    // Each call of the store failing as the kernel fails it: the record is not kept, the outcome
    // says why, the old file stays byte for byte, nothing is left beside it, and the record stands
    // in memory. With the fault gone, the next record is stored.
    void faultLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("on");
        QTest::addColumn<int>("error"); // 0: a write that takes no byte, however often it is made
        QTest::addColumn<Failure>("failure");
        using F = FaultyCalls;
        const QString tmp = QStringLiteral("hakoron.ini.tmp");
        const QString ini = QStringLiteral("hakoron.ini");
        const QString lock = QStringLiteral("hakoron.ini.lock");
        const QString rename = QStringLiteral("hakoron.ini.tmp hakoron.ini");
        QTest::newRow("no room for the temporary") << int(F::Open) << tmp << ENOSPC << Failure::NoRoom;
        QTest::newRow("folder not writable") << int(F::Open) << tmp << EACCES << Failure::NotAllowed;
        QTest::newRow("read-only file system") << int(F::Open) << tmp << EROFS << Failure::NotAllowed;
        QTest::newRow("temporary cannot be made") << int(F::Open) << tmp << EMFILE << Failure::DiskError;
        QTest::newRow("mode refused") << int(F::Fchmod) << tmp << EPERM << Failure::NotAllowed;
        QTest::newRow("group not given for an error") << int(F::Fchown) << tmp << EIO << Failure::DiskError;
        QTest::newRow("disk full while writing") << int(F::Write) << tmp << ENOSPC << Failure::NoRoom;
        QTest::newRow("quota reached while writing") << int(F::Write) << tmp << EDQUOT << Failure::NoRoom;
        QTest::newRow("write error") << int(F::Write) << tmp << EIO << Failure::DiskError;
        QTest::newRow("write takes nothing") << int(F::Write) << tmp << 0 << Failure::DiskError;
        QTest::newRow("sync error") << int(F::Fsync) << tmp << EIO << Failure::DiskError;
        QTest::newRow("disk full at the sync") << int(F::Fsync) << tmp << ENOSPC << Failure::NoRoom;
        QTest::newRow("error at the close") << int(F::Close) << tmp << EIO << Failure::DiskError;
        QTest::newRow("rename refused") << int(F::Rename) << rename << EPERM << Failure::NotAllowed;
        QTest::newRow("rename error") << int(F::Rename) << rename << EIO << Failure::DiskError;
        QTest::newRow("lock file not allowed") << int(F::Open) << lock << EACCES << Failure::NotAllowed;
        QTest::newRow("lock file a link") << int(F::Open) << lock << ELOOP << Failure::LockNotAFile;
        QTest::newRow("lock file a socket") << int(F::Open) << lock << ENXIO << Failure::LockNotAFile;
        QTest::newRow("lock file's status") << int(F::Fstat) << lock << EIO << Failure::DiskError;
        QTest::newRow("another copy holds the lock") << int(F::Flock) << lock << EWOULDBLOCK << Failure::LockBusy;
        QTest::newRow("file not allowed to be read") << int(F::Open) << ini << EACCES << Failure::Unreadable;
        QTest::newRow("file's status") << int(F::Fstat) << ini << EIO << Failure::DiskError;
        QTest::newRow("read error") << int(F::Read) << ini << EIO << Failure::DiskError;
        QTest::newRow("folder not searchable") << int(F::Lstat) << ini << EACCES << Failure::NotAllowed;
        QTest::newRow("folder's status") << int(F::Stat) << "." << EIO << Failure::DiskError;
    }
    void faultLeavesTheOldFile()
    {
        QFETCH(int, call);
        QFETCH(QString, on);
        QFETCH(int, error);
        QFETCH(Failure, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, Start);
        FaultyCalls calls(dir.path());
        if (error == 0)
            calls.cut(on, 0, 1000);
        else
            calls.fail(FaultyCalls::Call(call), on, error, 1000000);
        HighScoreTable t;
        const RecordOutcome outcome = record(t, path, &calls);
        QVERIFY(outcome.recorded);
        QCOMPARE(outcome.notKept, failure);
        QCOMPARE(outcome.file, path);
        QCOMPARE(readAll(path), Start);
        // A lock file opened but not had is not ours to remove: its holder may be using it.
        QStringList left{QStringLiteral("hakoron.ini")};
        if (on == QLatin1String("hakoron.ini.lock") && call != FaultyCalls::Open)
            left << QStringLiteral("hakoron.ini.lock");
        QCOMPARE(entries(dir.path()), left);
        QCOMPARE(t.HiScore[0], 900);
        QCOMPARE(t.HiName[0], QStringLiteral("太郎"));
        QCOMPARE(t.HiDate[0], QStringLiteral("2005-06-15"));
        if (failure == Failure::LockBusy)
            QVERIFY(calls.waited >= basKBN_API::LockWait);

        const RecordOutcome again = record(t, path, nullptr, 950);
        QVERIFY(!again.failed());
        QCOMPARE(readAll(path), recorded(Start, 950));
    }

    // Interrupted calls are made again and a short write goes on where it stopped: the record is
    // stored as if nothing had happened.
    void interruptionsAndShortWritesStore_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("on");
        QTest::addColumn<int>("cutTo"); // for a short write, else -1 for EINTR
        using F = FaultyCalls;
        const QString tmp = QStringLiteral("hakoron.ini.tmp");
        const QString ini = QStringLiteral("hakoron.ini");
        const QString lock = QStringLiteral("hakoron.ini.lock");
        QTest::newRow("open of the file") << int(F::Open) << ini << -1;
        QTest::newRow("read of the file") << int(F::Read) << ini << -1;
        QTest::newRow("open of the lock") << int(F::Open) << lock << -1;
        QTest::newRow("flock") << int(F::Flock) << lock << -1;
        QTest::newRow("open of the temporary") << int(F::Open) << tmp << -1;
        QTest::newRow("write") << int(F::Write) << tmp << -1;
        QTest::newRow("fsync") << int(F::Fsync) << tmp << -1;
        QTest::newRow("close") << int(F::Close) << tmp << -1;
        QTest::newRow("rename") << int(F::Rename) << "hakoron.ini.tmp hakoron.ini" << -1;
        QTest::newRow("fsync of the folder") << int(F::Fsync) << "." << -1;
        QTest::newRow("one byte at a time") << int(F::Write) << tmp << 1;
        QTest::newRow("ten bytes, then the rest") << int(F::Write) << tmp << 10;
    }
    void interruptionsAndShortWritesStore()
    {
        QFETCH(int, call);
        QFETCH(QString, on);
        QFETCH(int, cutTo);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, Start);
        FaultyCalls calls(dir.path());
        if (cutTo < 0)
            calls.fail(FaultyCalls::Call(call), on, EINTR, 3);
        else
            calls.cut(on, size_t(cutTo), cutTo == 1 ? 1000000 : 1);
        HighScoreTable t;
        const RecordOutcome outcome = record(t, path, &calls);
        QVERIFY(!outcome.failed());
        QCOMPARE(readAll(path), recorded(Start));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("hakoron.ini")});
    }

    // The order that leaves the old file or the new one after a power cut: the temporary's bytes,
    // its fsync, its close, the rename, then the folder's fsync; all under the lock.
    void callOrder_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("a file before") << true;
        QTest::newRow("no file yet") << false;
    }
    void callOrder()
    {
        QFETCH(bool, present);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        if (present)
            writeBytes(path, Start);
        FaultyCalls calls(dir.path());
        HighScoreTable t;
        QVERIFY(!record(t, path, &calls).failed());
        const qsizetype from = calls.log.indexOf(QStringLiteral("open hakoron.ini.tmp"));
        QVERIFY(from > calls.log.indexOf(QStringLiteral("flock hakoron.ini.lock")));
        QStringList expected{QStringLiteral("open hakoron.ini.tmp")};
        if (present) // the old group and mode, before any byte
            expected << QStringLiteral("fchown hakoron.ini.tmp") << QStringLiteral("fchmod hakoron.ini.tmp");
        expected << QStringLiteral("write hakoron.ini.tmp") << QStringLiteral("fsync hakoron.ini.tmp")
                 << QStringLiteral("close hakoron.ini.tmp") << QStringLiteral("rename hakoron.ini.tmp hakoron.ini")
                 << QStringLiteral("open .") << QStringLiteral("fsync .") << QStringLiteral("close .")
                 << QStringLiteral("unlink hakoron.ini.lock") << QStringLiteral("close hakoron.ini.lock");
        QCOMPARE(calls.log.mid(from), expected);
    }

    // The temporary has the file's final mode from before its first byte, never a wider one: the
    // new content of a 0600 file is not readable by others for a moment.
    void temporaryHasTheFinalMode_data()
    {
        QTest::addColumn<int>("old"); // -1: no file yet
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("final");
        QTest::newRow("0600 file, umask 022") << 0600 << 022 << 0600;
        QTest::newRow("0640 file, umask 077") << 0640 << 077 << 0640;
        QTest::newRow("0666 file, umask 022") << 0666 << 022 << 0666;
        QTest::newRow("new file, umask 022") << -1 << 022 << 0644;
        QTest::newRow("new file, umask 077") << -1 << 077 << 0600;
    }
    void temporaryHasTheFinalMode()
    {
        QFETCH(int, old);
        QFETCH(int, mask);
        QFETCH(int, final);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        if (old >= 0) {
            writeBytes(path, Start);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(old)), 0);
        }
        FaultyCalls calls(dir.path());
        QList<int> modes; // of the temporary before each call on it after its open
        calls.before = [&](FaultyCalls::Call, int fd, const QString &line) {
            struct stat st {};
            if (fd >= 0 && line.endsWith(QLatin1String(" hakoron.ini.tmp")) && ::fstat(fd, &st) == 0)
                modes << int(st.st_mode & 07777);
        };
        const mode_t saved = ::umask(mode_t(mask));
        HighScoreTable t;
        const RecordOutcome outcome = record(t, path, &calls);
        ::umask(saved);
        QVERIFY(!outcome.failed());
        QVERIFY(!modes.isEmpty());
        for (int m : modes)
            QCOMPARE(m & ~final, 0);
        const qsizetype firstWrite =
            calls.on(QStringLiteral("hakoron.ini.tmp")).indexOf(QStringLiteral("write hakoron.ini.tmp"));
        QCOMPARE(modes.value(firstWrite - 1), final);
        QCOMPARE(int(modeOf(path) & 07777), final);
    }

    // A FIFO where the lock file or the file goes: the store neither waits for a writer nor writes
    // through it, and says so.
    void fifoNeverHolds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("at the lock") << "hakoron.ini.lock" << Failure::LockNotAFile;
        QTest::newRow("at the file") << "hakoron.ini" << Failure::NotAFile;
    }
    void fifoNeverHolds()
    {
        QFETCH(QString, name);
        QFETCH(Failure, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QByteArray fifo = QFile::encodeName(dir.filePath(name));
        if (name != QLatin1String("hakoron.ini"))
            writeBytes(path, Start);
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        std::atomic<bool> done = false;
        HighScoreTable t;
        RecordOutcome outcome;
        std::thread store([&] {
            outcome = record(t, path, nullptr);
            done = true;
        });
        QDeadlineTimer patience(5000);
        while (!done && !patience.hasExpired())
            QThread::msleep(5);
        const bool held = !done;
        if (held) {
            // A writer lets the blocked open go on, so the thread can end.
            const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            store.join();
            ::close(writer);
        } else {
            store.join();
        }
        QVERIFY2(!held, "the store waited on the FIFO");
        QCOMPARE(outcome.notKept, failure);
        QVERIFY(S_ISFIFO(modeOf(QFile::decodeName(fifo))));
        QCOMPARE(t.HiScore[0], 900);
    }

    // Another copy holds the lock past the wait (the clock here runs on the pauses alone): the
    // wait is the whole LockWait and no more, with a few looks a second, not a hundred.
    void lockNotHadInTime()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, Start);
        const basKBN_API::ProfileLock other(path, std::chrono::milliseconds(0));
        QVERIFY(other.held());
        FaultyCalls calls(dir.path());
        HighScoreTable t;
        const RecordOutcome outcome = record(t, path, &calls);
        QCOMPARE(outcome.notKept, Failure::LockBusy);
        QCOMPARE(calls.waited, basKBN_API::LockWait);
        QVERIFY(calls.on(QStringLiteral("hakoron.ini.lock")).count(QStringLiteral("open hakoron.ini.lock")) < 100);
        QCOMPARE(readAll(path), Start);
        QCOMPARE(t.HiScore[0], 900);
    }

    // Whoever keeps no lock may swap the file for a FIFO or a link just as the store reads it under
    // its own: it is neither replaced nor written through, and the outcome says what is there.
    void swappedWhileRead_data()
    {
        QTest::addColumn<bool>("fifo"); // else a link to another file
        QTest::newRow("a FIFO") << true;
        QTest::newRow("a link") << false;
    }
    void swappedWhileRead()
    {
        QFETCH(bool, fifo);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QString other = dir.filePath(QStringLiteral("other.ini"));
        const QByteArray name = QFile::encodeName(path);
        writeBytes(path, Start);
        writeBytes(other, "[other]\r\n");
        FaultyCalls calls(dir.path());
        bool swapped = false;
        calls.before = [&](FaultyCalls::Call, int, const QString &line) {
            if (swapped || line != QLatin1String("open hakoron.ini")
                || !calls.log.contains(QStringLiteral("flock hakoron.ini.lock")))
                return;
            swapped = true;
            QCOMPARE(::unlink(name.constData()), 0);
            if (fifo)
                QCOMPARE(::mkfifo(name.constData(), 0600), 0);
            else
                QCOMPARE(::symlink("other.ini", name.constData()), 0);
        };
        HighScoreTable t;
        QCOMPARE(record(t, path, &calls).notKept, Failure::NotAFile);
        QVERIFY(swapped);
        QVERIFY(fifo ? S_ISFIFO(modeOf(path)) : S_ISLNK(modeOf(path)));
        QCOMPARE(readAll(other), QByteArray("[other]\r\n"));
        QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("hakoron.ini"), QStringLiteral("other.ini")}));
        QCOMPARE(t.HiScore[0], 900);
    }

    // The copy before us removed the lock file as we opened it, and a third copy made a new one
    // and holds it: the old file we then lock is no lock, and we wait for the third.
    void lockFileReplacedBeforeItIsLocked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QByteArray lock = QFile::encodeName(path + QStringLiteral(".lock"));
        writeBytes(path, Start);
        FaultyCalls calls(dir.path());
        int third = -1;
        calls.before = [&](FaultyCalls::Call call, int, const QString &) {
            if (call != FaultyCalls::Flock || third >= 0)
                return;
            QCOMPARE(::unlink(lock.constData()), 0);
            third = ::open(lock.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
            QVERIFY(third >= 0);
            QCOMPARE(::flock(third, LOCK_EX | LOCK_NB), 0);
        };
        HighScoreTable t;
        const RecordOutcome outcome = record(t, path, &calls);
        ::close(third);
        QCOMPARE(outcome.notKept, Failure::LockBusy);
        QVERIFY(calls.waited >= basKBN_API::LockWait);
        QCOMPARE(readAll(path), Start);
        QCOMPARE(t.HiScore[0], 900);
    }

    // A link planted where the lock file goes is not followed: nothing is made where it leads.
    void linkAtTheLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QString lock = path + QStringLiteral(".lock");
        writeBytes(path, Start);
        QVERIFY(QFile::link(QStringLiteral("made.txt"), lock));
        FaultyCalls calls(dir.path());
        HighScoreTable t;
        QCOMPARE(record(t, path, &calls).notKept, Failure::LockNotAFile);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("made.txt"))));
        QVERIFY(S_ISLNK(modeOf(lock)));
        QCOMPARE(readAll(path), Start);
        QCOMPARE(t.HiScore[0], 900);
    }

    // Another copy's temporary under the name ours was to take is left alone: ours takes another.
    void temporaryNameTaken()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, Start);
        FaultyCalls calls(dir.path());
        QString taken;
        calls.before = [&](FaultyCalls::Call call, int, const QString &line) {
            if (call != FaultyCalls::Open || line != QLatin1String("open hakoron.ini.tmp") || !taken.isEmpty())
                return;
            taken = QFile::decodeName(calls.opening);
            writeBytes(taken, "another copy's");
        };
        HighScoreTable t;
        QVERIFY(!record(t, path, &calls).failed());
        QCOMPARE(readAll(path), recorded(Start));
        QVERIFY(!taken.isEmpty());
        QCOMPARE(readAll(taken), QByteArray("another copy's"));
        QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("hakoron.ini"), QFileInfo(taken).fileName()}));
    }

    // A symbolic link at the file is followed only as the kernel follows links in sticky shared
    // folders: one of the player's own, or one in a folder only its owner can write.
    void linkInAFolder_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("othersLink");
        QTest::addColumn<bool>("followed");
        QTest::newRow("private folder, my link") << 0755 << false << true;
        QTest::newRow("sticky shared folder, my link") << 01777 << false << true;
        QTest::newRow("sticky shared folder, another's link") << 01777 << true << false;
        QTest::newRow("shared folder, another's link") << 0777 << true << false;
        QTest::newRow("group's folder, another's link") << 0775 << true << false;
        QTest::newRow("private folder, another's link") << 0755 << true << true;
    }
    void linkInAFolder()
    {
        QFETCH(int, folderMode);
        QFETCH(bool, othersLink);
        QFETCH(bool, followed);
        if (othersLink && !isRoot())
            QSKIP("only root can plant a link of another user here");
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared"));
        const QString target = dir.filePath(QStringLiteral("mine.ini"));
        const QString path = shared + QStringLiteral("/hakoron.ini");
        QVERIFY(QDir().mkdir(shared));
        writeBytes(target, Start);
        QVERIFY(QFile::link(target, path));
        if (othersLink)
            QCOMPARE(::lchown(QFile::encodeName(path).constData(), Other, gid_t(-1)), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), mode_t(folderMode)), 0);
        HighScoreTable t;
        const RecordOutcome outcome = record(t, path, nullptr);
        QCOMPARE(outcome.failed(), !followed);
        QCOMPARE(outcome.notKept, followed ? Failure::None : Failure::UnsafeLink);
        QCOMPARE(readAll(target), followed ? recorded(Start) : Start);
        QVERIFY(S_ISLNK(modeOf(path)));
        QCOMPARE(entries(shared), QStringList{QStringLiteral("hakoron.ini")});
        QCOMPARE(t.HiScore[0], 900);
    }

    // Each link of a chain is judged in its own folder.
    void linkChainThroughASharedFolder()
    {
        if (!isRoot())
            QSKIP("only root can plant a link of another user here");
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        const QString target = dir.filePath(QStringLiteral("mine.ini"));
        writeBytes(target, Start);
        const QString planted = shared + QStringLiteral("/next.ini");
        QVERIFY(QFile::link(target, planted));
        QCOMPARE(::lchown(QFile::encodeName(planted).constData(), Other, gid_t(-1)), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        QVERIFY(QFile::link(planted, path));
        HighScoreTable t;
        QCOMPARE(record(t, path, nullptr).notKept, Failure::UnsafeLink);
        QCOMPARE(readAll(target), Start);
    }

    // A file of another user is never replaced, so its owner never changes: another user's file in
    // a sticky shared folder, or a player's portable copy run by root.
    void othersFileIsNotReplaced_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::newRow("the player's file, run by root") << 0755;
        QTest::newRow("another user's file in a sticky shared folder") << 01777;
    }
    void othersFileIsNotReplaced()
    {
        QFETCH(int, folderMode);
        if (!isRoot())
            QSKIP("only root can give a file to another user here");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, Start);
        QCOMPARE(::chown(QFile::encodeName(path).constData(), Other, Other), 0);
        if (folderMode == 0755)
            QCOMPARE(::chown(QFile::encodeName(dir.path()).constData(), Other, Other), 0);
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(folderMode)), 0);
        HighScoreTable t;
        QCOMPARE(record(t, path, nullptr).notKept, Failure::OthersFile);
        QCOMPARE(ownerOf(path), Other);
        QCOMPARE(readAll(path), Start);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("hakoron.ini")});
        QCOMPARE(t.HiScore[0], 900);
    }

    // What is in the file's place stays as it is, and the outcome says what it is: a file the player
    // made read-only (though its folder would let a rename replace it), a folder, a link that
    // leads round in a circle.
    void whatIsInThePlaceStays_data()
    {
        QTest::addColumn<QString>("thing");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("a read-only file") << "read-only" << Failure::ReadOnlyFile;
        QTest::newRow("a folder") << "folder" << Failure::NotAFile;
        QTest::newRow("a link in a circle") << "circle" << Failure::NotAFile;
    }
    void whatIsInThePlaceStays()
    {
        QFETCH(QString, thing);
        QFETCH(Failure, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        if (thing == QLatin1String("read-only")) {
            writeBytes(path, Start);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        } else if (thing == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            QVERIFY(QFile::link(path, path));
        }
        const mode_t before = modeOf(path);
        HighScoreTable t;
        QCOMPARE(record(t, path, nullptr).notKept, failure);
        QCOMPARE(modeOf(path), before);
        QCOMPARE(readAll(path), thing == QLatin1String("read-only") ? Start : QByteArray());
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("hakoron.ini")});
        QCOMPARE(t.HiScore[0], 900);
    }

    // Loading says what kept a file that is there from being read, so the player can be told why
    // the list shows none of its records; a missing file is no failure.
    void loadingSaysWhyTheFileWasNotRead_data()
    {
        QTest::addColumn<QString>("thing");
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("error");
        QTest::addColumn<Failure>("failure");
        using F = FaultyCalls;
        QTest::newRow("no file") << "none" << -1 << 0 << Failure::None;
        QTest::newRow("a file") << "file" << -1 << 0 << Failure::None;
        QTest::newRow("a folder") << "folder" << -1 << 0 << Failure::NotAFile;
        QTest::newRow("a FIFO") << "fifo" << -1 << 0 << Failure::NotAFile;
        QTest::newRow("not allowed to read") << "file" << int(F::Open) << EACCES << Failure::Unreadable;
        QTest::newRow("a read error") << "file" << int(F::Read) << EIO << Failure::DiskError;
    }
    void loadingSaysWhyTheFileWasNotRead()
    {
        QFETCH(QString, thing);
        QFETCH(int, call);
        QFETCH(int, error);
        QFETCH(Failure, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        if (thing == QLatin1String("file"))
            writeBytes(path, Start);
        else if (thing == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (thing == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        FaultyCalls calls(dir.path());
        if (call >= 0)
            calls.fail(FaultyCalls::Call(call), QStringLiteral("hakoron.ini"), error);
        HighScoreTable t;
        const LoadOutcome loaded = loadHighScores(t, path, calls);
        QCOMPARE(loaded.notRead, failure);
        QCOMPARE(loaded.file, path);
        QCOMPARE(t.HiScore[0], failure == Failure::None && thing == QLatin1String("file") ? 800 : 0);
    }

    // The data folder of an installed game is made when missing; when it cannot be, the outcome
    // says why.
    void folderCannotBeMade_data()
    {
        QTest::addColumn<QString>("blocker"); // a file in place of a folder, or "" for a fault
        QTest::addColumn<int>("error");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("a file where the folder goes") << "a" << 0 << Failure::NotAFolder;
        QTest::newRow("not allowed") << "" << EACCES << Failure::NotAllowed;
        QTest::newRow("no room") << "" << ENOSPC << Failure::NoRoom;
    }
    void folderCannotBeMade()
    {
        QFETCH(QString, blocker);
        QFETCH(int, error);
        QFETCH(Failure, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/hakoron.ini"));
        if (!blocker.isEmpty())
            writeBytes(dir.filePath(blocker), "x");
        FaultyCalls calls(dir.path());
        if (error)
            calls.fail(FaultyCalls::Mkdir, QStringLiteral("a/b"), error);
        HighScoreTable t;
        QCOMPARE(record(t, path, &calls).notKept, failure);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(t.HiScore[0], 900);
        if (!error)
            return;
        QVERIFY(!record(t, path, &calls, 950).failed());
        QCOMPARE(readAll(path), recorded(QByteArray(), 950));
    }

    // Nowhere to keep a file (no home folder): nothing is made anywhere, the record stands for the
    // run.
    void nowhereToKeepIt()
    {
        const QStringList here = entries(QDir::currentPath());
        HighScoreTable t;
        const RecordOutcome outcome = record(t, QString(), nullptr);
        QVERIFY(outcome.recorded);
        QCOMPARE(outcome.notKept, Failure::NoFolder);
        QCOMPARE(t.HiScore[0], 900);
        QCOMPARE(t.HiName[0], QStringLiteral("太郎"));
        QCOMPARE(entries(QDir::currentPath()), here);
    }

    // Every file the game writes reads back: a record that would take the file past the size limit
    // is not written, nor is a file above it replaced, and the outcome says so.
    void sizeLimit_data()
    {
        QTest::addColumn<qsizetype>("overRecord"); // the file's size less the limit, once recorded
        QTest::addColumn<bool>("kept");
        QTest::newRow("the record reaches the limit") << qsizetype(0) << true;
        QTest::newRow("the record passes the limit") << qsizetype(1) << false;
        QTest::newRow("the file is past the limit") << qsizetype(-1) << false;
    }
    void sizeLimit()
    {
        QFETCH(qsizetype, overRecord);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QByteArray head = cp932(QStringLiteral("[上級]\r\nスコア= 800\r\n名前=古い\r\n日時=2001-01-01\r\n;"));
        const qsizetype growth = recorded(head).size() - head.size();
        const qsizetype size = overRecord < 0 ? MaxProfileSize + 1 : MaxProfileSize + overRecord - growth;
        const QByteArray before = head + QByteArray(size - head.size(), 'x');
        writeBytes(path, before);
        HighScoreTable t;
        QCOMPARE(loadHighScores(t, path).notRead, overRecord < 0 ? Failure::TooLarge : Failure::None);
        QCOMPARE(t.HiScore[2], overRecord < 0 ? 0 : 800);
        const RecordOutcome outcome = record(t, path, nullptr);
        QCOMPARE(outcome.notKept, kept ? Failure::None : Failure::TooLarge);
        QCOMPARE(QFileInfo(path).size(), kept ? MaxProfileSize : before.size());
        HighScoreTable again;
        loadHighScores(again, path);
        QCOMPARE(again.HiScore[0], kept ? 900 : 0);
        QCOMPARE(again.HiScore[2], overRecord < 0 ? 0 : 800);
        if (!kept)
            QCOMPARE(readAll(path), before);
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
