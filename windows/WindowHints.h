// What a window asks of the window manager beyond what Qt's flags can say.
#pragma once

class QWindow;

// Motif hints for a window that draws its own frame: no decoration at all,
// and of the window manager's functions only moving. Before the window is
// mapped; on platforms other than X11 it does nothing.
void AskMoveOnlyUndecorated(QWindow *window);
