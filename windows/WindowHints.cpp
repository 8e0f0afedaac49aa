#include "WindowHints.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
// From the Motif window manager's hints: which fields count, and one function.
constexpr uint32_t FunctionsGiven = 1 << 0;
constexpr uint32_t DecorationsGiven = 1 << 1;
constexpr uint32_t FunctionMove = 1 << 2;
} // namespace

void AskMoveOnlyUndecorated(QWindow *window)
{
    // The offscreen platform answers to the X11 interface too, without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || !window || QGuiApplication::platformName() != u"xcb")
        return;
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, sizeof name - 1, name), nullptr), &std::free);
    if (!atom)
        return;
    // flags, functions, decorations (none), input mode, status
    const uint32_t hints[5] = {FunctionsGiven | DecorationsGiven, FunctionMove, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom->atom, atom->atom, 32, 5, hints);
    xcb_flush(c);
}
