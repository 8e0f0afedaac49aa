// SPDX-License-Identifier: MIT
// Guards the first placement on a screen smaller than the window, as
// QT_SCALE_FACTOR=2 makes of 1024 x 768: the window's top left, and so its
// title bar and menu bar, stay on the screen.
#include "MainWindowFixture.h"
#include "OffscreenScreen.h"

#include <QScreen>
#include <QTest>

class TestSmallScreen : public QObject {
    Q_OBJECT

private slots:
    void titleAndMenuBarsStayOnTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(512, 384));
        const MainWindowFixture f;
        QVERIFY(f.w.height() > area.height());
        QCOMPARE(f.w.frameGeometry().top(), area.top());
        // Still centred where it fits.
        QCOMPARE(f.w.frameGeometry().center().x(), area.center().x());
    }
};

int main(int argc, char **argv) { return runOnScreen<TestSmallScreen>(argc, argv, 1024, 768, 1, "2"); }

#include "test_small_screen.moc"
