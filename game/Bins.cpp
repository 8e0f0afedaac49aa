#include "Bins.h"

#include "Board.h"
#include "Run.h"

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

void raiseCounter(GameState &s, int level, int m)
{
    QString &caption = s.Screen.lbldeld[6 * (level - 1) + m - 1];
    caption = Num(caption.toLongLong() + 1);
}

void popUp(GameState &s, GameHost &host, int n, int points)
{
    s.Screen.lblScr[n].Caption = QLatin1Char('+') + Num(points);
    host.doEvents();
    s.Score += points;
}

} // namespace

void SetBin(GameState &s, GameHost &host, int lane, int row, int value)
{
    if (value == 7)
        value = 0;
    s.Bins[lane][row] = value;
    Blit(s.Screen.picAMD, binX(lane), 25 * row + 295, s.Screen.picDice_Kage, DieSize * value, 0, DieSize, DieSize);
    host.refresh(Surface::Board);
}

void DrawSquash(GameState &s, int lane, int picture, int f)
{
    const int x0 = binX(lane);
    if (picture == 1) {
        squashFrame(s.Screen.picAMD, x0, 320, s.Screen.picDices, f);
        squashFrame(s.Screen.picAMD, x0, 332, s.Screen.picDices, f + 1);
    } else {
        squashFrame(s.Screen.picAMD, x0, 345, s.Screen.picDices, f + 1);
        squashFrame(s.Screen.picAMD, x0, 358, s.Screen.picDices, f + 2);
    }
}

void LandDice(GameState &s, GameHost &host, int lane, int f, int i)
{
    auto &bin = s.Bins[lane];
    s.LandedCount += 1;
    s.Screen.kDise[i].Visible = false;
    s.Screen.kDise[i].Enabled = false;
    host.refresh(Surface::Sprites);

    const int r1 = bin[1];
    if (r1 == 0) {
        SetBin(s, host, lane, 1, f);
        return;
    }
    if (r1 != f) {
        if (bin[2] == 0) {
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
        return;
    }

    // The chain runs level by level; each step reads the bins afresh.
    auto merge = [&] {
        host.playSound(1);
        for (PopUp &label : s.Screen.lblScr) {
            label.Left = lane * s.LaneWidth;
            label.Visible = true;
        }
        popUp(s, host, 0, f);
        raiseCounter(s, 1, f);
        if (f == 6) {
            host.sleep(1000);
            SetBin(s, host, lane, 1, bin[2]);
            SetBin(s, host, lane, 2, 0);
            SetBin(s, host, lane, 2, bin[3]);
            SetBin(s, host, lane, 3, 0);
            return;
        }
        DrawSquash(s, lane, 1, f);
        host.refresh(Surface::Board);
        host.sleep(300);
        SetBin(s, host, lane, 1, f + 1);
        host.sleep(300);
        if (bin[1] != bin[2])
            return;

        host.playSound(2);
        popUp(s, host, 1, 10 * (f + 1));
        raiseCounter(s, 2, f + 1);
        if (bin[2] == 6) {
            host.sleep(600);
            SetBin(s, host, lane, 1, bin[1] + 1);
            SetBin(s, host, lane, 2, bin[3]);
            SetBin(s, host, lane, 3, 0);
            SetBin(s, host, lane, 1, bin[2]);
            SetBin(s, host, lane, 2, 0);
            return;
        }
        DrawSquash(s, lane, 2, f);
        host.refresh(Surface::Board);
        host.sleep(300);
        SetBin(s, host, lane, 1, bin[1] + 1);
        SetBin(s, host, lane, 2, bin[3]);
        SetBin(s, host, lane, 3, 0);
        host.sleep(300);
        if (bin[1] != bin[2])
            return;

        host.playSound(3);
        popUp(s, host, 2, 100 * (f + 2));
        raiseCounter(s, 3, f + 2);
        host.refresh(Surface::Board);
        host.sleep(600);
        if (bin[2] == 6) {
            SetBin(s, host, lane, 1, 0);
        } else {
            SetBin(s, host, lane, 1, bin[2] + 1);
        }
        SetBin(s, host, lane, 2, 0);
        SetBin(s, host, lane, 3, 0);
    };
    merge();

    for (PopUp &label : s.Screen.lblScr)
        label.Visible = false;
    for (PopUp &label : s.Screen.lblScr)
        label.Caption.clear();
    host.refresh(Surface::PopUps);
}

} // namespace basAmida
