// SPDX-License-Identifier: MIT
#include "BringToFront.h"

#include "Modal.h"
#include "X11.h"

#include <QDialog>

#include <algorithm>
#include <cstring>

namespace {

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
    const xcb_atom_t begin = x11::atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = x11::atom(c, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t message{};
        message.format = 8;
        message.type = at == 0 ? begin : more;
        std::memcpy(message.data.data8, text.constData() + at, size_t(std::min<qsizetype>(20, text.size() - at)));
        x11::sendToRoot(c, from, root, message, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
}

} // namespace

void bringToFront(QWidget *window, const LaunchToken &token)
{
    xcb_connection_t *c = x11::connection();
    if (!c) {
        // Qt's Wayland platform hands the compositor this token with the request.
        if (!token.activation.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", token.activation);
        bringGameBack(window);
        return;
    }
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    QWidget *target = topModal();
    if (!target)
        target = window;
    // Some window managers (KWin) keep a dialog minimised when its owner comes back.
    if (target->isMinimized())
        target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
    target->raise();
    const auto id = xcb_window_t(target->winId());
    const xcb_window_t root = x11::rootOf(c, id);
    if (x11::windowManagerRunning(c)) {
        // Qt would give the time of the game's own last event, which a window manager that
        // keeps focus from stealers takes as older than the player's last click elsewhere.
        xcb_client_message_event_t request{};
        request.format = 32;
        request.type = x11::atom(c, "_NET_ACTIVE_WINDOW");
        request.data.data32[0] = 1; // from an application
        request.data.data32[1] = launchTime(token.startupId);
        x11::sendToRoot(c, id, root, request);
    } else {
        target->activateWindow();
    }
    if (!token.startupId.isEmpty())
        endLaunchFeedback(c, id, root, token.startupId);
    xcb_flush(c);
}
