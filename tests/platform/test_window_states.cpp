// SPDX-License-Identifier: MIT
// On Wayland a compositor's maximise or fullscreen must be answered in its size. A fixed
// window takes such a state with its content at its own size, and is its own size again
// outside it, whatever size a drag asks; so does a window that fixes its size again as it
// shows (a message box). The offscreen platform reports states and sizes as Wayland's
// does, as its own word after the request.
#include "CompositorSizes.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <memory>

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
        QTest::addColumn<bool>("refixed");
        QTest::newRow("maximised") << int(Qt::WindowMaximized) << false;
        QTest::newRow("fullscreen") << int(Qt::WindowFullScreen) << false;
        QTest::newRow("maximised, refixed as it shows") << int(Qt::WindowMaximized) << true;
        QTest::newRow("fullscreen, refixed as it shows") << int(Qt::WindowFullScreen) << true;
        QTest::newRow("both, refixed as it shows") << int(Qt::WindowMaximized | Qt::WindowFullScreen) << true;
    }
    void fixedWindowFollowsTheCompositor()
    {
        QFETCH(int, state);
        QFETCH(bool, refixed);
        std::unique_ptr<QWidget> made(refixed ? new RefixedWindow : new QWidget);
        QWidget &window = *made;
        window.setFixedSize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow *handle = window.windowHandle();

        handle->setWindowStates(Qt::WindowStates(state));
        QTRY_COMPARE(int(window.windowState()), state);
        QTRY_VERIFY(window.width() > 200 && window.height() > 150);
        QVERIFY(window.isVisible());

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
};

QTEST_MAIN(TestWindowStates)
#include "test_window_states.moc"
