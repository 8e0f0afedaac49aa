// SPDX-License-Identifier: MIT
// The game's modal windows: the level menu, the result window, the About window and
// every message box.
#pragma once

class QDialog;
class QWidget;

// Runs the dialog modal and returns its result, as QDialog::exec() does, but modal by
// the game's own hand: Qt drops the close request and every click of a window that a
// Qt-modal dialog blocks, so the close box could not quit and no click could bring back
// a dialog the desktop had hidden (a Wayland compositor never says it did).
//
// Meanwhile the game's other windows take no input; a press on one of them, or the
// desktop activating one, brings the dialog back and in front. The dialogs go down when
// the window they belong to is minimised and come back with it.
int execModal(QDialog &dialog);

// The modal dialog on top, or nullptr.
QDialog *topModal();

// The top window a dialog belongs to, through any dialogs between; nullptr for a window of its own.
QWidget *ownerWindow(const QWidget *dialog);

// Brings a window the desktop may have minimised or hidden back and in front. One the
// desktop does not then give the focus is shown anew.
void bringBack(QWidget *window);
// Brings the game back for a later start: the main window, its open dialogs over it,
// and the focus to the one on top.
void bringGameBack(QWidget *main);
