// SPDX-License-Identifier: MIT
#include "Windowing.h"

#include <QGuiApplication>

namespace {
bool wayland(const QString &platform) { return platform.startsWith(u"wayland"); }
} // namespace

bool isWayland() { return wayland(QGuiApplication::platformName()); }

bool isX11() { return QGuiApplication::platformName() == u"xcb"; }

QString windowingSystemName(const QString &platform)
{
    if (platform == u"xcb")
        return QStringLiteral("X11");
    if (wayland(platform))
        return QStringLiteral("Wayland");
    return platform;
}
