// SPDX-License-Identifier: MIT
// The bins under the posts: stacking, merging in chains and scoring.
#pragma once

#include "GameHost.h"
#include "GameState.h"

namespace basAmida {

// Stores value (7, one past a six, as 0) and draws that cell from the dimmed sheet.
void SetBin(GameState &s, GameHost &host, int lane, int row, int value);

enum class Landing {
    Stacked, // on an empty bin or pushing the stack down
    Merged,  // with the chain that followed
    Lost,    // a full bin of another face: the game has ended
};
// The whole landing of die i with face f in lane.
Landing LandDice(GameState &s, GameHost &host, int lane, int f, int i);

// The two halves of a merge, each frame squeezed to 25 x 12 (exposed for tests).
void drawSquash(GameState &s, int lane, int picture, int f);

} // namespace basAmida
