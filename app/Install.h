// SPDX-License-Identifier: MIT
// Where the program's files lie, as its install lays them out.
#pragma once

#include "HighScores.h"

#include <QString>

// A copy installed for the system keeps its data in a folder of its own, with
// this file in it, and the administrator's seed file under etc/; both lie at
// paths the install fixes relative to the program's folder. A build folder or
// a portable copy has neither and keeps everything beside the program.
inline constexpr char SystemInstallMark[] = "system-install";

struct Install {
    QString appDir;      // the program's folder, ending in "/"
    QString wavesDir;    // the waves' folder: a system install's data folder, else appDir
    ProfileFiles scores; // where the high scores are read from and written to
};

// The install of a program in that folder.
Install installOf(const QString &programFolder);

// The data folder of a system install (ending in "/"), or empty for a copy that keeps its files beside
// the program.
QString systemDataFolder(const QString &appDir);

// Where the high scores are read from and where a new best is written.
// A portable copy keeps hakoron.ini beside the program. A system install keeps
// it in the player's data folder; while the player has none there, the
// administrator's seed file is read, and the first write starts from a copy
// of it.
ProfileFiles scoreFiles(const QString &appDir);
