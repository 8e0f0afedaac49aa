// SPDX-License-Identifier: MIT
// The game's fixed numbers: the board's geometry, the dice, the levels and
// the pauses of a merge. Nothing here changes while the program runs.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t LaneWidth = 40; // from post to post
inline constexpr int32_t StepSize = 5;   // a die's move per tick, and a grid row's height
inline constexpr int LaneCount = 6;
inline constexpr int GapCount = LaneCount + 1; // gap g lies between lanes g - 1 and g
// By level: beginner, intermediate, advanced.
inline constexpr std::array<int32_t, 3> DiceQuota{30, 50, 100};

// Records 0..101: a game makes at most 100 dice, and a tick looks one past
// the newest, so never beyond index 100.
inline constexpr int DiceRecords = 102;
inline constexpr int DieSize = 25;
inline constexpr int FaceCount = 6;

inline constexpr int BoardWidth = 292; // outer size, edge included
inline constexpr int BoardHeight = 401;
inline constexpr int BoardInnerWidth = 288;
inline constexpr int BoardInnerHeight = 397;

// The field and its posts run from y 30 to y 320; a new die shows its top at
// 30 and lands when its top reaches 320, level with the top bin cell.
inline constexpr int FieldTop = 30;
inline constexpr int FieldBottom = 320;
// The grid goes down to the row holding y 317, the last whole row above the
// field's foot: RowCount = Int(317 / StepSize) = 63.
inline constexpr int GridFoot = 317;
// A press must lie above y 315, the top of row 63, where no die looks for a
// rung: the player can lay them in rows 6..62 only.
inline constexpr int PressFoot = 315;

// Bin cells, rows 1 (top) to 3, hang under the field; a cell's left edge
// lies 14 px left of its lane's post.
inline constexpr int BinRows = 3;
inline constexpr int BinLeftOfLane = 26;
constexpr int binLeft(int lane) { return LaneWidth * lane + BinLeftOfLane; }
constexpr int binTop(int row) { return FieldBottom + DieSize * (row - 1); }

// A merge's picture: each of its two frames squeezed to 25 x 12. The first
// level draws its pair over the top cell, the second over the cell below.
inline constexpr int SquashHeight = 12;
struct SquashTops {
    int upper, lower;
};
inline constexpr std::array<SquashTops, 2> SquashPicture{{{320, 332}, {345, 358}}};

// The pauses of a merge, in ms: nothing runs or repaints during them.
inline constexpr int SquashPause = 300;    // the squashed pair shows
inline constexpr int MergedPause = 300;    // the merged die shows before the next level
inline constexpr int SixesPause = 1000;    // two sixes at the first level, before they vanish
inline constexpr int LastLevelPause = 600; // two sixes at the second level, or the third level

// 3 chain levels x 6 faces of erased-dice counters (lbldeld).
inline constexpr int ChainLevels = 3;
inline constexpr int CounterCount = ChainLevels * FaceCount;
