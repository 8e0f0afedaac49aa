// SPDX-License-Identifier: MIT
// Guards the line printed where there is no display to open: it comes only
// where Qt 6.4 would find none, by its own order of platforms, and never where
// a display may be there or the platform is chosen by hand.
#include "Display.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Var = std::optional<QByteArray>;
const Var unset;

enum Outcome { Starts, NoDisplay, NoWaylandPlugin };

} // namespace

class TestDisplay : public QObject {
    Q_OBJECT
private slots:
    void line_data()
    {
        QTest::addColumn<Var>("platform");
        QTest::addColumn<Var>("display");
        QTest::addColumn<Var>("waylandDisplay");
        QTest::addColumn<Var>("session");
        QTest::addColumn<Var>("runtime");
        QTest::addColumn<bool>("plugin");
        QTest::addColumn<QStringList>("sockets");
        QTest::addColumn<int>("outcome");
        const Var run = QByteArray("/run/user/1000");
        const QStringList none;
        const QStringList w0{"/run/user/1000/wayland-0"};
        const QStringList w1{"/run/user/1000/wayland-1"};
        // clang-format off
        QTest::newRow("a text console") << unset << unset << unset << unset << run << true << none << +NoDisplay;
        QTest::newRow("an X11 session") << unset << Var(":0") << unset << Var("x11") << run << true << none << +Starts;
        QTest::newRow("ssh with X forwarding") << unset << Var("localhost:10.0") << unset << unset << unset << false << none << +Starts;
        QTest::newRow("DISPLAY empty") << unset << Var("") << unset << unset << run << true << none << +NoDisplay;
        QTest::newRow("platform chosen by hand") << Var("offscreen") << unset << unset << unset << run << true << none << +Starts;
        QTest::newRow("platform set empty") << Var("") << unset << unset << unset << run << true << none << +NoDisplay;
        QTest::newRow("a Wayland session") << unset << unset << Var("wayland-1") << Var("wayland") << run << true << w1 << +Starts;
        QTest::newRow("Wayland, its socket gone") << unset << unset << Var("wayland-1") << unset << run << true << none << +NoDisplay;
        QTest::newRow("Wayland's socket gone, X11 after it") << unset << Var(":0") << Var("wayland-1") << unset << run << true << none << +Starts;
        QTest::newRow("Wayland without its plugin") << unset << unset << Var("wayland-1") << unset << run << false << w1 << +NoWaylandPlugin;
        QTest::newRow("Wayland without its plugin, X11 after it") << unset << Var(":1") << Var("wayland-1") << unset << run << false << w1 << +Starts;
        QTest::newRow("Wayland session, the default socket") << unset << unset << unset << Var("wayland") << run << true << w0 << +Starts;
        QTest::newRow("Wayland session, no socket") << unset << unset << unset << Var("wayland") << run << true << w1 << +NoDisplay;
        QTest::newRow("an X11 session type still tries WAYLAND_DISPLAY") << unset << unset << Var("wayland-1") << Var("x11") << run << true << w1 << +Starts;
        QTest::newRow("a session type of tty ignores wayland-0") << unset << unset << unset << Var("tty") << run << true << w0 << +NoDisplay;
        QTest::newRow("a socket given as a path") << unset << unset << Var("/tmp/compositor") << unset << unset << true << QStringList{"/tmp/compositor"} << +Starts;
        QTest::newRow("a socket name without a runtime folder") << unset << unset << Var("wayland-1") << unset << unset << true << w1 << +NoDisplay;
        QTest::newRow("WAYLAND_DISPLAY empty") << unset << unset << Var("") << unset << run << true << w0 << +NoDisplay;
        QTest::newRow("a runtime folder set empty") << unset << unset << Var("wayland-1") << unset << Var("") << true << QStringList{"/wayland-1"} << +NoDisplay;
        QTest::newRow("Wayland session type, no plugin nor WAYLAND_DISPLAY") << unset << unset << unset << Var("wayland") << run << false << w0 << +NoDisplay;
        QTest::newRow("WAYLAND_DISPLAY empty, no plugin") << unset << unset << Var("") << unset << run << false << w0 << +NoDisplay;
        // clang-format on
    }

    void line()
    {
        QFETCH(Var, platform);
        QFETCH(Var, display);
        QFETCH(Var, waylandDisplay);
        QFETCH(Var, session);
        QFETCH(Var, runtime);
        QFETCH(bool, plugin);
        QFETCH(QStringList, sockets);
        QFETCH(int, outcome);
        DisplaySettings s;
        s.qpaPlatform = platform;
        s.display = display;
        s.waylandDisplay = waylandDisplay;
        s.sessionType = session;
        s.runtimeDir = runtime;
        s.waylandPlugin = plugin;
        const QSet<QString> there(sockets.begin(), sockets.end());
        const QString line = NoDisplayLine(s, [&](const QString &path) { return there.contains(path); });
        switch (outcome) {
        case Starts:
            QCOMPARE(line, QString());
            break;
        case NoDisplay:
            QVERIFY2(line.contains("no display to open") && line.contains("DISPLAY or WAYLAND_DISPLAY"), qPrintable(line));
            break;
        case NoWaylandPlugin:
            QVERIFY2(line.contains("qt6-wayland") && line.contains("DISPLAY set for X11"), qPrintable(line));
            break;
        }
        QVERIFY(!line.contains('\n'));
    }

    // The socket handed over by a compositor counts with the plugin, and -platform is Qt's to judge.
    void socketAndArgument()
    {
        DisplaySettings s;
        s.waylandDisplay = QByteArray("wayland-1");
        s.waylandSocket = QByteArray("5");
        s.waylandPlugin = true;
        const auto nothing = [](const QString &) { return false; };
        QCOMPARE(NoDisplayLine(s, nothing), QString());
        DisplaySettings byHand;
        byHand.platformArgument = true;
        QCOMPARE(NoDisplayLine(byHand, nothing), QString());
    }

    // Qt's Wayland plugin is looked for wherever Wayland is a candidate, in the folders Qt loads it from.
    void waylandPluginLookedFor_data()
    {
        QTest::addColumn<Var>("waylandDisplay");
        QTest::addColumn<Var>("session");
        QTest::newRow("a Wayland session without WAYLAND_DISPLAY") << unset << Var("wayland");
        QTest::newRow("WAYLAND_DISPLAY in an X11 session") << Var("wayland-1") << Var("x11");
    }
    void waylandPluginLookedFor()
    {
        QFETCH(Var, waylandDisplay);
        QFETCH(Var, session);
        QTemporaryDir plugins;
        QFile plugin(plugins.filePath(QStringLiteral("libqwayland-generic.so")));
        QVERIFY(plugin.open(QIODevice::WriteOnly));
        plugin.close();
        qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", QFile::encodeName(plugins.path()));
        waylandDisplay ? qputenv("WAYLAND_DISPLAY", *waylandDisplay) : qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", *session);
        char program[] = "hakoron";
        char *argv[] = {program, nullptr};
        const bool found = ReadDisplaySettings(1, argv).waylandPlugin;
        qunsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
        QVERIFY(found);
    }

    // What the program reads: the variables as set, empty or not, and -platform in any place.
    void readsTheEnvironment()
    {
        qputenv("DISPLAY", "");
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", "wayland");
        qunsetenv("QT_QPA_PLATFORM");
        char program[] = "hakoron", file[] = "x.png", option[] = "-platform", value[] = "offscreen";
        char *argv[] = {program, file, option, value, nullptr};
        const DisplaySettings s = ReadDisplaySettings(4, argv);
        QCOMPARE(s.display, Var(QByteArray("")));
        QCOMPARE(s.waylandDisplay, unset);
        QCOMPARE(s.sessionType, Var(QByteArray("wayland")));
        QCOMPARE(s.qpaPlatform, unset);
        QVERIFY(s.platformArgument);
        QVERIFY(!ReadDisplaySettings(2, argv).platformArgument);
        char doubleDash[] = "--platform";
        char *qtsOwnSpelling[] = {program, doubleDash, value, nullptr};
        QVERIFY(ReadDisplaySettings(3, qtsOwnSpelling).platformArgument);
    }
};

QTEST_GUILESS_MAIN(TestDisplay)
#include "test_display.moc"
