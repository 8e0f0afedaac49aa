// SPDX-License-Identifier: MIT
// Start-up: a second copy ends at once; the program folder and the best
// scores read from the profile file.
#include "Files.h"
#include "Main.h"

#include <QTemporaryDir>
#include <QtTest>

class FakeStartup final : public StartupHost {
public:
    bool running = false;
    QString folder = QStringLiteral("/opt/hakoron");
    int shown = 0;
    Install install; // as the main window was shown with it
    bool anotherCopyRunning() override { return running; }
    QString programFolder() const override { return folder; }
    void showMainWindow(const Install &with) override
    {
        ++shown;
        install = with;
    }
};

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void secondCopyEndsAtOnce()
    {
        GameState s;
        Records records;
        FakeStartup host;
        host.running = true;
        QVERIFY(!basAmida::Main(s, records, host));
        QCOMPARE(host.shown, 0);
        QVERIFY(records.files.read.isEmpty());
    }

    // clang-format off
    void programFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("appDir");
        QTest::newRow("plain") << "/opt/hakoron" << "/opt/hakoron/";
        QTest::newRow("root already ends in the separator") << "/" << "/";
        QTest::newRow("trailing separator") << "/usr/games/" << "/usr/games/";
    }
    // clang-format on
    void programFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, appDir);
        GameState s;
        Records records;
        s.Run.MenuShown = True;
        FakeStartup host;
        host.folder = folder;
        QVERIFY(basAmida::Main(s, records, host));
        QCOMPARE(host.install.appDir, appDir);
        QCOMPARE(host.shown, 1);
        QCOMPARE(s.Run.MenuShown, False);
        QCOMPARE(s.Run.LastLane, 0);
    }

    // The table is in memory before the main window shows; a level without a
    // section reads 0 and empty texts. What a killed write left beside the
    // file is gone.
    void loadsTheHighScores()
    {
        QTemporaryDir dir;
        writeBytes(dir.filePath(QStringLiteral("hakoron.ini")),
                   cp932(QStringLiteral("[初級]\r\nスコア= 865\r\n名前=太郎\r\n日時=2005-06-15\r\n"
                                        "[上級]\r\nスコア= 1200\r\n名前=花子\r\n日時=2006-01-02\r\n")));
        QFile left(dir.filePath(QStringLiteral("hakoron.ini.tmp-Ab12Cd")));
        QVERIFY(left.open(QIODevice::WriteOnly));
        QVERIFY(left.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        left.close();
        GameState s;
        Records records;
        FakeStartup host;
        host.folder = dir.path();
        QVERIFY(basAmida::Main(s, records, host));
        QCOMPARE(records.table.HiScore, (std::array<int32_t, 3>{865, 0, 1200}));
        QCOMPARE(records.table.HiName, (std::array<QString, 3>{"太郎", "", "花子"}));
        QCOMPARE(records.table.HiDate, (std::array<QString, 3>{"2005-06-15", "", "2006-01-02"}));
        QVERIFY(!left.exists());
        QVERIFY(!records.loaded.failed());
    }

    // A file that is there but cannot be read is kept to be told, with where it is.
    void keepsWhatKeptTheFileFromBeingRead()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("hakoron.ini")));
        GameState s;
        Records records;
        FakeStartup host;
        host.folder = dir.path();
        QVERIFY(basAmida::Main(s, records, host));
        QCOMPARE(records.loaded.notRead, basKBN_API::Failure::NotAFile);
        QCOMPARE(records.loaded.file, dir.filePath(QStringLiteral("hakoron.ini")));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
