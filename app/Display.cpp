// SPDX-License-Identifier: MIT
#include "Display.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include <cstdio>
#include <cstring>

namespace {

// Gathers the environment and command line into one DisplaySettings value, then judges from that
// value whether to print a line and stop the start. SaidNoDisplay runs the two steps in turn:
// ReadDisplaySettings does the reading, NoDisplayLine the deciding. The file test for the Wayland
// socket is passed in as a function, so the decision itself touches neither environment nor disk.
// Variables are optionals because unset and set-but-empty lead to different answers.
std::optional<QByteArray> variable(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

// Stricter than a test of the optional: a variable set to nothing counts as not set here.
bool set(const std::optional<QByteArray> &value) { return value && !value->isEmpty(); }

// The folders Qt looks in for platform plugins, its own last.
QStringList platformFolders()
{
    QStringList folders;
    if (const QString path = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !path.isEmpty())
        folders << path;
    // Skipping empty parts matters when the variable is unset or has a stray separator: an empty
    // part would add "/platforms" at the root of the file system.
    for (const QString &path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return folders;
}

bool waylandPluginIn(const QStringList &folders)
{
    for (const QString &folder : folders)
        for (const char *name : {"/libqwayland-generic.so", "/libqwayland-egl.so"})
            if (QFileInfo::exists(folder + QLatin1String(name)))
                return true;
    return false;
}

bool waylandReachable(const DisplaySettings &s, const std::function<bool(const QString &)> &exists)
{
    // Checked before the sockets, since without the plugin no socket is of use to Qt.
    if (!s.waylandPlugin)
        return false;
    // Presence is enough, and the runtime folder is not looked at.
    if (s.waylandSocket)
        return true;
    // libwayland's own default; an empty name reaches nothing.
    const QString name = s.waylandDisplay ? QString::fromLocal8Bit(*s.waylandDisplay) : QStringLiteral("wayland-0");
    if (name.isEmpty())
        return false;
    if (QDir::isAbsolutePath(name))
        return exists(name);
    // With the name unset and a runtime folder of /run/user/1000, this asks for
    // /run/user/1000/wayland-0.
    return set(s.runtimeDir) && exists(QString::fromLocal8Bit(*s.runtimeDir) + QLatin1Char('/') + name);
}

} // namespace

DisplaySettings ReadDisplaySettings(int argc, char **argv)
{
    DisplaySettings s;
    s.qpaPlatform = variable("QT_QPA_PLATFORM");
    s.display = variable("DISPLAY");
    s.waylandDisplay = variable("WAYLAND_DISPLAY");
    s.waylandSocket = variable("WAYLAND_SOCKET");
    s.sessionType = variable("XDG_SESSION_TYPE");
    s.runtimeDir = variable("XDG_RUNTIME_DIR");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            s.platformArgument = true;
    // Looked for only where Wayland is a candidate.
    if (s.waylandDisplay || s.sessionType == QByteArray("wayland"))
        s.waylandPlugin = waylandPluginIn(platformFolders());
    return s;
}

QString NoDisplayLine(const DisplaySettings &s, const std::function<bool(const QString &)> &exists)
{
    if (set(s.qpaPlatform) || s.platformArgument || set(s.display))
        return {};
    // Presence decides here, not content: an empty WAYLAND_DISPLAY still makes Wayland the first
    // candidate, but waylandReachable then turns it down unless WAYLAND_SOCKET is there.
    const bool waylandFirst = s.waylandDisplay || s.sessionType == QByteArray("wayland");
    if (waylandFirst && waylandReachable(s, exists))
        return {};
    // Needs a named display: a session type of "wayland" alone gets the general line below.
    if (waylandFirst && set(s.waylandDisplay) && !s.waylandPlugin)
        return QStringLiteral("hakoron: WAYLAND_DISPLAY is set, but Qt's Wayland platform (the Debian package "
                              "qt6-wayland) is not installed; install it, or start the game with DISPLAY set for X11.");
    return QStringLiteral("hakoron: no display to open: start the game from a desktop session (X11 or Wayland), "
                          "or with DISPLAY or WAYLAND_DISPLAY set.");
}

bool SaidNoDisplay(int argc, char **argv)
{
    const QString line =
        NoDisplayLine(ReadDisplaySettings(argc, argv), [](const QString &path) { return QFileInfo::exists(path); });
    if (line.isEmpty())
        return false;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return true;
}
