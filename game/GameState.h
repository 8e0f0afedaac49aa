// SPDX-License-Identifier: MIT
// The one game state of a run: made by the program, handed by reference to
// the rules and windows. Names and integer widths follow the data model the
// whole game is written against (16-bit flags hold -1 for true, 0 for false).
// Split by how long each part lives: the fixed numbers in Rules.h, one game
// in Game, what outlives a game in Run, what the window paints in Screen.
#pragma once

#include "Rules.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

using Flag = int16_t;
inline constexpr Flag True = -1;
inline constexpr Flag False = 0;

struct DiceRec {
    int32_t Face = 0; // 1..6
    Flag Active = False;
    int32_t Motion = 0; // 2 falling, 4 walking left, 6 walking right
    int32_t Steps = 0;  // falling moves since creation
    int32_t Lane = 0;   // 0..5; while walking, the lane it left
};

inline constexpr int32_t MotionFall = 2;
inline constexpr int32_t MotionLeft = 4;
inline constexpr int32_t MotionRight = 6;

// One of the game's own PNG pictures; a null image if it cannot be read.
QImage readPng(const QString &path);

// A die's picture over the board. The window paints it; the rules move it.
struct Sprite {
    bool Loaded = false;
    bool Visible = false;
    bool Enabled = true;
    float Left = 0;
    float Top = 0;
    QImage Picture; // 25 x 25
};

// A score pop-up on the board; only its left edge moves.
struct PopUp {
    QString Caption;
    int Left = 24;
    int Top = 0;
    bool Visible = true;
};

// Gaps 0..6 by rows 0..RowCount; created afresh by every board reset.
class Grid {
public:
    void reset(int rows) { cells_.assign(size_t(GapCount) * size_t(rows + 1), 0); }
    int32_t &operator()(int gap, int row) { return cells_[index(gap, row)]; }
    int32_t operator()(int gap, int row) const { return cells_[index(gap, row)]; }

private:
    size_t index(int gap, int row) const { return size_t(row) * GapCount + size_t(gap); }
    std::vector<int32_t> cells_;
};

// What the player sees change, as plain data: the rules draw and write it,
// and the main window paints from it and from nothing else.
struct ScreenState {
    ScreenState();

    QImage picAMD;       // the board's retained picture, 288 x 397
    QImage picDices;     // bright sheet, 175 x 25
    QImage picDice_Kage; // dimmed sheet, 175 x 25
    std::array<Sprite, DiceRecords> kDise{};
    QString lblScore, lblDices, lblDiceMax;
    std::array<QString, CounterCount> lbldeld;
    std::array<PopUp, 3> lblScr;
};

// One game, from the level's start to the result window; the board reset
// (InitForm) clears it, but for the level and the outcome, which the result
// window reads after the end.
struct GameData {
    std::array<DiceRec, DiceRecords> Dice{};
    int32_t RowCount = 0;
    Grid RungGrid;
    std::array<std::array<int32_t, BinRows + 1>, LaneCount> Bins{}; // [lane][row], row 1 = top

    int16_t CurDice = 0;
    int16_t LandedCount = 0;
    int32_t Score = 0;
    int16_t Level = 0;
    Flag GameCleared = False;
};

// What outlives a game, for the program's whole run.
struct RunData {
    int16_t LastLane = 0;   // a new game's first die avoids the last game's lane too
    Flag MenuShown = False; // the first level menu has opened
    // A tick is running: timer events and the restart wait until it returns.
    bool TickRunning = false;
    bool RestartPending = false;
};

struct GameState {
    GameData Game;
    RunData Run;
    ScreenState Screen;
};

// The plain decimal form of a number that fills every label.
inline QString num(qint64 n) { return QString::number(n); }
