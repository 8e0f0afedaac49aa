#include "Bins.h"

#include "Board.h"
#include "Run.h"

#include <array>

namespace basAmida {

namespace {

int binX(int lane) { return 40 * lane + 26; }

// Frame k of a sheet shrunk to 25 x 12 at (x, y): the nearest source row
// for each row, first and last rows kept, so the rim stays whole.
void squashFrame(QImage &dst, int x, int y, const QImage &sheet, int k)
{
    for (int row = 0; row < 12; ++row) {
        const int src = (row * (DieSize - 1) + 5) / 11;
        Blit(dst, x, y + row, sheet, DieSize * k, src, DieSize, 1);
    }
}

// By chain level 1..3: a merging pair of face m scores m times this.
constexpr std::array<int, 4> LevelWorth{0, 1, 10, 100};

// The counters run column by column: six faces for each chain level.
int counterIndex(int level, int m) { return 6 * (level - 1) + m - 1; }

void raiseCounter(GameState &s, int level, int m)
{
    QString &caption = s.Screen.lbldeld[counterIndex(level, m)];
    caption = Num(caption.toLongLong() + 1);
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
    s.Screen.lblScr[n].Caption = QLatin1Char('+') + Num(points);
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
    DrawSquash(s, lane, picture, f);
    host.refresh(Surface::Board);
    host.sleep(300);
}

// An empty bin takes the die, another face on top is pushed down, and a full
// bin ends the game. False when the top shows f: the die merges instead.
bool stackDie(GameState &s, GameHost &host, int lane, int f)
{
    const auto &bin = s.Game.Bins[lane];
    const int r1 = bin[1];
    if (r1 == 0) {
        SetBin(s, host, lane, 1, f);
    } else if (r1 == f) {
        return false;
    } else if (bin[2] == 0) {
        SetBin(s, host, lane, 2, r1);
        SetBin(s, host, lane, 1, f);
    } else if (bin[3] == 0) {
        SetBin(s, host, lane, 3, bin[2]);
        SetBin(s, host, lane, 2, r1);
        SetBin(s, host, lane, 1, f);
    } else {
        host.setTimerEnabled(false);
        EndGame(s, host, 1);
    }
    return true;
}

// The bin moves of each chain level; each says whether the chain goes on,
// reading the bins afresh after its own moves.

// [f, r2, r3] becomes [f + 1, r2, r3]; two sixes vanish: [r2, r3, 0].
bool mergeLevel1(GameState &s, GameHost &host, int lane, int f)
{
    const auto &bin = s.Game.Bins[lane];
    if (f == 6) {
        host.sleep(1000);
        SetBin(s, host, lane, 1, bin[2]);
        // Row 2 emptied, then refilled: the game's own order, not a slip.
        SetBin(s, host, lane, 2, 0);
        SetBin(s, host, lane, 2, bin[3]);
        SetBin(s, host, lane, 3, 0);
        return false;
    }
    squash(s, host, lane, 1, f);
    SetBin(s, host, lane, 1, f + 1);
    host.sleep(300);
    return bin[1] == bin[2];
}

// [f + 1, f + 1, r3] becomes [f + 2, r3, 0]; two sixes vanish: [r3, 0, 0].
bool mergeLevel2(GameState &s, GameHost &host, int lane, int f)
{
    const auto &bin = s.Game.Bins[lane];
    if (bin[2] == 6) {
        host.sleep(600);
        SetBin(s, host, lane, 1, bin[1] + 1); // one past a six: empty
        SetBin(s, host, lane, 2, bin[3]);
        SetBin(s, host, lane, 3, 0);
        SetBin(s, host, lane, 1, bin[2]);
        SetBin(s, host, lane, 2, 0);
        return false;
    }
    squash(s, host, lane, 2, f);
    SetBin(s, host, lane, 1, bin[1] + 1);
    SetBin(s, host, lane, 2, bin[3]);
    SetBin(s, host, lane, 3, 0);
    host.sleep(300);
    return bin[1] == bin[2];
}

// [f + 2, f + 2, 0] becomes [f + 3, 0, 0], or empties on two sixes; no
// fourth level.
bool mergeLevel3(GameState &s, GameHost &host, int lane, int)
{
    const auto &bin = s.Game.Bins[lane];
    host.refresh(Surface::Board);
    host.sleep(600);
    SetBin(s, host, lane, 1, bin[2] == 6 ? 0 : bin[2] + 1);
    SetBin(s, host, lane, 2, 0);
    SetBin(s, host, lane, 3, 0);
    return false;
}

// By chain level 1..3.
using LevelMoves = bool (*)(GameState &, GameHost &, int lane, int f);
constexpr std::array<LevelMoves, 4> MergeMoves{nullptr, mergeLevel1, mergeLevel2, mergeLevel3};

} // namespace

void SetBin(GameState &s, GameHost &host, int lane, int row, int value)
{
    if (value == 7)
        value = 0;
    s.Game.Bins[lane][row] = value;
    Blit(s.Screen.picAMD, binX(lane), 25 * row + 295, s.Screen.picDice_Kage, DieSize * value, 0, DieSize, DieSize);
    host.refresh(Surface::Board);
}

void DrawSquash(GameState &s, int lane, int picture, int f)
{
    const int x0 = binX(lane);
    QImage &board = s.Screen.picAMD;
    const QImage &sheet = s.Screen.picDices;
    if (picture == 1) {
        squashFrame(board, x0, 320, sheet, f);
        squashFrame(board, x0, 332, sheet, f + 1);
    } else {
        squashFrame(board, x0, 345, sheet, f + 1);
        squashFrame(board, x0, 358, sheet, f + 2);
    }
}

void LandDice(GameState &s, GameHost &host, int lane, int f, int i)
{
    s.Game.LandedCount += 1;
    s.Screen.kDise[i].Visible = false;
    s.Screen.kDise[i].Enabled = false;
    host.refresh(Surface::Sprites);
    if (stackDie(s, host, lane, f))
        return;

    // The chain: at level v the pair shows face f + v - 1.
    for (int level = 1; level <= 3; ++level) {
        const int m = f + level - 1;
        host.playSound(level);
        if (level == 1)
            showPopUps(s, lane);
        popUp(s, host, level - 1, LevelWorth[level] * m);
        raiseCounter(s, level, m);
        if (!MergeMoves[level](s, host, lane, f))
            break;
    }
    closePopUps(s, host);
}

} // namespace basAmida
