// SPDX-License-Identifier: MIT
// Which windowing system the game runs on, once the application exists.
#pragma once

#include <QString>

// Either of Qt's Wayland plugins.
bool isWayland();
// The name of a Qt platform plugin (wayland, wayland-egl ...) is one of Qt's Wayland plugins.
bool isWaylandPlugin(QStringView platform);
// Qt's xcb plugin: an X server, with or without a window manager.
bool isX11();

// The windowing system a Qt platform plugin stands for, as a player knows it:
// "X11" for xcb, "Wayland" for either Wayland plugin, any other by its own name.
QString windowingSystemName(const QString &platform);
