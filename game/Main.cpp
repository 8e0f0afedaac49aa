#include "Main.h"

#include "HighScores.h"
#include "ProfileStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace basAmida {

bool Main(GameState &s, StartupHost &host)
{
    if (host.anotherCopyRunning())
        return false;
    s.Run.AppDir = QDir::fromNativeSeparators(host.programFolder());
    if (!s.Run.AppDir.endsWith(QLatin1Char('/')))
        s.Run.AppDir += QLatin1Char('/');
    s.Run.MenuShown = False;
    const ProfileFiles files = RecordFiles(s.Run);
    basKBN_API::removeStaleTemporaries(files.write);
    LoadHighScores(s.Run.HighScores, files.read);
    // The level menu is made afresh at each opening, so nothing loads here.
    host.showMainWindow();
    return true;
}

ProfileFiles RecordFiles(const RunData &run)
{
    const QString name = QStringLiteral("hakoron.ini");
    const QString beside = run.AppDir + name;
    if (!QFileInfo::exists(run.AppDir + QLatin1String(SystemInstallMark)))
        return {beside, beside};
    // Not AppDataLocation: that would put the organisation's name in the path.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) // nowhere to write: the record stays in memory
        return {beside, QString()};
    const QString own = data + QStringLiteral("/hakoron/") + name;
    return {QFileInfo::exists(own) ? own : beside, own};
}

} // namespace basAmida
