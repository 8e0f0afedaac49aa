// SPDX-License-Identifier: MIT
// What a window asks of the window manager beyond what Qt's flags can say.
#pragma once

#include <QMargins>

#include <optional>

class QWindow;

// Motif hints for a window that draws its own frame: no decoration at all,
// and of the window manager's functions only moving. Before the window is
// mapped, or after to drop a frame; on platforms other than X11 it does nothing.
void askMoveOnlyUndecorated(QWindow *window);
// Motif hints for a title bar of the window manager's with nothing in it but
// the title: border and title, and only the function of moving.
void askTitleOnly(QWindow *window);

// A window manager runs on the X display (none elsewhere).
bool windowManagerRunning();
// What the window manager made of a window that asked for a title only: whether
// it gave it a title bar and no way to close, minimise, maximise or fullscreen it,
// read from what it allows and the frame it draws, and that frame's width on each side.
struct TitleAnswer {
    bool titleOnly = false;
    QMargins frame;
};
// nullopt while the window manager has not managed the window yet; no title on
// platforms other than X11.
std::optional<TitleAnswer> answerToTitleOnly(QWindow *window);

// The frame the window manager has put around a window, once it has managed it.
std::optional<QMargins> frameExtents(QWindow *window);
// The frame the window manager will put around a window not yet mapped, as it
// estimates it when asked (_NET_REQUEST_FRAME_EXTENTS); nullopt without a window
// manager, where it does not answer in time, and on platforms other than X11.
std::optional<QMargins> frameToCome(QWindow *window);
