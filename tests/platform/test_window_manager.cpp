// SPDX-License-Identifier: MIT
// The game's side of the talk with an X window manager, on an X server of the
// test's own where the test plays the window manager: what a dialog's title bar
// request was answered with, read from what the window is allowed and the frame
// drawn; a later start's activation and the end of the launcher's busy feedback
// as the root window receives them; and a dialog that gets no answer drawing its
// own caption, one line of face colour above its client area.
#include "Application.h"
#include "BringToFront.h"
#include "DialogFrame.h"
#include "Modals.h"
#include "PrivateX.h"
#include "Widgets.h"
#include "WindowHints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t *connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

void set32(xcb_connection_t *c, xcb_window_t w, const char *name, xcb_atom_t type, const std::vector<uint32_t> &values)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, name), type, 32, uint32_t(values.size()), values.data());
}

// Every request sent so far has been carried out.
void sync(xcb_connection_t *c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

// What the root window was sent: the activation's time, the startup notification's text.
struct RootMessages {
    std::optional<uint32_t> activationTime;
    uint32_t activationSource = 0; // 1: an application, which focus-stealing prevention applies to
    QByteArray startupInfo;
};

// A client of its own that hears what is sent to the root window, as a window manager does.
class RootListener {
public:
    RootListener()
        : c_(xcb_connect(nullptr, nullptr))
        , root_(xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root)
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        sync(c_);
    }
    ~RootListener() { xcb_disconnect(c_); }

    RootMessages heard()
    {
        sync(c_);
        const xcb_atom_t active = atom(c_, "_NET_ACTIVE_WINDOW");
        const xcb_atom_t begin = atom(c_, "_NET_STARTUP_INFO_BEGIN");
        const xcb_atom_t more = atom(c_, "_NET_STARTUP_INFO");
        RootMessages m;
        bool ended = false;
        while (xcb_generic_event_t *e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(e);
                if (message->type == active) {
                    m.activationTime = message->data.data32[1];
                    m.activationSource = message->data.data32[0];
                } else if ((message->type == begin && m.startupInfo.isEmpty()) || (message->type == more && !ended)) {
                    const char *bytes = reinterpret_cast<const char *>(message->data.data8);
                    const qsizetype n = qsizetype(strnlen(bytes, 20));
                    m.startupInfo.append(bytes, n);
                    ended = n < 20;
                }
            }
            std::free(e);
        }
        return m;
    }

private:
    xcb_connection_t *c_;
    xcb_window_t root_;
};

// Counts the close requests that reach it, and refuses them.
class CloseCounter final : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        ++closes;
        e->ignore();
    }
};

} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        setUpApplication(*qobject_cast<QApplication *>(qApp));
    }

    void cleanup() { pretendWindowManager(false); }

private:
    // A window manager that says it runs, and does nothing else.
    void pretendWindowManager(bool running)
    {
        xcb_connection_t *c = connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        if (running)
            set32(c, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {uint32_t(check_.winId())});
        else
            xcb_delete_property(c, root, atom(c, "_NET_SUPPORTING_WM_CHECK"));
        sync(c);
    }

    QWidget check_;

private slots:

    void answerToTitleOnly_data()
    {
        QTest::addColumn<QByteArrayList>("allowed");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<bool>("titleOnly");
        const QByteArrayList move{"_NET_WM_ACTION_MOVE"};
        const QMargins titleBar(1, 30, 1, 1);
        QTest::newRow("a title bar to move by") << move << titleBar << true;
        QTest::newRow("with a close box") << (move + QByteArrayList{"_NET_WM_ACTION_CLOSE"}) << titleBar << false;
        QTest::newRow("with minimise") << QByteArrayList{"_NET_WM_ACTION_MINIMIZE"} << titleBar << false;
        QTest::newRow("with maximise across") << QByteArrayList{"_NET_WM_ACTION_MAXIMIZE_HORZ"} << titleBar << false;
        QTest::newRow("with maximise down") << QByteArrayList{"_NET_WM_ACTION_MAXIMIZE_VERT"} << titleBar << false;
        QTest::newRow("with fullscreen") << QByteArrayList{"_NET_WM_ACTION_FULLSCREEN"} << titleBar << false;
        QTest::newRow("a close box last of eight, as window managers list them")
            << (move
                + QByteArrayList{"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_SHADE", "_NET_WM_ACTION_STICK",
                                 "_NET_WM_ACTION_CHANGE_DESKTOP", "_NET_WM_ACTION_ABOVE", "_NET_WM_ACTION_BELOW",
                                 "_NET_WM_ACTION_CLOSE"})
            << titleBar << false;
        QTest::newRow("an even border, no title") << move << QMargins(4, 4, 4, 4) << false;
        QTest::newRow("a top edge a little thicker") << move << QMargins(4, 8, 4, 4) << false;
        QTest::newRow("a top edge of a thin title") << move << QMargins(4, 9, 4, 4) << true;
        QTest::newRow("no frame") << move << QMargins() << false;
    }
    void answerToTitleOnly()
    {
        QFETCH(QByteArrayList, allowed);
        QFETCH(QMargins, frame);
        QFETCH(bool, titleOnly);
        QWidget w;
        w.winId();
        xcb_connection_t *c = connection();
        const auto id = xcb_window_t(w.windowHandle()->winId());
        QVERIFY(!::answerToTitleOnly(w.windowHandle())); // not managed yet
        // The frame may come before what the window is allowed: not managed yet either.
        set32(c, id, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL,
              {uint32_t(frame.left()), uint32_t(frame.right()), uint32_t(frame.top()), uint32_t(frame.bottom())});
        sync(c);
        QVERIFY(!::answerToTitleOnly(w.windowHandle()));
        std::vector<uint32_t> actions;
        for (const QByteArray &name : allowed)
            actions.push_back(atom(c, name.constData()));
        set32(c, id, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM, actions);
        sync(c);
        const std::optional<TitleAnswer> answer = ::answerToTitleOnly(w.windowHandle());
        QVERIFY(answer);
        QCOMPARE(answer->titleOnly, titleOnly);
        QCOMPARE(answer->frame, frame);
    }

    void bringToFront_data()
    {
        QTest::addColumn<QByteArray>("startupId");
        QTest::addColumn<uint32_t>("time");
        QTest::addColumn<QByteArray>("remove");
        QTest::newRow("a launcher's id") << QByteArray("launcher-7-host-hakoron-0_TIME98765") << 98765u
                                         << QByteArray("remove: ID=launcher-7-host-hakoron-0_TIME98765");
        QTest::newRow("spaces, quotes, backslashes") << QByteArray(R"(my "own" launcher\1_TIME42)") << 42u
                                                     << QByteArray(R"(remove: ID=my\ \"own\"\ launcher\\1_TIME42)");
        QTest::newRow("no time in it") << QByteArray("plain-id") << 0u << QByteArray("remove: ID=plain-id");
    }
    void bringToFront()
    {
        QFETCH(QByteArray, startupId);
        QFETCH(uint32_t, time);
        QFETCH(QByteArray, remove);
        QWidget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        pretendWindowManager(true);
        RootListener root;
        ::bringToFront(&w, LaunchToken{"", startupId});
        sync(connection());
        const RootMessages heard = root.heard();
        QCOMPARE(heard.activationTime, std::optional<uint32_t>(time));
        QCOMPARE(heard.activationSource, 1u);
        QCOMPARE(heard.startupInfo, remove);
    }

    // A later start brings back a dialog left minimised when its owner came back, as KWin leaves one.
    void bringToFrontRestoresAMinimisedDialog()
    {
        QWidget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QDialog d(&w);
        bool restored = false;
        ModalAnswers answer{[&](QDialog *) {
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.setWindowState(Qt::WindowMinimized);
            ::bringToFront(&w, LaunchToken{});
            restored = !d.isMinimized();
            d.accept();
        }};
        execModal(d);
        QCOMPARE(answer.count(), 1);
        QVERIFY(restored);
    }

    // First the one dialog of a window that asks; every later one draws its own caption at once.
    void noAnswerFromTheWindowManager()
    {
        pretendWindowManager(true);
        QWidget owner;
        owner.show();
        CaptionedDialog asking(&owner, QSize(200, 100));
        QVERIFY(!asking.ownCaption()); // asks for the window manager's title bar
        asking.show();
        QTRY_VERIFY_WITH_TIMEOUT(asking.ownCaption(), 10000);
        CaptionedDialog next(&owner, QSize(200, 100));
        QVERIFY(next.ownCaption());
    }

    // The window manager's close request (WM_DELETE_WINDOW, as a title bar's close
    // button sends it) reaches the window behind a running dialog: Qt would drop it for a
    // window that a Qt-modal dialog blocks.
    void closeRequestUnderADialog()
    {
        CloseCounter owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog dialog(&owner);
        ModalAnswers answer{[&](QDialog *) {
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            xcb_connection_t *c = connection();
            xcb_client_message_event_t close{};
            close.response_type = XCB_CLIENT_MESSAGE;
            close.format = 32;
            close.window = xcb_window_t(owner.winId());
            close.type = atom(c, "WM_PROTOCOLS");
            close.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
            close.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c, false, close.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&close));
            xcb_flush(c);
            QTRY_COMPARE(owner.closes, 1);
            dialog.accept();
        }};
        execModal(dialog);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(owner.closes, 1);
    }

    // The frame a window manager says it will draw, read before the window shows.
    void frameToCome()
    {
        QWidget w;
        w.winId();
        QCOMPARE(::frameToCome(w.windowHandle()), std::nullopt); // no window manager
        pretendWindowManager(true);
        set32(connection(), xcb_window_t(w.winId()), "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {1, 2, 20, 3});
        sync(connection());
        QCOMPARE(::frameToCome(w.windowHandle()), std::optional(QMargins(1, 20, 2, 3)));
    }

    // A raised edge, the caption, a line of face colour, the client area.
    void ownCaptionFrame()
    {
        CaptionedDialog d(nullptr, QSize(200, 100));
        QVERIFY(d.ownCaption());
        const QColor client(0, 0, 255);
        setBackground(d.client(), client);
        d.setWindowTitle("ハコロン");
        const QImage shot = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int x = shot.width() - 10; // right of the title
        const QColor face = d.palette().color(QPalette::Button);
        const QColor caption = shot.pixelColor(x, 3 + 9);
        QVERIFY(caption != face && caption != client);
        QCOMPARE(shot.pixelColor(x, 3 + 17), caption);
        QCOMPARE(shot.pixelColor(x, 3 + 18), face);
        QCOMPARE(shot.pixelColor(x, 3 + 18 + 1), client);
        QCOMPARE(shot.height(), 3 + 18 + 1 + 100 + 3);
    }
};

int main(int argc, char **argv)
{
    const PrivateX x;
    if (!x.up())
        return 1;
    QApplication app(argc, argv);
    TestWindowManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_manager.moc"
