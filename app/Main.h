// SPDX-License-Identifier: MIT
// The program's entry: one running copy, its folder, the high scores, then
// the windows.
#pragma once

#include "GameState.h"
#include "HighScores.h"
#include "Install.h"

#include <QString>

class StartupHost {
public:
    virtual ~StartupHost() = default;
    virtual bool anotherCopyRunning() = 0;
    virtual QString programFolder() const = 0;
    virtual void showMainWindow(const Install &install) = 0;
};

namespace basAmida {
// False when another copy runs: the caller ends at once, having shown nothing.
bool Main(GameState &s, Records &records, StartupHost &host);
} // namespace basAmida
