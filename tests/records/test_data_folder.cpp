// SPDX-License-Identifier: MIT
// Where a player's own file goes: the XDG rules, with relative values ignored and the password
// database's home when $HOME gives none.
#include "DataFolder.h"

#include <QtTest>

#include <pwd.h>
#include <unistd.h>

// Checks how the folder for a player's data is chosen, first from plain values and then from the
// process environment. The first test hands strings to dataFolderFrom, so no variable of the
// process is touched. The second changes the real HOME and XDG_DATA_HOME, calls playerDataFolder
// and puts both back before it compares. Qt Test runs the matching _data method before each test,
// and the column names there must agree with the QFETCH names.
class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void fromTheValues_data()
    {
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("passwordHome");
        QTest::addColumn<QString>("folder");
        QTest::newRow("XDG_DATA_HOME") << "/x/data"
                                       << "/home/p"
                                       << "/home/pw"
                                       << "/x/data";
        // The slash must be gone from the result, so handing the variable back unchanged would
        // fail here.
        QTest::newRow("XDG_DATA_HOME with a trailing slash") << "/x/data/"
                                                             << "/home/p"
                                                             << ""
                                                             << "/x/data";
        QTest::newRow("HOME") << ""
                              << "/home/p"
                              << "/home/pw"
                              << "/home/p/.local/share";
        QTest::newRow("relative XDG_DATA_HOME ignored") << "data"
                                                        << "/home/p"
                                                        << ""
                                                        << "/home/p/.local/share";
        QTest::newRow("relative HOME ignored") << ""
                                               << "home/p"
                                               << "/home/pw"
                                               << "/home/pw/.local/share";
        QTest::newRow("HOME unset or empty") << ""
                                             << ""
                                             << "/home/pw"
                                             << "/home/pw/.local/share";
        // Plainly joining "/" and "/.local/share" would give "//.local/share"; one slash is
        // expected.
        QTest::newRow("home at the root") << ""
                                          << "/"
                                          << ""
                                          << "/.local/share";
        QTest::newRow("no home at all") << ""
                                        << ""
                                        << ""
                                        << "";
        // The last source must be absolute too: "pw" gives an empty folder, not "pw/.local/share".
        QTest::newRow("a relative home in the database") << ""
                                                         << ""
                                                         << "pw"
                                                         << "";
    }
    void fromTheValues()
    {
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, home);
        QFETCH(QString, passwordHome);
        QFETCH(QString, folder);
        // The database's home goes in as a callable, which lets the lookup wait until the other
        // two values have failed.
        QCOMPARE(dataFolderFrom(xdgDataHome, home, [&] { return passwordHome; }), folder);
    }

    // The game's own look at the environment: without HOME, the home the system knows, never
    // //.local.
    void fromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("xdgDataHome"); // empty: unset
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<bool>("fromDatabase");
        QTest::newRow("HOME unset") << QByteArray() << QByteArray() << true;
        QTest::newRow("relative HOME") << QByteArray() << QByteArray("somewhere") << true;
        QTest::newRow("relative XDG_DATA_HOME") << QByteArray("data") << QByteArray() << true;
        // HOME is unset here as well, so "/x/data" can come only from XDG_DATA_HOME.
        QTest::newRow("absolute XDG_DATA_HOME") << QByteArray("/x/data") << QByteArray() << false;
    }
    void fromTheEnvironment()
    {
        QFETCH(QByteArray, xdgDataHome);
        QFETCH(QByteArray, home);
        QFETCH(bool, fromDatabase);
        // A user without a home in the database (as 4242 of the ownership tests) has none at all.
        const passwd *entry = getpwuid(getuid());
        const bool known = entry && entry->pw_dir && entry->pw_dir[0] == '/';
        // The path is copied into a QString before playerDataFolder runs, because a later getpwuid
        // call may overwrite the entry. cleanPath turns a home of "/" into "/.local/share".
        const QString database =
            known ? QDir::cleanPath(QFile::decodeName(entry->pw_dir) + "/.local/share") : QString();
        const QString expected = fromDatabase ? database : QString::fromLatin1(xdgDataHome);
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty array both for an unset variable and for an empty one, so these
        // flags decide between putting back and unsetting.
        const bool hadHome = qEnvironmentVariableIsSet("HOME");
        const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        home.isEmpty() ? qunsetenv("HOME") : qputenv("HOME", home);
        xdgDataHome.isEmpty() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", xdgDataHome);
        const QString folder = playerDataFolder();
        // Restored before the comparison: a failing QCOMPARE returns at once and would leave the
        // changed variables to the rows that follow.
        hadHome ? qputenv("HOME", savedHome) : qunsetenv("HOME");
        hadData ? qputenv("XDG_DATA_HOME", savedData) : qunsetenv("XDG_DATA_HOME");
        QCOMPARE(folder, expected);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_data_folder.moc"
