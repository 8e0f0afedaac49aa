// SPDX-License-Identifier: MIT
// Fixed windows under a Wayland compositor.
#pragma once

#include <QObject>

class QCoreApplication;

// A Wayland compositor may maximise or fullscreen any window (weston does
// from its own keys, and the title bar Qt draws there always has a maximise
// button). Once that state is acknowledged, a frame at any other size is a
// protocol error that ends the program. So a fixed window takes the size the
// compositor sets in those states, drawn at its own size inside it, and keeps
// its own size otherwise.
//
// It does so only once its first frame is on the screen: a compositor that
// tiles (sway) floats a window at its own size only when its minimum and
// maximum sizes are equal as it appears. And only where Qt draws the title
// bar (mutter, weston): a compositor that draws its own (KWin, sway) offers
// no maximise for a window of a fixed size, and KWin's title bar loses its
// close button when a maximise button is added to it later.
class FixedWindowStates : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void painted(QWidget *window);
    // Learnt from the first window with a title bar: whether the compositor draws it.
    bool compositorDecorates_ = false;
};

// FixedWindowStates for every window of the application, on Wayland only.
void followCompositorSizes(QCoreApplication &app);
