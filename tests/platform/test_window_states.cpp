// SPDX-License-Identifier: MIT
// On Wayland a compositor's maximise or fullscreen must be answered in its size. A fixed
// window takes such a state with its content at its own size, and is its own size again
// outside it, whatever size a drag asks; so does a window that fixes its size again as it
// shows (a message box). It stays fixed until its first frame is painted, and for good
// where the compositor draws the title bar. The offscreen platform reports states and
// sizes as Wayland's does, as its own word after the request; run with
// "compositor-frames" it draws no frame, as a compositor with its own title bar.
#include "CompositorSizes.h"
#include "OffscreenScreen.h"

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

public:
    explicit TestWindowStates(bool compositorFrames)
        : compositorFrames_(compositorFrames)
    {
    }

private slots:
    void initTestCase() { qApp->installEventFilter(new FixedWindowStates(qApp)); }

    // Equal minimum and maximum sizes as the window first shows; then any size where Qt
    // draws the title bar, which offers maximise whatever the window's sizes.
    void fixedUntilTheFirstFrame_data()
    {
        QTest::addColumn<bool>("frameless");
        QTest::newRow("with a title bar") << false;
        QTest::newRow("frameless") << true;
    }
    void fixedUntilTheFirstFrame()
    {
        QFETCH(bool, frameless);
        QWidget titleBar; // the first window with a title bar tells who draws it
        titleBar.setFixedSize(100, 100);
        titleBar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&titleBar));
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint, frameless);
        window.setFixedSize(200, 150);
        window.show();
        QCOMPARE(window.maximumSize(), QSize(200, 150));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(20);
        if (compositorFrames_)
            QCOMPARE(window.maximumSize(), QSize(200, 150));
        else
            QTRY_COMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QCOMPARE(window.minimumSize(), QSize(200, 150));
    }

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
        if (compositorFrames_)
            QSKIP("where the compositor draws the title bar, a fixed window is never maximised");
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

private:
    bool compositorFrames_;
};

int main(int argc, char **argv)
{
    const bool compositorFrames = argc > 1 && qstrcmp(argv[argc - 1], "compositor-frames") == 0;
    if (compositorFrames)
        --argc;
    return compositorFrames ? runOnScreen<TestWindowStates>(argc, argv, 800, 800, 1, QByteArray(), false, true)
                            : runOnScreen<TestWindowStates>(argc, argv, 800, 800, 1, QByteArray(), true, false);
}
#include "test_window_states.moc"
