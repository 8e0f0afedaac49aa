// A fixed window hands a maximised or fullscreen state back to the platform and keeps its size;
// a window that may grow keeps such a state. The offscreen platform reports states as Wayland's
// does, as its own word after the request.
#include "WindowHints.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest>

class TestWindowStates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qApp->installEventFilter(new FixedWindowStates(qApp)); }

    void sizedStates_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("kept");
        QTest::newRow("fixed, maximised") << true << int(Qt::WindowMaximized) << int(Qt::WindowNoState);
        QTest::newRow("fixed, fullscreen") << true << int(Qt::WindowFullScreen) << int(Qt::WindowNoState);
        QTest::newRow("fixed, both") << true << int(Qt::WindowMaximized | Qt::WindowFullScreen)
                                     << int(Qt::WindowNoState);
        QTest::newRow("growing, maximised") << false << int(Qt::WindowMaximized) << int(Qt::WindowMaximized);
    }
    void sizedStates()
    {
        QFETCH(bool, fixed);
        QFETCH(int, asked);
        QFETCH(int, kept);
        QWidget window;
        if (fixed)
            window.setFixedSize(200, 150);
        else
            window.resize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow *handle = window.windowHandle();

        handle->setWindowStates(Qt::WindowStates(asked));
        QTRY_COMPARE(int(handle->windowStates()), kept);
        QCoreApplication::processEvents();
        QCOMPARE(int(window.windowState()), kept);
        QVERIFY(window.isVisible());
        if (fixed) {
            QCOMPARE(window.size(), QSize(200, 150));
            QTRY_VERIFY(handle->isExposed()); // on a surface of its own again
        }
    }
};

QTEST_MAIN(TestWindowStates)
#include "test_window_states.moc"
