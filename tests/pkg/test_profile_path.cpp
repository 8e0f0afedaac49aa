// Guards where the high-score file lives: beside the program when its folder
// can be written, else in the player's data folder.
#include "GameState.h"
#include "Main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestProfilePath : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("hakoron"));
    }

    void chosenFolder_data()
    {
        QTest::addColumn<QString>("folder"); // AppDir, below a fresh temporary folder
        QTest::addColumn<QString>("setUp");  // what the folder is
        QTest::addColumn<bool>("beside");
        QTest::newRow("writable folder") << "game/" << "folder" << true;
        QTest::newRow("folder that does not exist") << "gone/" << "nothing" << false;
        QTest::newRow("a file, not a folder") << "game/" << "file" << false;
        QTest::newRow("read-only folder") << "game/" << "read-only" << false;
    }

    void chosenFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, setUp);
        QFETCH(bool, beside);

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString path = tmp.filePath(folder);
        if (setUp == QLatin1String("folder") || setUp == QLatin1String("read-only"))
            QVERIFY(QDir().mkpath(path));
        if (setUp == QLatin1String("file")) {
            QFile file(path.chopped(1));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (setUp == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
            if (QFileInfo(path).isWritable()) {
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user writes read-only folders (root)");
            }
        }

        GameState s;
        s.AppDir = path;
        const QString got = basAmida::ProfilePath(s);
        if (setUp == QLatin1String("read-only"))
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QCOMPARE(got, beside ? path + "hakoron.ini" : data + "/hakoron.ini");
        // The README names this folder: .../share/hakoron, here the test-mode twin.
        QVERIFY2(beside || got.endsWith("/share/hakoron/hakoron.ini"), qPrintable(got));
    }
};

QTEST_GUILESS_MAIN(TestProfilePath)
#include "test_profile_path.moc"
