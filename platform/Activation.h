// SPDX-License-Identifier: MIT
// Asking the desktop to give one of the game's windows the focus.
#pragma once

#include <QByteArray>

class QWidget;

// Asks for the window to be activated. Qt 6.4's Wayland plugin asks the compositor on
// behalf of the window that has the focus, and a dialog closed a moment ago may still be
// that window, with no surface left: the request would crash the game. Then nothing is
// asked, and the compositor hands the focus on itself.
void activate(QWidget *window);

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
