// SPDX-License-Identifier: MIT
#include "WindowHints.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {
// From the Motif window manager's hints: which fields count, one function, two decorations.
constexpr uint32_t FunctionsGiven = 1 << 0;
constexpr uint32_t DecorationsGiven = 1 << 1;
constexpr uint32_t FunctionMove = 1 << 2;
constexpr uint32_t DecorBorder = 1 << 1;
constexpr uint32_t DecorTitle = 1 << 3;

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The X connection, when the game runs on X11. The offscreen platform answers
// to the X11 interface too, without a connection.
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != u"xcb")
        return nullptr;
    return x11->connection();
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr),
                                                   &std::free);
    return geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A property of 32-bit values; nullopt when the window has none.
std::optional<std::vector<uint32_t>> property32(xcb_connection_t *c, xcb_window_t window, const char *name)
{
    const xcb_atom_t a = atom(c, name);
    if (a == XCB_ATOM_NONE)
        return std::nullopt;
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, false, window, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr),
        &std::free);
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return std::nullopt;
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

void askMotif(QWindow *window, uint32_t decorations)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !window)
        return;
    const xcb_atom_t hintsAtom = atom(c, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE)
        return;
    // flags, functions, decorations, input mode, status
    const uint32_t hints[5] = {FunctionsGiven | DecorationsGiven, FunctionMove, decorations, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), hintsAtom, hintsAtom, 32, 5, hints);
    xcb_flush(c);
}

} // namespace

void AskMoveOnlyUndecorated(QWindow *window) { askMotif(window, 0); }

void AskTitleOnly(QWindow *window) { askMotif(window, DecorBorder | DecorTitle); }

bool WindowManagerRunning()
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto check = property32(c, screen->root, "_NET_SUPPORTING_WM_CHECK");
    return check && !check->empty() && (*check)[0] != XCB_WINDOW_NONE;
}

std::optional<TitleAnswer> AnswerToTitleOnly(QWindow *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !window)
        return TitleAnswer{};
    const auto id = xcb_window_t(window->winId());
    const auto actions = property32(c, id, "_NET_WM_ALLOWED_ACTIONS");
    const auto extents = property32(c, id, "_NET_FRAME_EXTENTS");
    if (!actions || !extents || extents->size() < 4)
        return std::nullopt; // not managed yet
    // left, right, top, bottom
    const auto &e = *extents;
    TitleAnswer answer{true, QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]))};
    for (const char *name : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                             "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_FULLSCREEN"})
        if (std::find(actions->begin(), actions->end(), atom(c, name)) != actions->end())
            answer.titleOnly = false;
    // A title bar is thicker than the sides.
    answer.titleOnly = answer.titleOnly && answer.frame.top() > answer.frame.left() + 4;
    return answer;
}

namespace {

// A message to the root window, as the window manager and launchers take them.
void sendToRoot(xcb_connection_t *c, xcb_window_t from, xcb_window_t root, xcb_client_message_event_t message,
                uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT)
{
    message.response_type = XCB_CLIENT_MESSAGE;
    message.window = from;
    xcb_send_event(c, false, root, mask, reinterpret_cast<const char *>(&message));
}

// The launcher's id names the moment of the click that started it, after "_TIME".
uint32_t launchTime(const QByteArray &id)
{
    const qsizetype at = id.lastIndexOf("_TIME");
    return at < 0 ? 0 : id.mid(at + 5).toUInt();
}

// Startup notification's "remove": the launcher stops its busy feedback.
void endLaunchFeedback(xcb_connection_t *c, xcb_window_t from, xcb_window_t root, const QByteArray &id)
{
    QByteArray value;
    for (const char ch : id) {
        if (ch == ' ' || ch == '"' || ch == '\\')
            value += '\\';
        value += ch;
    }
    const QByteArray text = "remove: ID=" + value + '\0';
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t message{};
        message.format = 8;
        message.type = at == 0 ? begin : more;
        std::memcpy(message.data.data8, text.constData() + at, size_t(std::min<qsizetype>(20, text.size() - at)));
        sendToRoot(c, from, root, message, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
}

} // namespace

void BringToFront(QWidget *window, const LaunchToken &token)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    QWidget *target = QApplication::activeModalWidget();
    if (!target)
        target = window;
    // Some window managers (KWin) keep a dialog minimised when its owner comes back.
    if (target->isMinimized())
        target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
    target->raise();
    xcb_connection_t *c = x11Connection();
    if (!c) {
        // Qt's Wayland platform hands the compositor this token with the request.
        if (!token.activation.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", token.activation);
        target->activateWindow();
        return;
    }
    const auto id = xcb_window_t(target->winId());
    const xcb_window_t root = rootOf(c, id);
    if (WindowManagerRunning()) {
        // Qt would give the time of the game's own last event, which a window manager that
        // keeps focus from stealers takes as older than the player's last click elsewhere.
        xcb_client_message_event_t activate{};
        activate.format = 32;
        activate.type = atom(c, "_NET_ACTIVE_WINDOW");
        activate.data.data32[0] = 1; // from an application
        activate.data.data32[1] = launchTime(token.startupId);
        sendToRoot(c, id, root, activate);
    } else {
        target->activateWindow();
    }
    if (!token.startupId.isEmpty())
        endLaunchFeedback(c, id, root, token.startupId);
    xcb_flush(c);
}

namespace {

constexpr Qt::WindowStates Sized = Qt::WindowMaximized | Qt::WindowFullScreen;
constexpr char OwnSize[] = "hakoronOwnSize";

// A fixed window, once shown, takes whatever size the compositor sets, so no frame it
// draws can be the wrong one; its content keeps its own size at the top left.
void takeAnySize(QWidget *widget)
{
    if (widget->minimumSize() != widget->maximumSize())
        return;
    widget->setProperty(OwnSize, widget->size());
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Outside a maximised or fullscreen state it goes back to its own size, so a drag leaves it fixed.
void followCompositor(QWidget *widget, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        // Once its own show has run: a message box fixes its size again there.
        QMetaObject::invokeMethod(widget, [widget] { takeAnySize(widget); }, Qt::QueuedConnection);
        return;
    }
    if (event->type() != QEvent::Resize && event->type() != QEvent::WindowStateChange)
        return;
    const QSize own = widget->property(OwnSize).toSize();
    if (!own.isValid() || widget->size() == own || (widget->windowState() & Sized))
        return;
    QMetaObject::invokeMethod(
        widget,
        [widget, own] {
            if (!(widget->windowState() & Sized))
                widget->resize(own);
        },
        Qt::QueuedConnection);
}

} // namespace

bool FixedWindowStates::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
        followCompositor(widget, event);
    return false;
}

void FollowCompositorSizes(QCoreApplication &app)
{
    if (QGuiApplication::platformName() == u"wayland")
        app.installEventFilter(new FixedWindowStates(&app));
}

QString WindowingSystemName(const QString &platform)
{
    if (platform == u"xcb")
        return QStringLiteral("X11");
    if (platform.startsWith(u"wayland"))
        return QStringLiteral("Wayland");
    return platform;
}
