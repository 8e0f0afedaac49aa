// SPDX-License-Identifier: MIT
#include "Windowing.h"

#include <QGuiApplication>

// Tells windowing systems apart by the name of Qt's platform plugin; the prefix test accepts
// "wayland" and "wayland-egl" alike, while "xcb" is compared whole.
bool isWaylandPlugin(QStringView platform) { return platform.startsWith(u"wayland"); }

bool isWayland() { return isWaylandPlugin(QGuiApplication::platformName()); }

bool isX11() { return QGuiApplication::platformName() == u"xcb"; }

QString windowingSystemName(const QString &platform)
{
    if (platform == u"xcb")
        return QStringLiteral("X11");
    if (isWaylandPlugin(platform))
        return QStringLiteral("Wayland");
    return platform;
}
