// SPDX-License-Identifier: MIT
#include "Run.h"

#include "Bins.h"
#include "Board.h"

namespace basAmida {

namespace {

float laneLeft(const GameState &s, int lane)
{
    return float((lane + 1) * LaneWidth - s.Screen.kDise[0].Picture.width() / 2.0);
}

void copyFrame(QImage &picture, const QImage &sheet, int face)
{
    blit(picture, 0, 0, sheet, DieSize * face, 0, DieSize, DieSize);
}

// One of six, for a face and a lane alike.
int roll(GameHost &host) { return Int(6 * host.random().next()); }

void createNextDie(GameState &s, GameHost &host)
{
    s.Game.CurDice += 1;
    NewDice(s, host, s.Game.CurDice);
    ShowDice(s, s.Game.CurDice);
    s.Screen.lblDices = num(s.Game.CurDice + 1);
    s.Screen.lblDiceMax = num(DiceQuota[s.Game.Level] - s.Game.CurDice);
    host.refresh(Surface::Panel);
}

void showScore(GameState &s, GameHost &host)
{
    s.Screen.lblScore = num(s.Game.Score);
    host.refresh(Surface::Panel);
}

// One step by Motion: down while falling (counted in Steps), sideways along
// a rung. A falling die's top stands at StepSize x (Steps + 1), a walking
// die's a row higher, level with the rung it walks along.
void moveDie(GameState &s, int i)
{
    DiceRec &d = s.Game.Dice[i];
    Sprite &sp = s.Screen.kDise[i];
    int dx = 0, base = 0;
    if (d.Motion == MotionFall) {
        d.Steps += 1;
        base = StepSize;
    } else {
        dx = d.Motion == MotionLeft ? -StepSize : StepSize;
    }
    sp.Left = sp.Left + float(dx);
    sp.Top = float(base + d.Steps * StepSize);
}

// A rung two rows below a falling die turns it, the right side first.
void steer(const GameState &s, DiceRec &d)
{
    if (d.Steps + 2 >= s.Game.RowCount)
        return;
    if (s.Game.RungGrid(d.Lane + 1, d.Steps + 2) == 1)
        d.Motion = MotionRight;
    else if (s.Game.RungGrid(d.Lane, d.Steps + 2) == 1)
        d.Motion = MotionLeft;
}

// A die at the foot of its post goes to its bin and the next die comes,
// unless that landing lost the game.
Landing land(GameState &s, GameHost &host, int i)
{
    DiceRec &d = s.Game.Dice[i];
    const Landing landing = LandDice(s, host, d.Lane, d.Face, i);
    d.Active = False;
    if (landing != Landing::Lost && s.Game.CurDice < DiceQuota[s.Game.Level] - 1)
        createNextDie(s, host);
    return landing;
}

// A walking die that has reached the next post stands on it and falls on.
void arrive(GameState &s, int i)
{
    DiceRec &d = s.Game.Dice[i];
    Sprite &sp = s.Screen.kDise[i];
    const bool left = d.Motion == MotionLeft;
    const float ahead = laneLeft(s, left ? d.Lane - 1 : d.Lane + 1);
    if (left ? sp.Left > ahead : sp.Left < ahead)
        return;
    d.Lane += left ? -1 : 1;
    sp.Left = ahead;
    d.Motion = MotionFall;
}

enum class Pass { GoesOn, GameLost };

// After its move: a falling die may turn or land, a walking one arrive.
Pass steerOrLand(GameState &s, GameHost &host, int i)
{
    DiceRec &d = s.Game.Dice[i];
    if (d.Motion != MotionFall) {
        arrive(s, i);
        return Pass::GoesOn;
    }
    steer(s, d);
    // A die lands when its top reaches the field's foot: Steps 63.
    if (d.Steps < Int(double(FieldBottom) / StepSize) - 1)
        return Pass::GoesOn;
    return land(s, host, i) == Landing::Lost ? Pass::GameLost : Pass::GoesOn;
}

// At 10, 20, 30, 40 and 70 dice an extra die comes; at 10, 20 and 70 the
// pace first quickens to 100 - 3 x Level less half the count.
void extraDice(GameState &s, GameHost &host)
{
    const int16_t base = int16_t(100 - 3 * s.Game.Level);
    switch (s.Game.CurDice) {
    case 10:
    case 20:
    case 70:
        host.setTimerInterval(CInt(base - s.Game.CurDice / 2.0));
        createNextDie(s, host);
        break;
    case 30:
    case 40: createNextDie(s, host); break;
    default: break;
    }
}

} // namespace

void StartGame(GameState &s, GameHost &host)
{
    NewDice(s, host, 0);
    Sprite &first = s.Screen.kDise[0];
    copyFrame(first.Picture, s.Screen.picDices, s.Game.Dice[0].Face);
    first.Top = FieldTop;
    first.Left = laneLeft(s, s.Game.Dice[0].Lane);
    first.Visible = true;
    first.Enabled = true;
    host.refresh(Surface::Sprites);
    host.setTimerEnabled(true);
    for (int lane = 0; lane < LaneCount; ++lane)
        SetBin(s, host, lane, 1, lane + 1);
    s.Screen.lblDiceMax = num(DiceQuota[s.Game.Level]);
    host.refresh(Surface::MainWindow);
    host.closeLevelMenu();
    s.Game.CurDice = 0;
}

void NewDice(GameState &s, GameHost &host, int16_t index)
{
    RandomSource &rng = host.random();
    rng.reseed(host.clock().ticks());
    const int f = roll(host) + 1;
    rng.reseed(host.clock().ticks());
    int l = roll(host);
    while (l == s.Run.LastLane) {
        l = roll(host);
        host.doEvents();
    }
    DiceRec &d = s.Game.Dice[index];
    d.Face = f;
    d.Active = True;
    d.Motion = MotionFall;
    d.Steps = 0;
    d.Lane = l;
    s.Run.LastLane = int16_t(l);
}

void ShowDice(GameState &s, int16_t index)
{
    Sprite &sp = s.Screen.kDise[index];
    sp = s.Screen.kDise[0];
    sp.Visible = false;
    sp.Enabled = true;
    sp.Picture = QImage(s.Screen.kDise[0].Picture.size(), QImage::Format_RGB32);
    copyFrame(sp.Picture, s.Screen.picDices, s.Game.Dice[index].Face);
    sp.Top = FieldTop;
    sp.Left = laneLeft(s, s.Game.Dice[index].Lane);
    sp.Visible = true;
}

void tick(GameState &s, GameHost &host)
{
    // Fixed for the pass: a die made during it moves in it only within this.
    const int bound = s.Game.CurDice + 1;
    for (int i = 0; i <= bound; ++i) {
        if (!s.Game.Dice[i].Active)
            continue;
        moveDie(s, i);
        if (steerOrLand(s, host, i) == Pass::GameLost) {
            showScore(s, host); // a lost game: nothing else moves or comes
            return;
        }
    }
    host.refresh(Surface::Sprites);
    showScore(s, host);
    extraDice(s, host);
    if (s.Game.LandedCount == DiceQuota[s.Game.Level])
        EndGame(s, host, GameEnd::Cleared);
}

void tmrAMD_Timer(GameState &s, GameHost &host)
{
    if (s.Run.TickRunning)
        return; // dropped: the running pass is still moving these dice
    s.Run.TickRunning = true;
    tick(s, host);
    s.Run.TickRunning = false;
    if (s.Run.RestartPending) {
        s.Run.RestartPending = false;
        restartCommand(s, host);
    }
}

void restartCommand(GameState &s, GameHost &host)
{
    if (s.Run.TickRunning) {
        s.Run.RestartPending = true;
        return;
    }
    if (host.timerEnabled() && !host.askRestart())
        return;
    host.setTimerEnabled(false);
    InitForm(s);
    host.openLevelMenu();
}

void levelChosen(GameState &s, GameHost &host, int16_t level)
{
    s.Game.Level = level;
    StartGame(s, host);
}

} // namespace basAmida
