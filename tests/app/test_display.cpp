// SPDX-License-Identifier: MIT
// Guards the line printed where there is no display to open, or the one named
// does not open: it comes only where Qt 6.4 would find none, by its own order
// of platforms, names what was named and why it did not open, and never comes
// where a display opens or another platform is chosen by hand.
#include "Display.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Var = std::optional<QByteArray>;
// A variable missing from the environment. It differs from Var(""), one that is set but empty, and
// the rows below cover both.
const Var unset;

// Probes that answer from the case: a Wayland socket opens where listed; an X display opens
// where no reason is given for it.
DisplayProbes probesOf(const QStringList &sockets, const QString &x11Why)
{
    // The X probe ignores the display name it gets, so a case has one answer for X however DISPLAY
    // is spelt.
    return {[x11Why](const QByteArray &) { return x11Why; },
            [sockets](const QString &path) {
                // The path goes into the reason so that the expected lines also prove which path
                // was built: folder /run/user/1000 and name wayland-1 must give "no socket
                // /run/user/1000/wayland-1".
                return sockets.contains(path) ? QString() : QStringLiteral("no socket ") + path;
            }};
}

} // namespace

// The cases for noDisplayLine fill DisplaySettings by hand and answer through fake probes, so they
// need neither a display nor a particular environment. The cases for readDisplaySettings change
// the real environment of the process, which outlives a test function, so they set or clear the
// variables they check.
class TestDisplay : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void line_data()
    {
        // Rows must stream their values in this column order and with exactly these types, which
        // is why they write Var(":0"): a bare literal would arrive as another type and Qt Test
        // would stop on it.
        QTest::addColumn<Var>("platform");
        QTest::addColumn<Var>("display");
        QTest::addColumn<Var>("waylandDisplay");
        QTest::addColumn<Var>("session");
        QTest::addColumn<Var>("runtime");
        QTest::addColumn<bool>("plugin");
        QTest::addColumn<QStringList>("sockets");
        QTest::addColumn<QString>("x11Why"); // empty: the X display opens
        // Holds fragments that must all occur in the line, so a row can pin the whole text or just
        // the part it is about.
        QTest::addColumn<QStringList>("says"); // empty: no line, the game starts
        const Var run = QByteArray("/run/user/1000");
        const QStringList none;
        const QStringList w0{"/run/user/1000/wayland-0"};
        const QStringList w1{"/run/user/1000/wayland-1"};
        const QString opens;
        const QString noServer = QStringLiteral("no X server there (no socket /tmp/.X11-unix/X987)");
        const QString refused = QStringLiteral("refused (no X server listens at localhost:6010; a closed ssh forward?)");
        const QString unauthorised = QStringLiteral("not authorised (the server says \"Authorization required\")");
        const QStringList starts;
        // Expected where no display was named that could be blamed: the line then says which
        // variables to set.
        const QStringList nothing{"hakoron: no display to open", "DISPLAY or WAYLAND_DISPLAY set"};
        const QStringList noPlugin{"qt6-wayland", "DISPLAY set for X11"};
        // clang-format off
        QTest::newRow("a text console") << unset << unset << unset << unset << run << true << none << opens << nothing;
        QTest::newRow("an X11 session") << unset << Var(":0") << unset << Var("x11") << run << true << none << opens << starts;
        // With no Wayland plugin and no runtime folder either, an X display that opens is enough
        // for silence.
        QTest::newRow("ssh with X forwarding") << unset << Var("localhost:10.0") << unset << unset << unset << false << none << opens << starts;
        // The X probe would answer that the display opens, so this row passes only if an empty
        // DISPLAY is treated as not set.
        QTest::newRow("DISPLAY empty") << unset << Var("") << unset << unset << run << true << none << opens << nothing;
        QTest::newRow("platform chosen by hand") << Var("offscreen") << unset << unset << unset << run << true << none << opens << starts;
        // An empty QT_QPA_PLATFORM is no choice, so the usual candidates are judged, unlike
        // "offscreen" in the row above.
        QTest::newRow("platform set empty") << Var("") << unset << unset << unset << run << true << none << opens << nothing;
        QTest::newRow("a Wayland session") << unset << unset << Var("wayland-1") << Var("wayland") << run << true << w1 << opens << starts;
        // The text runs from the program name to the closing full stop, so this row also pins the
        // punctuation around a single reason.
        QTest::newRow("Wayland, its socket gone") << unset << unset << Var("wayland-1") << unset << run << true << none << opens
            << QStringList{"hakoron: cannot open the Wayland display \"wayland-1\" (WAYLAND_DISPLAY): no socket /run/user/1000/wayland-1."};
        // One candidate that opens is enough: the Wayland failure is not mentioned when X11 comes
        // up after it.
        QTest::newRow("Wayland's socket gone, X11 after it") << unset << Var(":0") << Var("wayland-1") << unset << run << true << none << opens << starts;
        // The socket does answer here, so the missing plugin alone must cause the line.
        QTest::newRow("Wayland without its plugin") << unset << unset << Var("wayland-1") << unset << run << false << w1 << opens << noPlugin;
        QTest::newRow("Wayland without its plugin, X11 after it") << unset << Var(":1") << Var("wayland-1") << unset << run << false << w1 << opens << starts;
        // Without WAYLAND_DISPLAY, a session type of wayland leads to the default name:
        // /run/user/1000 and wayland-0.
        QTest::newRow("Wayland session, the default socket") << unset << unset << unset << Var("wayland") << run << true << w0 << opens << starts;
        // Just wayland-1 answers while the default is wayland-0. No display was named by the user,
        // so the general line is expected and not one about a socket.
        QTest::newRow("Wayland session, no socket") << unset << unset << unset << Var("wayland") << run << true << w1 << opens << nothing;
        QTest::newRow("an X11 session type still tries WAYLAND_DISPLAY") << unset << unset << Var("wayland-1") << Var("x11") << run << true << w1 << opens << starts;
        // The counterpart of the default socket case: wayland-0 answers, yet the session type does
        // not make Wayland a candidate, so it must not count.
        QTest::newRow("a session type of tty ignores wayland-0") << unset << unset << unset << Var("tty") << run << true << w0 << opens << nothing;
        // An absolute path is taken as it stands, so the unset runtime folder does not matter.
        QTest::newRow("a socket given as a path") << unset << unset << Var("/tmp/compositor") << unset << unset << true << QStringList{"/tmp/compositor"} << opens << starts;
        // A bare name needs the folder. The reason is the missing variable, not a socket that was
        // tried.
        QTest::newRow("a socket name without a runtime folder") << unset << unset << Var("wayland-1") << unset << unset << true << w1 << opens
            << QStringList{"the Wayland display \"wayland-1\" (WAYLAND_DISPLAY): XDG_RUNTIME_DIR, where its socket would be, is not set"};
        // An empty name counts as unset and no session type asks for Wayland, so the wayland-0
        // that answers is not considered.
        QTest::newRow("WAYLAND_DISPLAY empty") << unset << unset << Var("") << unset << run << true << w0 << opens << nothing;
        // The probe accepts "/wayland-1", the path that joining an empty folder and the name would
        // give. The row therefore fails if the empty folder is used and not treated as unset.
        QTest::newRow("a runtime folder set empty") << unset << unset << Var("wayland-1") << unset << Var("") << true << QStringList{"/wayland-1"} << opens
            << QStringList{"XDG_RUNTIME_DIR, where its socket would be, is not set"};
        // The missing plugin is blamed only where WAYLAND_DISPLAY names a display. Here the wish
        // for Wayland comes from the session type alone, so the general line is expected.
        QTest::newRow("Wayland session type, no plugin nor WAYLAND_DISPLAY") << unset << unset << unset << Var("wayland") << run << false << w0 << opens << nothing;
        QTest::newRow("WAYLAND_DISPLAY empty, no plugin") << unset << unset << Var("") << unset << run << false << w0 << opens << nothing;
        // A display named that does not open: the display and why, in one line.
        QTest::newRow("DISPLAY with no server there") << unset << Var(":987") << unset << unset << run << true << none << noServer
            << QStringList{"hakoron: cannot open the X display \":987\" (DISPLAY): " + noServer + "."};
        QTest::newRow("a closed ssh forward") << unset << Var("localhost:10.0") << unset << unset << unset << false << none << refused
            << QStringList{"the X display \"localhost:10.0\" (DISPLAY): " + refused};
        QTest::newRow("sudo without the X authority") << unset << Var(":0") << unset << Var("x11") << run << true << none << unauthorised
            << QStringList{"the X display \":0\" (DISPLAY): " + unauthorised};
        // Two failures share one line: the program name stands once in front, "; nor" joins the
        // second, and a single full stop ends it.
        QTest::newRow("Wayland's socket gone, X11 after it refused") << unset << Var(":0") << Var("wayland-1") << unset << run << true << none << unauthorised
            << QStringList{"hakoron: cannot open the Wayland display \"wayland-1\" (WAYLAND_DISPLAY): no socket /run/user/1000/wayland-1; "
                           "nor the X display \":0\" (DISPLAY): " + unauthorised + "."};
        QTest::newRow("Wayland without its plugin, X11 after it refused") << unset << Var(":1") << Var("wayland-1") << unset << run << false << w1 << noServer
            << QStringList{"the Wayland display \"wayland-1\" (WAYLAND_DISPLAY): Qt's Wayland platform (the Debian package qt6-wayland) is not installed; nor the X display \":1\""};
        // Chosen by hand: X11 or Wayland that does not open is said too; another platform is Qt's.
        QTest::newRow("xcb by hand, no DISPLAY") << Var("xcb") << unset << unset << unset << run << true << none << opens
            << QStringList{"hakoron: cannot open an X display: DISPLAY is not set (QT_QPA_PLATFORM=xcb)."};
        // A choice made by hand is repeated in brackets at the end, before the full stop, so the
        // user sees which setting limited the search.
        QTest::newRow("xcb by hand, no server") << Var("xcb") << Var(":987") << unset << unset << run << true << none << noServer
            << QStringList{"the X display \":987\" (DISPLAY): " + noServer + " (QT_QPA_PLATFORM=xcb)."};
        QTest::newRow("xcb by hand, a server") << Var("xcb") << Var(":0") << unset << unset << run << true << none << opens << starts;
        QTest::newRow("wayland by hand, no socket") << Var("wayland") << unset << Var("nowhere") << unset << run << true << none << opens
            << QStringList{"hakoron: cannot open the Wayland display \"nowhere\" (WAYLAND_DISPLAY): no socket /run/user/1000/nowhere (QT_QPA_PLATFORM=wayland)."};
        QTest::newRow("wayland by hand, a socket") << Var("wayland") << unset << Var("wayland-1") << unset << run << true << w1 << opens << starts;
        // Wayland chosen by hand tries wayland-0 even without a session type. As no name was
        // given, the line says "a Wayland display" and quotes none.
        QTest::newRow("wayland by hand, the default socket") << Var("wayland") << unset << unset << unset << run << true << none << opens
            << QStringList{"a Wayland display: no socket /run/user/1000/wayland-0"};
        // A semicolon separates the platforms of a list. The socket "gone" fails, then xcb opens,
        // so nothing is said.
        QTest::newRow("a list by hand, the second opens") << Var("wayland;xcb") << Var(":0") << Var("gone") << unset << run << true << none << opens << starts;
        QTest::newRow("a list by hand, none opens") << Var("wayland;xcb") << Var(":987") << Var("gone") << unset << run << true << none << noServer
            << QStringList{"the Wayland display \"gone\" (WAYLAND_DISPLAY): no socket /run/user/1000/gone; nor the X display \":987\""};
        // xcb cannot open without DISPLAY, but offscreen follows it in the list and is not judged
        // here, so the line stays away.
        QTest::newRow("a list by hand, then another platform") << Var("xcb;offscreen") << unset << unset << unset << run << true << none << opens << starts;
        // What follows the colon is an option of the platform. The name must be cut there, or
        // "xcb:nograb" would pass for some other platform and bring silence.
        QTest::newRow("xcb with an option by hand") << Var("xcb:nograb") << unset << unset << unset << run << true << none << opens
            << QStringList{"an X display: DISPLAY is not set"};
        // clang-format on
    }
    // clang-format on

    void line()
    {
        QFETCH(Var, platform);
        QFETCH(Var, display);
        QFETCH(Var, waylandDisplay);
        QFETCH(Var, session);
        QFETCH(Var, runtime);
        QFETCH(bool, plugin);
        QFETCH(QStringList, sockets);
        QFETCH(QString, x11Why);
        QFETCH(QStringList, says);
        DisplaySettings s;
        s.qpaPlatform = platform;
        s.display = display;
        s.waylandDisplay = waylandDisplay;
        s.sessionType = session;
        s.runtimeDir = runtime;
        s.waylandPlugin = plugin;
        const QString line = noDisplayLine(s, probesOf(sockets, x11Why));
        // With an empty list the loop below checks nothing, so silence needs this check of its
        // own.
        if (says.isEmpty())
            QCOMPARE(line, QString());
        for (const QString &part : says)
            QVERIFY2(line.contains(part), qPrintable(line));
        // Holds for every row, including those that join two reasons.
        QVERIFY(!line.contains('\n'));
    }

    // The socket handed over by a compositor counts with the plugin, and -platform is Qt's to judge.
    void socketAndArgument()
    {
        // Both probes refuse everything here, so the silence can come only from the socket handed
        // over together with the plugin.
        DisplaySettings s;
        s.waylandDisplay = QByteArray("wayland-1");
        s.waylandSocket = QByteArray("5");
        s.waylandPlugin = true;
        const DisplayProbes nothing = probesOf({}, QStringLiteral("no X server there"));
        QCOMPARE(noDisplayLine(s, nothing), QString());
        // DISPLAY names a server that the probe refuses, which would give a line if the argument
        // were not there.
        DisplaySettings byHand;
        byHand.platformArgument = true;
        byHand.display = QByteArray(":987");
        QCOMPARE(noDisplayLine(byHand, nothing), QString());
    }

    // Qt's Wayland plugin is looked for wherever Wayland is a candidate, in the folders Qt loads it from.
    void waylandPluginLookedFor_data()
    {
        QTest::addColumn<Var>("waylandDisplay");
        QTest::addColumn<Var>("session");
        QTest::newRow("a Wayland session without WAYLAND_DISPLAY") << unset << Var("wayland");
        QTest::newRow("WAYLAND_DISPLAY in an X11 session") << Var("wayland-1") << Var("x11");
    }
    // Both rows must find the plugin: one makes Wayland a candidate by session type, the other by
    // WAYLAND_DISPLAY although the session is X11.
    void waylandPluginLookedFor()
    {
        QFETCH(Var, waylandDisplay);
        QFETCH(Var, session);
        QTemporaryDir plugins;
        // An empty file will do, as the search goes by folder and file name and the plugin is not
        // loaded.
        QFile plugin(plugins.filePath(QStringLiteral("libqwayland-generic.so")));
        QVERIFY(plugin.open(QIODevice::WriteOnly));
        plugin.close();
        qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", QFile::encodeName(plugins.path()));
        // An unset Var must remove the variable, since setting it to an empty text would be a
        // different case.
        waylandDisplay ? qputenv("WAYLAND_DISPLAY", *waylandDisplay) : qunsetenv("WAYLAND_DISPLAY");
        // Dereferenced without a check, so every row has to give a session type.
        qputenv("XDG_SESSION_TYPE", *session);
        char program[] = "hakoron";
        char *argv[] = {program, nullptr};
        const bool found = readDisplaySettings(1, argv).waylandPlugin;
        // Cleared before the check, because a failing QVERIFY returns at once and would leave the
        // folder set for the tests after it.
        qunsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
        QVERIFY(found);
    }

    // What the program reads: the variables as set, empty or not, and -platform in any place.
    void readsTheEnvironment()
    {
        // Set but empty, to show below that the reader keeps this apart from the unset
        // WAYLAND_DISPLAY.
        qputenv("DISPLAY", "");
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", "wayland");
        qunsetenv("QT_QPA_PLATFORM");
        char program[] = "hakoron", file[] = "x.png", option[] = "-platform", value[] = "offscreen";
        // The option stands behind a file name, so a reader that looked just at the first argument
        // would miss it.
        char *argv[] = {program, file, option, value, nullptr};
        const DisplaySettings s = readDisplaySettings(4, argv);
        QCOMPARE(s.display, Var(QByteArray("")));
        QCOMPARE(s.waylandDisplay, unset);
        QCOMPARE(s.sessionType, Var(QByteArray("wayland")));
        QCOMPARE(s.qpaPlatform, unset);
        QVERIFY(s.platformArgument);
        // The same array with a count of 2 ends before "-platform", so the reader must respect the
        // count and not run on to the null pointer.
        QVERIFY(!readDisplaySettings(2, argv).platformArgument);
        char doubleDash[] = "--platform";
        char *qtsOwnSpelling[] = {program, doubleDash, value, nullptr};
        QVERIFY(readDisplaySettings(3, qtsOwnSpelling).platformArgument);
    }
};

// Starts no GUI application, so these tests run on a machine without a display, the very case they
// are about.
QTEST_GUILESS_MAIN(TestDisplay)
#include "test_display.moc"
