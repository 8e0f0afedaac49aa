// SPDX-License-Identifier: MIT
// The few X11 calls the platform layer makes itself, on Qt's own connection.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace x11 {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Qt's X connection when the game runs on X11; nullptr elsewhere (the offscreen
// platform answers to the X11 interface too, without a connection).
xcb_connection_t *connection();
xcb_atom_t atom(xcb_connection_t *c, const char *name);
xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window);
// A property of 32-bit values, read whole; nullopt when the window has none.
std::optional<std::vector<uint32_t>> property32(xcb_connection_t *c, xcb_window_t window, const char *name);
// A client message to the root window, as window managers and launchers take them.
void sendToRoot(xcb_connection_t *c, xcb_window_t from, xcb_window_t root, xcb_client_message_event_t message,
                uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
// A window manager has taken over the display.
bool windowManagerRunning(xcb_connection_t *c);

} // namespace x11
