// SPDX-License-Identifier: MIT
#include "Bins.h"

#include "Board.h"
#include "End.h"

#include <array>

namespace basAmida {

namespace {

// Frame k of a sheet shrunk to 25 x 12 at (x, y): the nearest source row
// for each row, first and last rows kept, so the rim stays whole.
void squashFrame(QImage &dst, int x, int y, const QImage &sheet, int k)
{
    constexpr int last = SquashHeight - 1;
    for (int row = 0; row <= last; ++row) {
        const int src = (row * (DieSize - 1) + last / 2) / last;
        blit(dst, x, y + row, sheet, DieSize * k, src, DieSize, 1);
    }
}

// By chain level 1..3: a merging pair of face m scores m times this.
constexpr std::array<int, ChainLevels + 1> LevelWorth{0, 1, 10, 100};

// The counters run column by column: six faces for each chain level.
int counterIndex(int level, int m) { return FaceCount * (level - 1) + m - 1; }

void raiseCounter(GameState &s, int level, int m)
{
    QString &caption = s.Screen.lbldeld[counterIndex(level, m)];
    caption = num(caption.toLongLong() + 1);
}

// All three labels go to the landing bin and show, the later two still empty.
void showPopUps(GameState &s, int lane)
{
    for (PopUp &label : s.Screen.lblScr) {
        label.Left = lane * LaneWidth;
        label.Visible = true;
    }
}

void popUp(GameState &s, GameHost &host, int n, int points)
{
    s.Screen.lblScr[n].Caption = QLatin1Char('+') + num(points);
    host.doEvents();
    s.Game.Score += points;
}

void closePopUps(GameState &s, GameHost &host)
{
    for (PopUp &label : s.Screen.lblScr)
        label.Visible = false;
    for (PopUp &label : s.Screen.lblScr)
        label.Caption.clear();
    host.refresh(Surface::PopUps);
}

// The squash picture shows through a pause before the merged die is drawn.
void squash(GameState &s, GameHost &host, int lane, int picture, int f)
{
    drawSquash(s, lane, picture, f);
    host.refresh(Surface::Board);
    host.sleep(SquashPause);
}

// An empty bin takes the die, another face on top is pushed down, and a full
// bin ends the game; a top that shows f is left for the merge.
Landing stackDie(GameState &s, GameHost &host, int lane, int f)
{
    const auto &bin = s.Game.Bins[lane];
    const int r1 = bin[1];
    if (r1 == f)
        return Landing::Merged;
    if (r1 == 0) {
        SetBin(s, host, lane, 1, f);
    } else if (bin[2] == 0) {
        SetBin(s, host, lane, 2, r1);
        SetBin(s, host, lane, 1, f);
    } else if (bin[3] == 0) {
        SetBin(s, host, lane, 3, bin[2]);
        SetBin(s, host, lane, 2, r1);
        SetBin(s, host, lane, 1, f);
    } else {
        host.setTimerEnabled(false);
        EndGame(s, host, GameEnd::Over);
        return Landing::Lost;
    }
    return Landing::Stacked;
}

// The bin moves of each chain level; each says whether the chain goes on,
// reading the bins afresh after its own moves.
enum class Chain { GoesOn, Ends };
Chain goesOn(const GameState &s, int lane)
{
    const auto &bin = s.Game.Bins[lane];
    return bin[1] == bin[2] ? Chain::GoesOn : Chain::Ends;
}

// [f, r2, r3] becomes [f + 1, r2, r3]; two sixes vanish: [r2, r3, 0].
Chain mergeLevel1(GameState &s, GameHost &host, int lane, int f)
{
    const auto &bin = s.Game.Bins[lane];
    if (f == 6) {
        host.sleep(SixesPause);
        SetBin(s, host, lane, 1, bin[2]);
        // Row 2 emptied, then refilled: the game's own order, not a slip.
        SetBin(s, host, lane, 2, 0);
        SetBin(s, host, lane, 2, bin[3]);
        SetBin(s, host, lane, 3, 0);
        return Chain::Ends;
    }
    squash(s, host, lane, 1, f);
    SetBin(s, host, lane, 1, f + 1);
    host.sleep(MergedPause);
    return goesOn(s, lane);
}

// [f + 1, f + 1, r3] becomes [f + 2, r3, 0]; two sixes vanish: [r3, 0, 0].
Chain mergeLevel2(GameState &s, GameHost &host, int lane, int f)
{
    const auto &bin = s.Game.Bins[lane];
    if (bin[2] == 6) {
        host.sleep(LastLevelPause);
        SetBin(s, host, lane, 1, bin[1] + 1); // one past a six: empty
        SetBin(s, host, lane, 2, bin[3]);
        SetBin(s, host, lane, 3, 0);
        SetBin(s, host, lane, 1, bin[2]);
        SetBin(s, host, lane, 2, 0);
        return Chain::Ends;
    }
    squash(s, host, lane, 2, f);
    SetBin(s, host, lane, 1, bin[1] + 1);
    SetBin(s, host, lane, 2, bin[3]);
    SetBin(s, host, lane, 3, 0);
    host.sleep(MergedPause);
    return goesOn(s, lane);
}

// [f + 2, f + 2, 0] becomes [f + 3, 0, 0], or empties on two sixes; no
// fourth level.
Chain mergeLevel3(GameState &s, GameHost &host, int lane)
{
    const auto &bin = s.Game.Bins[lane];
    host.refresh(Surface::Board);
    host.sleep(LastLevelPause);
    SetBin(s, host, lane, 1, bin[2] == 6 ? 0 : bin[2] + 1);
    SetBin(s, host, lane, 2, 0);
    SetBin(s, host, lane, 3, 0);
    return Chain::Ends;
}

Chain mergeLevel(GameState &s, GameHost &host, int level, int lane, int f)
{
    switch (level) {
    case 1: return mergeLevel1(s, host, lane, f);
    case 2: return mergeLevel2(s, host, lane, f);
    default: return mergeLevel3(s, host, lane);
    }
}

} // namespace

void SetBin(GameState &s, GameHost &host, int lane, int row, int value)
{
    if (value == 7)
        value = 0;
    s.Game.Bins[lane][row] = value;
    blit(s.Screen.picAMD, binLeft(lane), binTop(row), s.Screen.picDice_Kage, DieSize * value, 0, DieSize, DieSize);
    host.refresh(Surface::Board);
}

void drawSquash(GameState &s, int lane, int picture, int f)
{
    const int x0 = binLeft(lane);
    const SquashTops tops = SquashPicture[size_t(picture - 1)];
    // Picture p shows the pair of face f + p - 1 over the face it merges into.
    const int m = f + picture - 1;
    squashFrame(s.Screen.picAMD, x0, tops.upper, s.Screen.picDices, m);
    squashFrame(s.Screen.picAMD, x0, tops.lower, s.Screen.picDices, m + 1);
}

Landing LandDice(GameState &s, GameHost &host, int lane, int f, int i)
{
    s.Game.LandedCount += 1;
    s.Screen.kDise[i].Visible = false;
    s.Screen.kDise[i].Enabled = false;
    host.refresh(Surface::Sprites);
    if (const Landing stacked = stackDie(s, host, lane, f); stacked != Landing::Merged)
        return stacked;

    // The chain: at level v the pair shows face f + v - 1.
    for (int level = 1; level <= ChainLevels; ++level) {
        const int m = f + level - 1;
        host.playSound(Sound(level));
        if (level == 1)
            showPopUps(s, lane);
        popUp(s, host, level - 1, LevelWorth[level] * m);
        raiseCounter(s, level, m);
        if (mergeLevel(s, host, level, lane, f) == Chain::Ends)
            break;
    }
    closePopUps(s, host);
    return Landing::Merged;
}

} // namespace basAmida
