// SPDX-License-Identifier: MIT
// Where a player's own files go, by the XDG rules: $XDG_DATA_HOME, else ~/.local/share. A
// relative value is ignored, as the rules say; a home that $HOME does not give as an absolute
// path is the one in the password database.
#pragma once

#include <QString>

#include <functional>

// The folder, or "" when there is no home at all.
QString playerDataFolder();
// The same from the values given ("" for a variable that is not set) and the password database.
QString dataFolderFrom(const QString &xdgDataHome, const QString &home, const std::function<QString()> &passwordHome);
