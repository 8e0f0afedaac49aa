// SPDX-License-Identifier: MIT
// Guards where the high-score file and the waves live: beside a portable
// program; for a system install (which never writes beside its program) the
// waves in its data folder and the records in the player's data folder, with
// the administrator's seed file read until the player has one of their own.
#include "Files.h"
#include "GameState.h"
#include "HighScores.h"
#include "Install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In code page 932, as the game writes it.
const QByteArray Shipped = cp932(QStringLiteral("[初級]\r\nスコア= 500\r\n名前=管理者\r\n日時=2005-06-15\r\n"
                                                "[中級]\r\nスコア= 600\r\n名前=管理者\r\n日時=2005-06-15\r\n"
                                                "[上級]\r\nスコア= 700\r\n名前=管理者\r\n日時=2005-06-15\r\n"));

AskName answer(const QString &name)
{
    return [name](const QString &, const QString &, const QString &) { return name; };
}

Today june15()
{
    return [] { return QDate(2026, 6, 15); };
}

// Where a file was looked for, in the order of the paths the test compares.
enum Place { Beside, Seed, Own, Data, Program };
// What lies where a system install keeps its data: nothing, a folder alone, or the install's mark.
enum Install { NoData, FolderOnly, Marked };

} // namespace

class TestProfilePath : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QString program_; // AppDir: the program's folder
    QString data_;    // a system install's data folder
    QString seed_;    // the administrator's seed file of a system install
    QString own_;     // the player's file of a system install

    void install()
    {
        QVERIFY(QDir().mkpath(data_));
        writeBytes(data_ + QLatin1String(SystemInstallMark), "installed\n");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp_.isValid());
        QStandardPaths::setTestModeEnabled(true);
        // The data folder lies under HOME; this test never touches the real one.
        qputenv("HOME", QFile::encodeName(tmp_.filePath(QStringLiteral("home"))));
        QCoreApplication::setApplicationName(QStringLiteral("hakoron"));
        // An organisation must not move the player's file.
        QCoreApplication::setOrganizationName(QStringLiteral("Some Organisation"));
    }

    void init()
    {
        QDir(tmp_.path()).removeRecursively();
        // The install's own layout, under a root of the test's (as dpkg --root lays it).
        const QString root = tmp_.filePath(QStringLiteral("root"));
        program_ = root + QStringLiteral(HAKORON_FULL_BINDIR "/");
        data_ = root + QStringLiteral(HAKORON_FULL_DATADIR "/");
        seed_ = root + QStringLiteral(HAKORON_FULL_SEEDDIR "/hakoron.ini");
        QVERIFY(QDir().mkpath(program_));
        QVERIFY(QDir().mkpath(QFileInfo(seed_).path()));
        QVERIFY(QDir().mkpath(tmp_.filePath(QStringLiteral("home"))));
        own_ = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/hakoron/hakoron.ini";
        // The README names this folder: .../share/hakoron, here the test-mode twin.
        QVERIFY2(own_.startsWith(tmp_.path()) && own_.endsWith("/share/hakoron/hakoron.ini"), qPrintable(own_));
    }

    void chosenFiles_data()
    {
        QTest::addColumn<int>("installed"); // what lies where an install keeps its data
        QTest::addColumn<bool>("readOnly"); // the program's folder cannot be written
        QTest::addColumn<bool>("beside");   // a hakoron.ini beside the program
        QTest::addColumn<bool>("seeded");   // the administrator's seed file
        QTest::addColumn<bool>("ownFile");  // the player already has a file of their own
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("waves");
        QTest::newRow("portable") << +NoData << false << true << false << false << +Beside << +Beside << +Program;
        QTest::newRow("portable, folder not writable")
            << +NoData << true << false << false << false << +Beside << +Beside << +Program;
        QTest::newRow("portable, a file in the data folder too")
            << +NoData << false << true << false << true << +Beside << +Beside << +Program;
        QTest::newRow("portable, a seed file where an install keeps it")
            << +NoData << false << false << true << false << +Beside << +Beside << +Program;
        QTest::newRow("portable, a data folder without the mark")
            << +FolderOnly << false << true << true << false << +Beside << +Beside << +Program;
        QTest::newRow("installed, nothing yet")
            << +Marked << false << false << false << false << +Seed << +Own << +Data;
        QTest::newRow("installed, a seed file, none of the player's")
            << +Marked << false << false << true << false << +Seed << +Own << +Data;
        QTest::newRow("installed, a file beside the program is never read")
            << +Marked << false << true << true << false << +Seed << +Own << +Data;
        QTest::newRow("installed, the player's own file")
            << +Marked << false << false << true << true << +Own << +Own << +Data;
    }

    // Chosen from the install's mark, never from whether the folder can be written.
    void chosenFiles()
    {
        QFETCH(int, installed);
        QFETCH(bool, readOnly);
        QFETCH(bool, beside);
        QFETCH(bool, seeded);
        QFETCH(bool, ownFile);
        QFETCH(int, read);
        QFETCH(int, write);
        QFETCH(int, waves);

        if (installed == Marked)
            install();
        else if (installed == FolderOnly)
            QVERIFY(QDir().mkpath(data_));
        if (beside)
            writeBytes(program_ + "hakoron.ini", Shipped);
        if (seeded)
            writeBytes(seed_, Shipped);
        if (ownFile) {
            QVERIFY(QDir().mkpath(QFileInfo(own_).path()));
            writeBytes(own_, "[初級]\r\n");
        }
        if (readOnly)
            QVERIFY(QFile::setPermissions(program_, QFile::ReadOwner | QFile::ExeOwner));

        const ::Install at = installOf(program_);
        const ProfileFiles files = at.scores;
        const QString wavesIn = at.wavesDir;
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QString paths[] = {program_ + "hakoron.ini", seed_, own_, data_, program_};
        QCOMPARE(files.read, paths[read]);
        QCOMPARE(files.write, paths[write]);
        QCOMPARE(wavesIn, paths[waves]);
    }

    // An installed program's first record: the seeded levels stay, the seed file stays as it was.
    void firstRecordOfAnInstalledGame()
    {
        install();
        const QString shipped = seed_;
        writeBytes(shipped, Shipped);
        // An administrator's read-only file still gives the player a file they can write.
        QVERIFY(QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        HighScoreTable table;
        loadHighScores(table, scoreFiles(program_).read);
        QCOMPARE(table.HiScore[1], 600);

        for (int32_t score : {900, 950}) {
            const ProfileFiles files = scoreFiles(program_);
            recordHighScore(table, 0, score, files.write, answer(QStringLiteral("太郎")), june15(), files.read);
        }
        QFile::setPermissions(shipped, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readAll(shipped), Shipped);

        HighScoreTable again;
        loadHighScores(again, scoreFiles(program_).read);
        QCOMPARE(again.HiScore, (std::array<int32_t, 3>{950, 600, 700}));
        QCOMPARE(again.HiName[0], QStringLiteral("太郎"));
        QCOMPARE(again.HiName[2], QStringLiteral("管理者"));
        QVERIFY(QFileInfo(own_).permissions() & QFile::WriteOwner);
    }

    // No data folder can be made: the record stays in memory and nothing is written anywhere.
    void dataFolderThatCannotBeMade()
    {
        install();
        const QString shipped = seed_;
        writeBytes(shipped, Shipped);
        const QString share = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(QDir().mkpath(QFileInfo(share).path()));
        writeBytes(share, "a file where the data folder should be");
        const QStringList before = QDir(program_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        HighScoreTable table;
        const ProfileFiles files = scoreFiles(program_);
        recordHighScore(table, 2, 800, files.write, answer(QStringLiteral("花子")), june15(), files.read);

        QCOMPARE(table.HiScore[2], 800);
        QCOMPARE(table.HiName[2], QStringLiteral("花子"));
        QVERIFY(QFileInfo(share).isFile());
        QCOMPARE(readAll(shipped), Shipped);
        QCOMPARE(QDir(program_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // No home at all (no HOME, a user the password database does not know): the seed file is read,
    // and the record stays in memory, never offered to the administrator's file.
    void noHomeAtAll()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run as a user the system does not know");
        constexpr uid_t Unknown = 4243;
        install();
        writeBytes(seed_, Shipped);
        // The user the child becomes must reach the install's folders.
        QVERIFY(QFile::setPermissions(tmp_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadOther | QFile::ExeOther));
        const pid_t child = ::fork();
        if (child == 0) {
            qunsetenv("HOME");
            if (::getpwuid(Unknown))
                ::_exit(3);
            if (::setgid(Unknown) != 0 || ::setuid(Unknown) != 0)
                ::_exit(2);
            HighScoreTable table;
            const ProfileFiles files = scoreFiles(program_);
            loadHighScores(table, files.read);
            const RecordOutcome outcome =
                recordHighScore(table, 2, 800, files.write, answer(QStringLiteral("花子")), june15(), files.read);
            const bool kept = table.HiScore == std::array<int32_t, 3>{500, 600, 800};
            ::_exit(kept && outcome.notKept == basKBN_API::Failure::NoFolder && outcome.file.isEmpty() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 3)
            QSKIP("the password database knows the user the test runs as");
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readAll(seed_), Shipped);
    }
};

QTEST_GUILESS_MAIN(TestProfilePath)
#include "test_profile_path.moc"
