#include "Main.h"

#include "HighScores.h"

#include <QDir>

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
    LoadHighScores(s, ProfilePath(s));
    // The level menu is made afresh at each opening, so nothing loads here.
    host.showMainWindow();
    return true;
}

QString ProfilePath(const GameState &s) { return s.AppDir + QStringLiteral("hakoron.ini"); }

} // namespace basAmida
