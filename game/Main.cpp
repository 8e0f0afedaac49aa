#include "Main.h"

#include "DataFolder.h"
#include "HighScores.h"
#include "ProfileStore.h"

#include <QDir>
#include <QFileInfo>

namespace basAmida {

bool Main(GameState &s, StartupHost &host)
{
    if (host.anotherCopyRunning())
        return false;
    s.Run.AppDir = QDir::fromNativeSeparators(host.programFolder());
    if (!s.Run.AppDir.endsWith(QLatin1Char('/')))
        s.Run.AppDir += QLatin1Char('/');
    s.Run.MenuShown = False;
    const ProfileFiles files = RecordFiles(s);
    basKBN_API::removeStaleTemporaries(files.write);
    LoadHighScores(s.Run.HighScores, files.read);
    // The level menu is made afresh at each opening, so nothing loads here.
    host.showMainWindow();
    return true;
}

ProfileFiles RecordFiles(const GameState &s)
{
    const QString name = QStringLiteral("hakoron.ini");
    const QString beside = s.Run.AppDir + name;
    if (!QFileInfo::exists(s.Run.AppDir + QLatin1String(SystemInstallMark)))
        return {beside, beside};
    const QString data = PlayerDataFolder();
    if (data.isEmpty()) // nowhere to write: the record stays in memory
        return {beside, QString()};
    const QString own = data + QStringLiteral("/hakoron/") + name;
    return {QFileInfo::exists(own) ? own : beside, own};
}

} // namespace basAmida
