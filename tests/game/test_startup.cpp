// Start-up: a second copy ends at once; the program folder and constants.
#include "Main.h"

#include <QtTest>

// Runs basAmida::Main on a new GameState against a fake host, which supplies the running flag and
// the folder and counts how often the window is shown. The return value, that count and the
// state's fields are then checked.
class FakeStartup final : public StartupHost {
public:
    bool running = false;
    QString folder = QStringLiteral("/opt/hakoron");
    int shown = 0;
    bool anotherCopyRunning() override { return running; }
    QString programFolder() const override { return folder; }
    void showMainWindow() override { ++shown; }
};

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void secondCopyEndsAtOnce()
    {
        GameState s;
        FakeStartup host;
        host.running = true;
        QVERIFY(!basAmida::Main(s, host));
        QCOMPARE(host.shown, 0);
        // Still empty, so the refusal came before the program folder was stored.
        QVERIFY(s.AppDir.isEmpty());
    }

    void programFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("appDir");
        QTest::newRow("plain") << "/opt/hakoron" << "/opt/hakoron/";
        // A separator is added only where the folder lacks one: "/opt/hakoron" gains it, while "/"
        // must not become "//".
        QTest::newRow("root already ends in the separator") << "/" << "/";
        QTest::newRow("trailing separator") << "/usr/games/" << "/usr/games/";
    }
    void programFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, appDir);
        GameState s;
        // Set to values other than those expected below, so the checks pass only if Main itself
        // assigns both fields.
        s.MenuShown = True;
        s.DiceQuota = {};
        FakeStartup host;
        host.folder = folder;
        QVERIFY(basAmida::Main(s, host));
        QCOMPARE(s.AppDir, appDir);
        QCOMPARE(host.shown, 1);
        QCOMPARE(s.MenuShown, False);
        QCOMPARE(s.LaneWidth, 40);
        QCOMPARE(s.StepSize, 5);
        QCOMPARE(s.DiceQuota, (std::array<int32_t, 3>{30, 50, 100}));
        QCOMPARE(s.LastLane, 0);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
