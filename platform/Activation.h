// SPDX-License-Identifier: MIT
// Asking the desktop to give one of the game's windows the focus.
#pragma once

class QWidget;

// Asks for the window to be activated. Qt 6.4's Wayland plugin asks the compositor on
// behalf of the window that has the focus, and a dialog closed a moment ago may still be
// that window, with no surface left: the request would crash the game. Then nothing is
// asked, and the compositor hands the focus on itself.
void activate(QWidget *window);
