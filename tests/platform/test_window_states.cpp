// On Wayland a compositor's maximise or fullscreen must be answered in its size. A fixed
// window takes such a state with its content at its own size, and is its own size again
// outside it, whatever size a drag asks; a window that fixes its size again as it shows
// leaves the state instead. The offscreen platform reports states and sizes as Wayland's
// does, as its own word after the request.
#include "WindowHints.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace {

// As a message box does: fixed anew each time it shows.
class RefixedWindow : public QWidget {
protected:
    void showEvent(QShowEvent *) override { setFixedSize(200, 150); }
};

} // namespace

class TestWindowStates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qApp->installEventFilter(new FixedWindowStates(qApp)); }

    void fixedWindowFollowsTheCompositor_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("fullscreen") << int(Qt::WindowFullScreen);
    }
    void fixedWindowFollowsTheCompositor()
    {
        QFETCH(int, state);
        QWidget window;
        window.setFixedSize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow *handle = window.windowHandle();

        handle->setWindowStates(Qt::WindowStates(state));
        QTRY_COMPARE(int(window.windowState()), state);
        QTRY_VERIFY(window.width() > 200 && window.height() > 150);

        handle->setWindowStates(Qt::WindowNoState);
        QTRY_COMPARE(window.size(), QSize(200, 150));
        // A drag asks for more; the window goes back to its own size.
        handle->resize(320, 240);
        QCOMPARE(handle->size(), QSize(320, 240));
        QTRY_COMPARE(handle->size(), QSize(200, 150));
        QCOMPARE(window.size(), QSize(200, 150));
    }

    void growingWindowKeepsItsSize()
    {
        QWidget window;
        window.resize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.windowHandle()->resize(320, 240);
        QTRY_COMPARE(window.size(), QSize(320, 240));
        QTest::qWait(50);
        QCOMPARE(window.size(), QSize(320, 240));
    }

    void refixedWindowLeavesTheState_data()
    {
        QTest::addColumn<int>("asked");
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("fullscreen") << int(Qt::WindowFullScreen);
        QTest::newRow("both") << int(Qt::WindowMaximized | Qt::WindowFullScreen);
    }
    void refixedWindowLeavesTheState()
    {
        QFETCH(int, asked);
        RefixedWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow *handle = window.windowHandle();

        handle->setWindowStates(Qt::WindowStates(asked));
        QTRY_COMPARE(int(handle->windowStates()), int(Qt::WindowNoState));
        QCoreApplication::processEvents();
        QCOMPARE(int(window.windowState()), int(Qt::WindowNoState));
        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), QSize(200, 150));
        QTRY_VERIFY(handle->isExposed()); // on a surface of its own again
    }
};

QTEST_MAIN(TestWindowStates)
#include "test_window_states.moc"
