// SPDX-License-Identifier: MIT
#include "X11.h"

#include <QGuiApplication>

#include <cstring>

namespace x11 {

// Also nullptr before the application object exists. The connection belongs to Qt, so callers must
// not close it.
xcb_connection_t *connection()
{
    auto *native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!native || QGuiApplication::platformName() != u"xcb")
        return nullptr;
    return native->connection();
}

// Waits for the server's reply. The false argument creates a name not yet known, so XCB_ATOM_NONE
// means the request failed, not that the name is new.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr),
                                                   &std::free);
    return geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
}

std::optional<std::vector<uint32_t>> property32(xcb_connection_t *c, xcb_window_t window, const char *name)
{
    const xcb_atom_t a = atom(c, name);
    if (a == XCB_ATOM_NONE)
        return std::nullopt;
    std::vector<uint32_t> values;
    // Window managers list a dozen actions or more: read on until nothing is left.
    constexpr uint32_t Chunk = 64;
    // Offset and Chunk count 32-bit units, not bytes. With 70 values the first read takes 64 and
    // leaves 24 bytes, and the second starts at 64 and takes the last 6.
    for (uint32_t offset = 0;; offset += Chunk) {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, false, window, a, XCB_GET_PROPERTY_TYPE_ANY, offset, Chunk),
                                   nullptr),
            &std::free);
        // A failure on the first read means no usable property; on a later one, say when the
        // property was deleted between reads, the values gathered so far are returned.
        if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
            return offset == 0 ? std::nullopt : std::optional(values);
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        values.insert(values.end(), data, data + xcb_get_property_value_length(reply.get()) / 4);
        // A property that exists with no values ends here as an empty vector, not nullopt, so
        // callers check the size before indexing.
        if (reply->bytes_after == 0)
            return values;
    }
}

// Fills in its own copy of the message; format, type and data are the caller's to set. The event
// is only queued, so the caller flushes, as frameToCome does.
void sendToRoot(xcb_connection_t *c, xcb_window_t from, xcb_window_t root, xcb_client_message_event_t message,
                uint32_t mask)
{
    message.response_type = XCB_CLIENT_MESSAGE;
    message.window = from;
    xcb_send_event(c, false, root, mask, reinterpret_cast<const char *>(&message));
}

bool windowManagerRunning(xcb_connection_t *c)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto check = property32(c, screen->root, "_NET_SUPPORTING_WM_CHECK");
    return check && !check->empty() && (*check)[0] != XCB_WINDOW_NONE;
}

} // namespace x11
