// SPDX-License-Identifier: MIT
// Guards the first placement on a screen smaller than the window, as
// QT_SCALE_FACTOR=2 makes of 1024 x 768: the window's top left, and so its
// title bar and menu bar, stay on the screen.
#include "FakeServices.h"
#include "frmAmd.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestSmallScreen : public QObject {
    Q_OBJECT

private slots:
    void titleAndMenuBarsStayOnTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(512, 384));
        GameState s;
        FakeServices fakes;
        frmAmd window(s, fakes.services());
        QVERIFY(window.height() > area.height());
        QCOMPARE(window.frameGeometry().top(), area.top());
        // Still centred where it fits.
        QCOMPARE(window.frameGeometry().center().x(), area.center().x());
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    QFile config(tmp.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly)
        || config.write(R"({"screens": [{"name": "small", "width": 1024, "height": 768, "dpr": 1}]})") < 0)
        return 1;
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.path()));
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);

    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    TestSmallScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_small_screen.moc"
