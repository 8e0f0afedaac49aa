// SPDX-License-Identifier: MIT
#include "Main.h"

#include "DataFolder.h"
#include "HighScores.h"
#include "ProfileStore.h"

#include <QDir>
#include <QFileInfo>

namespace basAmida {

// Lets one copy start, fixes its folders, loads the high scores and only then shows the main
// window. AppDir comes first, since DataFolder and RecordFiles both build paths from it. Both ask
// SystemDataFolder whether the mark file exists, so the waves and the record agree on the kind of
// install.
bool Main(GameState &s, StartupHost &host)
{
    if (host.anotherCopyRunning())
        return false;
    s.Run.AppDir = QDir::fromNativeSeparators(host.programFolder());
    if (!s.Run.AppDir.endsWith(QLatin1Char('/')))
        s.Run.AppDir += QLatin1Char('/');
    s.Run.DataDir = DataFolder(s.Run.AppDir);
    s.Run.MenuShown = False;
    const ProfileFiles files = RecordFiles(s.Run);
    basKBN_API::removeStaleTemporaries(files.write);
    s.Run.Loaded = LoadHighScores(s.Run.HighScores, files.read);
    // The level menu is made afresh at each opening, so nothing loads here.
    host.showMainWindow();
    return true;
}

QString SystemDataFolder(const QString &appDir)
{
    // cleanPath drops a trailing slash, so one is added back for names to be appended directly.
    const QString data = QDir::cleanPath(appDir + QLatin1String(HAKORON_DATA_FROM_PROGRAM)) + QLatin1Char('/');
    return QFileInfo::exists(data + QLatin1String(SystemInstallMark)) ? data : QString();
}

QString DataFolder(const QString &appDir)
{
    const QString data = SystemDataFolder(appDir);
    return data.isEmpty() ? appDir : data;
}

ProfileFiles RecordFiles(const RunData &run)
{
    const QString name = QStringLiteral("hakoron.ini");
    const QString beside = run.AppDir + name;
    if (SystemDataFolder(run.AppDir).isEmpty())
        return {beside, beside};
    const QString seed = QDir::cleanPath(run.AppDir + QLatin1String(HAKORON_SEED_FROM_PROGRAM));
    const QString data = PlayerDataFolder();
    if (data.isEmpty()) // nowhere to write: the record stays in memory
        return {seed, QString()};
    const QString own = data + QStringLiteral("/hakoron/") + name;
    // Until the player's own file exists the seed is read, but the write path is already the own
    // one, never the seed.
    return {QFileInfo::exists(own) ? own : seed, own};
}

} // namespace basAmida
