// SPDX-License-Identifier: MIT
#include "WindowHints.h"

#include "X11.h"

#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {
// From the Motif window manager's hints: which fields count, one function, two decorations.
constexpr uint32_t FunctionsGiven = 1 << 0;
constexpr uint32_t DecorationsGiven = 1 << 1;
constexpr uint32_t FunctionMove = 1 << 2;
constexpr uint32_t DecorBorder = 1 << 1;
constexpr uint32_t DecorTitle = 1 << 3;

constexpr int FrameAnswerTries = 50;

void askMotif(QWindow *window, uint32_t decorations)
{
    xcb_connection_t *c = x11::connection();
    if (!c || !window)
        return;
    const xcb_atom_t hintsAtom = x11::atom(c, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE)
        return;
    // flags, functions, decorations, input mode, status
    const uint32_t hints[5] = {FunctionsGiven | DecorationsGiven, FunctionMove, decorations, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), hintsAtom, hintsAtom, 32, 5, hints);
    xcb_flush(c);
}

} // namespace

void askMoveOnlyUndecorated(QWindow *window) { askMotif(window, 0); }

void askTitleOnly(QWindow *window) { askMotif(window, DecorBorder | DecorTitle); }

bool windowManagerRunning()
{
    xcb_connection_t *c = x11::connection();
    return c && x11::windowManagerRunning(c);
}

std::optional<TitleAnswer> answerToTitleOnly(QWindow *window)
{
    xcb_connection_t *c = x11::connection();
    if (!c || !window)
        return TitleAnswer{};
    const auto actions = x11::property32(c, xcb_window_t(window->winId()), "_NET_WM_ALLOWED_ACTIONS");
    const std::optional<QMargins> frame = frameExtents(window);
    if (!actions || !frame)
        return std::nullopt; // not managed yet
    TitleAnswer answer{true, *frame};
    for (const char *name : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                             "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_FULLSCREEN"})
        if (std::find(actions->begin(), actions->end(), x11::atom(c, name)) != actions->end())
            answer.titleOnly = false;
    // A title bar is thicker than the sides.
    answer.titleOnly = answer.titleOnly && answer.frame.top() > answer.frame.left() + 4;
    return answer;
}

std::optional<QMargins> frameExtents(QWindow *window)
{
    xcb_connection_t *c = x11::connection();
    if (!c || !window)
        return std::nullopt;
    const auto e = x11::property32(c, xcb_window_t(window->winId()), "_NET_FRAME_EXTENTS");
    if (!e || e->size() < 4)
        return std::nullopt;
    // In the X server's pixels; the window's own are larger by the scale factor.
    const qreal scale = window->devicePixelRatio();
    const auto logical = [scale](uint32_t v) { return int(std::lround(v / scale)); };
    return QMargins(logical((*e)[0]), logical((*e)[2]), logical((*e)[1]), logical((*e)[3])); // left, right, top, bottom
}

std::optional<QMargins> frameToCome(QWindow *window)
{
    xcb_connection_t *c = x11::connection();
    if (!c || !window || !x11::windowManagerRunning(c))
        return std::nullopt;
    const auto id = xcb_window_t(window->winId());
    xcb_client_message_event_t request{};
    request.format = 32;
    request.type = x11::atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    x11::sendToRoot(c, id, x11::rootOf(c, id), request);
    xcb_flush(c);
    // Window managers answer within a round trip or two (openbox, mutter); one that does
    // not take the request (KWin) never does.
    for (int tries = 0; tries < FrameAnswerTries; ++tries) {
        if (const std::optional<QMargins> frame = frameExtents(window))
            return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}
