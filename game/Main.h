// SPDX-License-Identifier: MIT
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

// A copy installed for the system keeps its data in a folder of its own, with
// this file in it, and the administrator's seed file under etc/; both lie at
// paths the install fixes relative to the program's folder. A build folder or
// a portable copy has neither and keeps everything beside the program.
inline constexpr char SystemInstallMark[] = "system-install";
// The data folder of a system install (ending in "/"), or empty for a copy that keeps its files beside
// the program.
QString SystemDataFolder(const QString &appDir);
// The waves' folder: the data folder of a system install, else the program's.
QString DataFolder(const QString &appDir);

// Where the high scores are read from and where a new best is written.
// A portable copy keeps hakoron.ini beside the program. A system install keeps
// it in the player's data folder; while the player has none there, the
// administrator's seed file is read, and the first write starts from a copy
// of it.
struct ProfileFiles {
    QString read;
    QString write;
};
ProfileFiles RecordFiles(const RunData &run);
} // namespace basAmida
