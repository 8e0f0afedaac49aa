// SPDX-License-Identifier: MIT
// Copies of the game that share one profile file, each a real process (record_copy): records
// finished at the same moment, a copy that loaded before another one recorded, a lock whose
// owner was killed or that is held for seconds, and copies of two users.
#include "HighScores.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Record {
    int score = 0;
    QString name;
    QString date;
    bool operator==(const Record &) const = default;
};

QString text(const Record &r) { return QStringLiteral("%1 %2 %3").arg(r.score).arg(r.name, r.date); }
char *toString(const Record &r) { return QTest::toString(text(r)); }

Record recordIn(const HighScoreTable &t, int level)
{
    return {t.HiScore[size_t(level)], t.HiName[size_t(level)], t.HiDate[size_t(level)]};
}

Record fileRecord(const QString &path, int level)
{
    HighScoreTable t;
    loadHighScores(t, path);
    return recordIn(t, level);
}

uid_t ownerOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// Users other than the one running the tests; root runs copies as them.
constexpr uid_t Player = 4242;
constexpr uid_t SecondPlayer = 4243;
// A group Player is in besides their own, and one they are not in.
constexpr gid_t Family = 4300;
constexpr gid_t Club = 4301;

// A folder of Player's own in root's temporary one, which others may pass through; "" when it
// cannot be made.
QString playersFolder(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(QStringLiteral("game"));
    const bool made = QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                            | QFile::ReadOther | QFile::ExeOther)
                   && QDir().mkdir(folder) && ::chown(QFile::encodeName(folder).constData(), Player, Player) == 0;
    return made ? folder : QString();
}

// One copy: it loads the table at once and records when told to.
class Copy {
public:
    // As another user when asUser is one (the tests run as root), in their own group and groups.
    Copy(const QString &path, int level, const Record &r, int asUser = -1, const QString &groups = QString())
    {
        QStringList args;
        if (asUser >= 0)
            args << QStringLiteral("as") << QString::number(asUser) + (groups.isEmpty() ? QString() : u':' + groups);
        args << QStringLiteral("record") << path << QString::number(level) << QString::number(r.score) << r.name
             << r.date;
        p_.start(QStringLiteral(RECORD_COPY), args);
        p_.waitForStarted();
        loaded_ = said("loaded");
    }
    bool loaded() const { return loaded_; }
    // 終了 pressed; then the name box, if it opens, is answered.
    void go() { tell(); }
    bool asking() { return said("asking"); }
    void answer() { tell(); }
    // What its table held for the level afterwards, whether it asked for a name, and why the
    // file does not hold its record (None when it does).
    bool finish(Record &shown, bool &asked, basKBN_API::Failure *notKept = nullptr)
    {
        if ((p_.state() != QProcess::NotRunning && !p_.waitForFinished(10000)) || p_.exitCode() != 0)
            return false;
        const QStringList f = QString::fromUtf8(p_.readAllStandardOutput()).trimmed().split(QLatin1Char('\t'));
        if (f.size() != 5)
            return false;
        asked = f[0] == QLatin1String("1");
        shown = {f[1].toInt(), f[2], f[3]};
        if (notKept)
            *notKept = basKBN_API::Failure(f[4].toInt());
        return true;
    }
    // The whole of a record: 終了, the name, the end.
    basKBN_API::Failure records()
    {
        go();
        if (!asking())
            return basKBN_API::Failure::DiskError;
        answer();
        Record shown;
        bool asked = false;
        basKBN_API::Failure notKept = basKBN_API::Failure::DiskError;
        return finish(shown, asked, &notKept) ? notKept : basKBN_API::Failure::DiskError;
    }

private:
    // At once: QProcess would otherwise hold the line until this copy's next wait.
    void tell()
    {
        p_.write("\n");
        p_.waitForBytesWritten();
    }
    bool said(const char *word)
    {
        while (!p_.canReadLine() && p_.waitForReadyRead(10000)) {}
        return p_.readLine() == QByteArray(word) + '\n';
    }
    QProcess p_;
    bool loaded_ = false;
};

} // namespace

class TestCopies : public QObject {
    Q_OBJECT
private slots:
    // Two copies press 終了 together, again and again: whatever the order, the file ends with
    // whole records and the higher best of a level.
    void finishingTogether_data()
    {
        QTest::addColumn<int>("levelA");
        QTest::addColumn<int>("scoreA");
        QTest::addColumn<int>("levelB");
        QTest::addColumn<int>("scoreB");
        QTest::newRow("one level, different scores") << 0 << 900 << 0 << 950;
        QTest::newRow("one level, the same score") << 1 << 900 << 1 << 900;
        QTest::newRow("different levels") << 0 << 900 << 2 << 950;
    }
    void finishingTogether()
    {
        QFETCH(int, levelA);
        QFETCH(int, scoreA);
        QFETCH(int, levelB);
        QFETCH(int, scoreB);
        const Record a{scoreA, QStringLiteral("甲"), QStringLiteral("2005-06-15")};
        const Record b{scoreB, QStringLiteral("乙さん"), QStringLiteral("2005-06-16")};
        for (int round = 0; round < 10; ++round) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
            Copy first(path, levelA, a);
            Copy second(path, levelB, b);
            QVERIFY(first.loaded() && second.loaded());
            // Both name boxes open before either record is stored, as when two players finish
            // together; then the names come in one order or the other, or at the same moment.
            first.go();
            second.go();
            QVERIFY(first.asking() && second.asking());
            Copy &early = round % 2 ? second : first;
            Copy &late = round % 2 ? first : second;
            early.answer();
            if (round % 4 < 2)
                QTest::qWait(50);
            late.answer();
            Record shownA, shownB;
            bool askedA = false, askedB = false;
            QVERIFY(first.finish(shownA, askedA));
            QVERIFY(second.finish(shownB, askedB));

            if (levelA != levelB) {
                QCOMPARE(fileRecord(path, levelA), a);
                QCOMPARE(fileRecord(path, levelB), b);
                QCOMPARE(shownA, a);
                QCOMPARE(shownB, b);
                continue;
            }
            const Record inFile = fileRecord(path, levelA);
            if (scoreA == scoreB)
                QVERIFY2(inFile == a || inFile == b, qPrintable(text(inFile)));
            else
                QCOMPARE(inFile, b);
            // Each copy shows its own record or the other's, never a mixture; the higher one its own.
            QCOMPARE(shownB, b);
            QVERIFY2(shownA == a || shownA == b, qPrintable(text(shownA)));
            QVERIFY(askedA && askedB);
        }
    }

    // A copy that loaded its table before another stored 950 does not put its 900 over it, asks
    // for no name, and shows the record that the file holds.
    void loadedBeforeAnotherRecorded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const Record low{900, QStringLiteral("甲"), QStringLiteral("2005-06-15")};
        const Record high{950, QStringLiteral("乙さん"), QStringLiteral("2005-06-16")};
        Copy early(path, 1, low);
        QVERIFY(early.loaded());
        Copy other(path, 1, high);
        QVERIFY(other.loaded());
        other.go();
        other.answer();
        Record shown;
        bool asked = true;
        QVERIFY(other.finish(shown, asked));
        early.go();
        early.answer(); // read by the name box only if it wrongly opens
        QVERIFY(early.finish(shown, asked));
        QVERIFY(!asked);
        QCOMPARE(shown, high);
        QCOMPARE(fileRecord(path, 1), high);
    }

    // The lock of a copy killed while storing is no lock at all for the next one.
    void killedOwnerDoesNotBlock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        QProcess holder;
        holder.start(QStringLiteral(RECORD_COPY), {QStringLiteral("hold"), path});
        QVERIFY(holder.waitForStarted());
        while (!holder.canReadLine() && holder.waitForReadyRead(10000)) {}
        QCOMPARE(holder.readLine(), QByteArray("held\n"));
        QVERIFY(QFile::exists(path + QStringLiteral(".lock")));
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));

        HighScoreTable t;
        recordHighScore(
            t, 2, 70, path, [](const QString &, const QString &, const QString &) { return QStringLiteral("丙"); },
            [] { return QDate(2005, 6, 15); });
        QCOMPARE(fileRecord(path, 2), (Record{70, QStringLiteral("丙"), QStringLiteral("2005-06-15")}));
        QVERIFY(!QFile::exists(path + QStringLiteral(".lock")));
    }

    // Another copy holds the lock for three seconds, as one storing a big file on a slow disk
    // does: the record waits for it and is stored.
    void lockHeldForSeconds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        QProcess holder;
        holder.start(QStringLiteral(RECORD_COPY), {QStringLiteral("hold"), path, QStringLiteral("3")});
        QVERIFY(holder.waitForStarted());
        while (!holder.canReadLine() && holder.waitForReadyRead(10000)) {}
        QCOMPARE(holder.readLine(), QByteArray("held\n"));
        QElapsedTimer clock;
        clock.start();
        HighScoreTable t;
        const RecordOutcome outcome = recordHighScore(
            t, 1, 70, path, [](const QString &, const QString &, const QString &) { return QStringLiteral("丙"); },
            [] { return QDate(2005, 6, 15); });
        const qint64 waited = clock.elapsed();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(outcome.notKept, basKBN_API::Failure::None);
        QCOMPARE(fileRecord(path, 1), (Record{70, QStringLiteral("丙"), QStringLiteral("2005-06-15")}));
        QVERIFY2(waited >= 2000, "the record did not wait for the copy holding the lock");
    }

    // Root runs a player's portable copy: its record does not take the player's file (and says
    // why), so the player's next record is stored in it as before.
    void rootRunOfAPlayersCopy()
    {
        if (::geteuid() != 0)
            QSKIP("needs root, to run copies as another user");
        QTemporaryDir dir;
        const QString folder = playersFolder(dir);
        QVERIFY(!folder.isEmpty());
        const QString path = folder + QStringLiteral("/hakoron.ini");
        const Record first{800, QStringLiteral("甲"), QStringLiteral("2005-06-15")};
        QCOMPARE(Copy(path, 0, first, Player).records(), basKBN_API::Failure::None);
        QCOMPARE(ownerOf(path), Player);

        HighScoreTable t;
        const RecordOutcome root = recordHighScore(
            t, 0, 900, path, [](const QString &, const QString &, const QString &) { return QStringLiteral("根"); },
            [] { return QDate(2005, 6, 16); });
        QCOMPARE(root.notKept, basKBN_API::Failure::OthersFile);
        QCOMPARE(fileRecord(path, 0), first);
        QCOMPARE(ownerOf(path), Player);

        const Record next{950, QStringLiteral("甲"), QStringLiteral("2005-06-17")};
        QCOMPARE(Copy(path, 0, next, Player).records(), basKBN_API::Failure::None);
        QCOMPARE(fileRecord(path, 0), next);
        QCOMPARE(ownerOf(path), Player);
    }

    // A record keeps the file's owner, group and mode: a family's 0664 file stays theirs to share.
    // A group the player is not in cannot be given to the new file; then the file stays as it is,
    // and the player is told, unless that group had no more than everyone else.
    void groupAndModeKept_data()
    {
        QTest::addColumn<uint>("group");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<uint>("groupAfter");
        QTest::newRow("player:family 0664") << uint(Family) << 0664u << true << uint(Family);
        QTest::newRow("player:family 0640") << uint(Family) << 0640u << true << uint(Family);
        QTest::newRow("a group the player is not in, 0664") << uint(Club) << 0664u << false << uint(Club);
        QTest::newRow("a group the player is not in, 0644") << uint(Club) << 0644u << true << uint(Player);
    }
    void groupAndModeKept()
    {
        QFETCH(uint, group);
        QFETCH(uint, mode);
        QFETCH(bool, stored);
        QFETCH(uint, groupAfter);
        if (::geteuid() != 0)
            QSKIP("needs root, to give files to groups and run copies as another user");
        QTemporaryDir dir;
        const QString folder = playersFolder(dir);
        QVERIFY(!folder.isEmpty());
        const QString path = folder + QStringLiteral("/hakoron.ini");
        HighScoreTable t;
        recordHighScore(
            t, 0, 800, path, [](const QString &, const QString &, const QString &) { return QStringLiteral("甲"); },
            [] { return QDate(2005, 6, 15); });
        const QByteArray file = QFile::encodeName(path);
        QCOMPARE(::chown(file.constData(), Player, gid_t(group)), 0);
        QCOMPARE(::chmod(file.constData(), mode_t(mode)), 0);
        const Record next{900, QStringLiteral("甲"), QStringLiteral("2005-06-16")};
        QCOMPARE(Copy(path, 0, next, Player, QString::number(Family)).records(),
                 stored ? basKBN_API::Failure::None : basKBN_API::Failure::OthersGroup);
        QCOMPARE(fileRecord(path, 0).score, stored ? 900 : 800);
        struct stat st {};
        QCOMPARE(::lstat(file.constData(), &st), 0);
        QCOMPARE(st.st_uid, Player);
        QCOMPARE(uint(st.st_gid), groupAfter);
        QCOMPARE(uint(st.st_mode & 07777), mode);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hakoron.ini")});
    }

    // Two users play one portable copy in a sticky shared folder: the second one's record does not
    // take the first one's file, and says why; the file stays the first one's, whole.
    void twoUsersInAStickyFolder()
    {
        if (::geteuid() != 0)
            QSKIP("needs root, to run copies as other users");
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        QCOMPARE(::chmod(folder.constData(), 01777), 0);
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const Record first{800, QStringLiteral("甲"), QStringLiteral("2005-06-15")};
        QCOMPARE(Copy(path, 0, first, Player).records(), basKBN_API::Failure::None);
        const Record second{900, QStringLiteral("乙"), QStringLiteral("2005-06-16")};
        QCOMPARE(Copy(path, 0, second, SecondPlayer).records(), basKBN_API::Failure::OthersFile);
        QCOMPARE(fileRecord(path, 0), first);
        QCOMPARE(ownerOf(path), Player);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hakoron.ini")});
    }
};

QTEST_GUILESS_MAIN(TestCopies)
#include "test_copies.moc"
