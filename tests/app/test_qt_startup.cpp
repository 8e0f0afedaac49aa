// SPDX-License-Identifier: MIT
// A later start hands the running copy its launcher's tokens, each in its place:
// the activation token is the one the running game hands Qt's Wayland platform.
#include "Application.h"
#include "GameState.h"
#include "Startup.h"
#include "frmAmd.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QStandardPaths::setTestModeEnabled(true);
        setUpApplication(*qobject_cast<QApplication *>(qApp));
    }

    void laterStartsTokens()
    {
        qunsetenv("XDG_ACTIVATION_TOKEN");
        GameState running;
        Records records;
        running.Run.MenuShown = True; // the level menu would hold the test in its own loop
        QtStartup first(running, records, LaunchToken{});
        QVERIFY(!first.anotherCopyRunning());
        first.showMainWindow(installOf(QCoreApplication::applicationDirPath()));
        GameState later;
        Records laterRecords;
        QtStartup second(later, laterRecords, LaunchToken{"activation-42", "launcher-7_TIME1234"});
        QVERIFY(second.anotherCopyRunning());
        QTRY_COMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("activation-42"));
    }

private:
    QTemporaryDir runtime_;
};

QTEST_MAIN(TestStartup)
#include "test_qt_startup.moc"
