// SPDX-License-Identifier: MIT
#include "Main.h"

#include "ProfileStore.h"

namespace basAmida {

bool Main(GameState &s, Records &records, StartupHost &host)
{
    if (host.anotherCopyRunning())
        return false;
    const Install install = installOf(host.programFolder());
    s.Run.MenuShown = False;
    records.files = install.scores;
    basKBN_API::removeStaleTemporaries(records.files.write);
    records.loaded = loadHighScores(records.table, records.files.read);
    // The level menu is made afresh at each opening, so nothing loads here.
    host.showMainWindow(install);
    return true;
}

} // namespace basAmida
