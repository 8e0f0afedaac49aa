// SPDX-License-Identifier: MIT
// Whether the window system Qt is about to pick has a display to open. Where
// none has, Qt aborts with advice to reinstall the program; the game says in a
// line what is missing instead, before Qt starts.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// What Qt 6.4 decides its platform by, read before it reads it.
struct DisplaySettings {
    std::optional<QByteArray> qpaPlatform;    // QT_QPA_PLATFORM
    std::optional<QByteArray> display;        // DISPLAY
    std::optional<QByteArray> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<QByteArray> waylandSocket;  // WAYLAND_SOCKET
    std::optional<QByteArray> sessionType;    // XDG_SESSION_TYPE
    std::optional<QByteArray> runtimeDir;     // XDG_RUNTIME_DIR
    bool platformArgument = false;            // -platform on the command line
    bool waylandPlugin = false;               // Qt's Wayland platform is installed
};

// The environment and the command line of this run, and where Qt's platform plugins are.
DisplaySettings ReadDisplaySettings(int argc, char **argv);

// Qt 6.4 takes QT_QPA_PLATFORM (or -platform) when set and then answers for
// itself. Otherwise it tries Wayland first where WAYLAND_DISPLAY is set or
// XDG_SESSION_TYPE is "wayland", then X11. Wayland needs its plugin and a
// socket (WAYLAND_SOCKET, or WAYLAND_DISPLAY, by default "wayland-0", in
// XDG_RUNTIME_DIR unless it is a path); X11 needs DISPLAY. Empty: a display
// may be there, or Qt decides; else the line to print.
QString NoDisplayLine(const DisplaySettings &settings, const std::function<bool(const QString &)> &exists);

// Prints that line on stderr and returns true where there is no display to open.
bool SaidNoDisplay(int argc, char **argv);
