// SPDX-License-Identifier: MIT
#include "DataFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// Settles on one path by falling back step by step: the data variable if it starts with "/", else
// a home from HOME or the password database with a subfolder appended. An empty string travels
// through the helpers as the sign for no usable home. Nothing here creates the folder or checks
// that it exists.
bool absolute(const QString &path) { return path.startsWith(QLatin1Char('/')); }

QString fromPasswordDatabase()
{
    // sysconf gives -1 when it knows no limit, hence the fallback size.
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, so the text is copied out before buffer goes.
    return QFile::decodeName(found->pw_dir);
}

QString variable(const char *name) { return QFile::decodeName(qgetenv(name)); }

// "" when there is none.
QString homeFrom(const QString &home, const std::function<QString()> &passwordHome)
{
    const QString h = absolute(home) ? home : passwordHome();
    return absolute(h) ? h : QString();
}

QString under(const QString &home, const char *folder)
{
    // Without the empty test, no home would turn into "/.local/share".
    return home.isEmpty() ? QString() : QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(folder));
}

} // namespace

QString dataFolderFrom(const QString &xdgDataHome, const QString &home, const std::function<QString()> &passwordHome)
{
    if (absolute(xdgDataHome))
        return QDir::cleanPath(xdgDataHome);
    return under(homeFrom(home, passwordHome), ".local/share");
}

QString playerDataFolder()
{
    // Qt's test mode keeps tests out of the player's real folder; so does this.
    if (QStandardPaths::isTestModeEnabled())
        return under(homeFrom(variable("HOME"), fromPasswordDatabase), ".qttest/share");
    return dataFolderFrom(variable("XDG_DATA_HOME"), variable("HOME"), fromPasswordDatabase);
}
