// SPDX-License-Identifier: MIT
// The end of a game, which the tick (a clear) and the bins (an overflow) both reach.
#pragma once

#include "GameHost.h"
#include "GameState.h"

enum class GameEnd { Cleared, Over };

namespace basAmida {
// Stops the game timer, notes whether the game was cleared and shows the result window.
void EndGame(GameState &s, GameHost &host, GameEnd end);
} // namespace basAmida
