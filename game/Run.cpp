#include "Run.h"

#include "Bins.h"
#include "Board.h"

namespace basAmida {

namespace {

float laneLeft(const GameState &s, int lane)
{
    return float((lane + 1) * s.LaneWidth - s.Screen.kDise[0].Picture.width() / 2.0);
}

void copyFrame(QImage &picture, const QImage &sheet, int face)
{
    Blit(picture, 0, 0, sheet, DieSize * face, 0, DieSize, DieSize);
}

int roll(GameHost &host) { return Int(6 * host.random().next()); }

void createNextDie(GameState &s, GameHost &host)
{
    s.CurDice += 1;
    NewDice(s, host, s.CurDice);
    ShowDice(s, s.CurDice);
    s.Screen.lblDices = Num(s.CurDice + 1);
    s.Screen.lblDiceMax = Num(s.DiceQuota[s.Level] - s.CurDice);
    host.refresh(Surface::Panel);
}

} // namespace

void StartGame(GameState &s, GameHost &host)
{
    NewDice(s, host, 0);
    Sprite &first = s.Screen.kDise[0];
    copyFrame(first.Picture, s.Screen.picDices, s.Dice[0].Face);
    first.Top = 30;
    first.Left = laneLeft(s, s.Dice[0].Lane);
    first.Visible = true;
    first.Enabled = true;
    host.refresh(Surface::Sprites);
    host.setTimerEnabled(true);
    for (int lane = 0; lane < 6; ++lane)
        SetBin(s, host, lane, 1, lane + 1);
    s.Screen.lblDiceMax = Num(s.DiceQuota[s.Level]);
    host.refresh(Surface::MainWindow);
    host.closeLevelMenu();
    s.CurDice = 0;
}

void NewDice(GameState &s, GameHost &host, int16_t index)
{
    RandomSource &rng = host.random();
    rng.reseed(host.clock().ticks());
    const int f = roll(host) + 1;
    rng.reseed(host.clock().ticks());
    int l = roll(host);
    while (l == s.LastLane) {
        l = roll(host);
        host.doEvents();
    }
    DiceRec &d = s.Dice[index];
    d.Face = f;
    d.Active = True;
    d.Motion = MotionFall;
    d.Steps = 0;
    d.Lane = l;
    s.LastLane = int16_t(l);
}

void ShowDice(GameState &s, int16_t index)
{
    Sprite &sp = s.Screen.kDise[index];
    sp = s.Screen.kDise[0];
    sp.Visible = false;
    sp.Enabled = true;
    sp.Picture = QImage(s.Screen.kDise[0].Picture.size(), QImage::Format_RGB32);
    copyFrame(sp.Picture, s.Screen.picDices, s.Dice[index].Face);
    sp.Top = 30;
    sp.Left = laneLeft(s, s.Dice[index].Lane);
    sp.Visible = true;
}

void Tick(GameState &s, GameHost &host)
{
    const int bound = s.CurDice + 1;
    const int landing = Int(320.0 / s.StepSize) - 1;
    const float halfWidth = s.Screen.kDise[0].Picture.width() / 2.0f;
    for (int i = 0; i <= bound; ++i) {
        DiceRec &d = s.Dice[i];
        if (!d.Active)
            continue;
        Sprite &sp = s.Screen.kDise[i];
        int dx = 0, base = 0;
        switch (d.Motion) {
        case MotionFall:
            d.Steps += 1;
            base = s.StepSize;
            break;
        case MotionLeft:
            dx = -s.StepSize;
            break;
        case MotionRight:
            dx = s.StepSize;
            break;
        }
        sp.Left = sp.Left + float(dx);
        sp.Top = float(base + d.Steps * s.StepSize);

        switch (d.Motion) {
        case MotionFall:
            if (d.Steps + 2 < s.RowCount) {
                if (s.RungGrid(d.Lane + 1, d.Steps + 2) == 1)
                    d.Motion = MotionRight;
                else if (s.RungGrid(d.Lane, d.Steps + 2) == 1)
                    d.Motion = MotionLeft;
            }
            if (d.Steps >= landing) {
                LandDice(s, host, d.Lane, d.Face, i);
                d.Active = False;
                if (!host.timerEnabled()) { // the landing lost the game
                    s.Screen.lblScore = Num(s.Score);
                    host.refresh(Surface::Panel);
                    return;
                }
                if (s.CurDice < s.DiceQuota[s.Level] - 1)
                    createNextDie(s, host);
            }
            break;
        case MotionLeft:
            if (float(d.Lane * s.LaneWidth) - halfWidth >= sp.Left) {
                d.Lane -= 1;
                sp.Left = laneLeft(s, d.Lane);
                d.Motion = MotionFall;
            }
            break;
        case MotionRight:
            if (float((d.Lane + 2) * s.LaneWidth) - halfWidth <= sp.Left) {
                d.Lane += 1;
                sp.Left = laneLeft(s, d.Lane);
                d.Motion = MotionFall;
            }
            break;
        }
    }
    s.Screen.lblScore = Num(s.Score);
    host.refresh(Surface::Sprites);
    host.refresh(Surface::Panel);

    const int16_t base = int16_t(100 - 3 * s.Level);
    auto pace = [&] { host.setTimerInterval(CInt(base - s.CurDice / 2.0)); };
    switch (s.CurDice) {
    case 10:
    case 20:
    case 70:
        pace();
        createNextDie(s, host);
        break;
    case 30:
    case 40:
        createNextDie(s, host);
        break;
    default:
        break;
    }
    if (s.LandedCount == s.DiceQuota[s.Level])
        EndGame(s, host, 0);
}

void EndGame(GameState &s, GameHost &host, int16_t gameOver)
{
    host.setTimerEnabled(false);
    s.GameCleared = gameOver == 0 ? True : False;
    const bool cleared = s.GameCleared;
    host.showResult(cleared ? QStringLiteral("ゲームクリア！") : QStringLiteral("ゲームオーバー"), cleared);
}

void TimerEvent(GameState &s, GameHost &host)
{
    if (s.Run.TickRunning)
        return; // dropped: the running pass is still moving these dice
    s.Run.TickRunning = true;
    Tick(s, host);
    s.Run.TickRunning = false;
    if (s.Run.RestartPending) {
        s.Run.RestartPending = false;
        RestartCommand(s, host);
    }
}

void RestartCommand(GameState &s, GameHost &host)
{
    if (s.Run.TickRunning) {
        s.Run.RestartPending = true;
        return;
    }
    if (host.timerEnabled() && !host.askRestart())
        return;
    host.setTimerEnabled(false);
    InitForm(s, host);
    host.openLevelMenu();
}

void LevelChosen(GameState &s, GameHost &host, int16_t level)
{
    s.Level = level;
    StartGame(s, host);
}

} // namespace basAmida
