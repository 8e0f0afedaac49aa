// SPDX-License-Identifier: MIT
// The rules with no window: a fresh board on the recorder, and the player's moves on it.
#pragma once

#include "Board.h"
#include "Recorder.h"
#include "Run.h"

// Rungs laid anywhere on the board.
inline int RungsLaid(const GameState &s)
{
    int n = 0;
    for (int g = 0; g <= 6; ++g)
        for (int r = 0; r <= s.Game.RowCount; ++r)
            n += s.Game.RungGrid(g, r);
    return n;
}

struct GameFixture {
    GameState s;
    Recorder host;

    GameFixture() { basAmida::InitForm(s); }

    // A press at (x, y) of the board, as its mouse-down hands it in.
    void press(float x, float y, int button = 1, int shift = 0)
    {
        basAmida::picAMD_MouseDown(s, host, button, shift, x, y);
    }
    // A left press inside the cell of that gap and row.
    void pressCell(int gap, int row) { press(float(40 * gap + 1), float(5 * row + 1)); }
    // One tick of the game timer.
    void tick() { basAmida::tmrAMD_Timer(s, host); }
};
