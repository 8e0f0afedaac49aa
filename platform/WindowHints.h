// What a window asks of the window manager beyond what Qt's flags can say.
#pragma once

#include <QObject>
#include <QString>

class QCoreApplication;
class QEvent;
class QWindow;

// Motif hints for a window that draws its own frame: no decoration at all,
// and of the window manager's functions only moving. Before the window is
// mapped; on platforms other than X11 it does nothing.
void AskMoveOnlyUndecorated(QWindow *window);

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
