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
    s.AppDir = QDir::fromNativeSeparators(host.programFolder());
    if (!s.AppDir.endsWith(QLatin1Char('/')))
        s.AppDir += QLatin1Char('/');
    s.LaneWidth = 40;
    s.StepSize = 5;
    s.MenuShown = False;
    s.DiceQuota = {30, 50, 100};
    basKBN_API::removeStaleTemporaries(ProfilePath(s));
    LoadHighScores(s.HighScores, ProfilePath(s));
    // The level menu is made afresh at each opening, so nothing loads here.
    host.showMainWindow();
    return true;
}

QString ProfilePath(const GameState &s)
{
    const QString name = QStringLiteral("hakoron.ini");
    // A portable copy, a build folder or one brought over from Windows keeps
    // its records beside the program; a system install cannot write there.
    const QFileInfo folder(s.AppDir);
    if (folder.isDir() && folder.isWritable())
        return s.AppDir + name;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + name;
}

} // namespace basAmida
