// SPDX-License-Identifier: MIT
#include "WindowHints.h"

#include "X11.h"

#include <QWindow>

#include <algorithm>

namespace {
// From the Motif window manager's hints: which fields count, one function, two decorations.
constexpr uint32_t FunctionsGiven = 1 << 0;
constexpr uint32_t DecorationsGiven = 1 << 1;
constexpr uint32_t FunctionMove = 1 << 2;
constexpr uint32_t DecorBorder = 1 << 1;
constexpr uint32_t DecorTitle = 1 << 3;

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

void AskMoveOnlyUndecorated(QWindow *window) { askMotif(window, 0); }

void AskTitleOnly(QWindow *window) { askMotif(window, DecorBorder | DecorTitle); }

bool WindowManagerRunning()
{
    xcb_connection_t *c = x11::connection();
    return c && x11::windowManagerRunning(c);
}

std::optional<TitleAnswer> AnswerToTitleOnly(QWindow *window)
{
    xcb_connection_t *c = x11::connection();
    if (!c || !window)
        return TitleAnswer{};
    const auto id = xcb_window_t(window->winId());
    const auto actions = x11::property32(c, id, "_NET_WM_ALLOWED_ACTIONS");
    const auto extents = x11::property32(c, id, "_NET_FRAME_EXTENTS");
    if (!actions || !extents || extents->size() < 4)
        return std::nullopt; // not managed yet
    // left, right, top, bottom
    const auto &e = *extents;
    TitleAnswer answer{true, QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]))};
    for (const char *name : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                             "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_FULLSCREEN"})
        if (std::find(actions->begin(), actions->end(), x11::atom(c, name)) != actions->end())
            answer.titleOnly = false;
    // A title bar is thicker than the sides.
    answer.titleOnly = answer.titleOnly && answer.frame.top() > answer.frame.left() + 4;
    return answer;
}

