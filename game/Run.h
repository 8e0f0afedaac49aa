// SPDX-License-Identifier: MIT
// A game from its first die to its end, and the commands that touch a run.
#pragma once

#include "End.h"
#include "GameHost.h"
#include "GameState.h"

namespace basAmida {

void StartGame(GameState &s, GameHost &host);
void NewDice(GameState &s, GameHost &host, int16_t index);
void ShowDice(GameState &s, int16_t index);
// One pass over the dice; the timer's tick.
void tick(GameState &s, GameHost &host);

// What the timer event runs: a tick, never nested inside another one.
void tmrAMD_Timer(GameState &s, GameHost &host);
// "始めから": waits for a running tick to return before it resets anything.
void restartCommand(GameState &s, GameHost &host);
// A level button of the level menu.
void levelChosen(GameState &s, GameHost &host, int16_t level);

} // namespace basAmida
