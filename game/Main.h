// The program's entry: one running copy, its folder, the constants, the
// high scores, then the windows.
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
// AppDir + "hakoron.ini" when the program's folder is writable, else the same
// name in the player's data folder (which the first write has to create).
QString ProfilePath(const GameState &s);
} // namespace basAmida
