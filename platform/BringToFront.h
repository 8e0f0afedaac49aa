// SPDX-License-Identifier: MIT
// A later start handing over to the running game: the game brought to the front.
#pragma once

#include <QByteArray>

class QWidget;

// What a launcher hands the program it starts, so that the compositor or window
// manager lets it take the focus: XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11.
struct LaunchToken {
    QByteArray activation;
    QByteArray startupId;
};

// Brings the running game to the front for a later start: the main window
// back from minimised, then it or its open dialog raised and activated with
// the later start's token, and the launcher's busy feedback ended.
void bringToFront(QWidget *window, const LaunchToken &token);
