// SPDX-License-Identifier: MIT
// Whether the window system Qt is about to pick has a display to open. Where
// none has, or the display named cannot be opened, Qt aborts with advice to
// reinstall the program and a core dump; the game says in a line what is
// missing or why the display would not open instead, before Qt starts.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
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
DisplaySettings readDisplaySettings(int argc, char **argv);

// Tries to open a display: empty where it opens, else why not in a few words
// ("no socket /tmp/.X11-unix/X9", "refused", "not authorised: ...").
struct DisplayProbes {
    std::function<QString(const QByteArray &display)> x11; // a DISPLAY value
    std::function<QString(const QString &socket)> wayland; // a Wayland socket's path
};

// Qt 6.4 takes QT_QPA_PLATFORM (or -platform) when set, trying each platform
// of a list in turn. Otherwise it tries Wayland first where WAYLAND_DISPLAY is
// set or XDG_SESSION_TYPE is "wayland", then X11. Wayland needs its plugin and
// a socket (WAYLAND_SOCKET, or WAYLAND_DISPLAY, by default "wayland-0", in
// XDG_RUNTIME_DIR unless it is a path); X11 needs DISPLAY, and a server there
// that lets us in. Empty: a display opens, or Qt decides (another platform,
// -platform); else the line to print.
QString noDisplayLine(const DisplaySettings &settings, const DisplayProbes &probes);

// An X connection opened to look, kept until Qt has its own: a server that
// resets when its last client goes (Xvfb without -noreset) must not reset
// between our look and Qt's connection.
class DisplayHold {
public:
    virtual ~DisplayHold() = default;
};

// Prints that line on stderr and returns true where there is no display to
// open; otherwise hold keeps what was opened to look, until Qt runs.
bool saidNoDisplay(int argc, char **argv, std::unique_ptr<DisplayHold> &hold);
