// The program's entry: one running copy, its folder, the high scores, then
// the windows.
#pragma once

#include "GameState.h"

#include <QString>

class StartupHost {
public:
    virtual ~StartupHost() = default;
    virtual bool anotherCopyRunning() = 0;
    virtual QString programFolder() const = 0;
    virtual void showMainWindow() = 0;
};

namespace basAmida {
// False when another copy runs: the caller ends at once, having shown nothing.
bool Main(GameState &s, StartupHost &host);

// The install lays this file beside the program of a copy installed for the
// system; a build folder or a portable copy has none.
inline constexpr char SystemInstallMark[] = "system-install";

// Where the high scores are read from and where a new best is written.
// A portable copy keeps hakoron.ini beside the program. A system install keeps
// it in the player's data folder; while the player has none there, the file an
// administrator put beside the program is read, and the first write starts
// from a copy of it.
struct ProfileFiles {
    QString read;
    QString write;
};
ProfileFiles RecordFiles(const RunData &run);
} // namespace basAmida
