// SPDX-License-Identifier: MIT
// What a window asks of the window manager beyond what Qt's flags can say.
#pragma once

#include <QByteArray>
#include <QMargins>
#include <QObject>
#include <QString>

#include <optional>

class QCoreApplication;
class QEvent;
class QWidget;
class QWindow;

// Motif hints for a window that draws its own frame: no decoration at all,
// and of the window manager's functions only moving. Before the window is
// mapped, or after to drop a frame; on platforms other than X11 it does nothing.
void AskMoveOnlyUndecorated(QWindow *window);
// Motif hints for a title bar of the window manager's with nothing in it but
// the title: border and title, and only the function of moving.
void AskTitleOnly(QWindow *window);

// A window manager runs on the X display (none elsewhere).
bool WindowManagerRunning();
// What the window manager made of a window that asked for a title only: whether
// it gave it a title bar and no way to close, minimise, maximise or fullscreen it,
// read from what it allows and the frame it draws, and that frame's width on each side.
struct TitleAnswer {
    bool titleOnly = false;
    QMargins frame;
};
// nullopt while the window manager has not managed the window yet; no title on
// platforms other than X11.
std::optional<TitleAnswer> AnswerToTitleOnly(QWindow *window);

// What a launcher hands the program it starts, so that the compositor or window
// manager lets it take the focus: XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11.
struct LaunchToken {
    QByteArray activation;
    QByteArray startupId;
};

// Brings the running game to the front for a later start: the main window
// back from minimised, then it or its open dialog raised and activated with
// the later start's token, and the launcher's busy feedback ended.
void BringToFront(QWidget *window, const LaunchToken &token);

// A Wayland compositor may maximise or fullscreen any window (weston does
// from its own keys, and the title bar Qt draws there always has a maximise
// button). Once that state is acknowledged, a frame at any other size is a
// protocol error that ends the program. So a fixed window takes the size the
// compositor sets in those states, drawn at its own size inside it, and keeps
// its own size otherwise.
class FixedWindowStates : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// FixedWindowStates for every window of the application, on Wayland only.
void FollowCompositorSizes(QCoreApplication &app);

// The windowing system a Qt platform plugin stands for, as a player knows it:
// "X11" for xcb, "Wayland" for either Wayland plugin, any other by its own name.
QString WindowingSystemName(const QString &platform);
