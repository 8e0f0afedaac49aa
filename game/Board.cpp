// SPDX-License-Identifier: MIT
#include "Board.h"

#include <algorithm>
#include <cstring>

namespace basAmida {

// Both corners are clipped to the picture first, so callers may pass boxes that run over its edge.
void fillBox(QImage &img, int x1, int y1, int x2, int y2, QRgb colour)
{
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, img.width() - 1), y2 = std::min(y2, img.height() - 1);
    for (int y = y1; y <= y2; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        // The + 1 is needed because x2 is itself painted, while std::fill stops before its end
        // pointer.
        std::fill(line + x1, line + x2 + 1, colour);
    }
}

void blit(QImage &dst, int dx, int dy, const QImage &src, int sx, int sy, int w, int h)
{
    // Rows are copied as raw 32-bit pixels with no conversion, so both formats must match.
    Q_ASSERT(dst.format() == src.format() && dst.depth() == 32);
    // Offsets into the block, skipping what lies left of or above either picture: dx = -5 starts
    // at block column 5.
    const int x0 = std::max({0, -dx, -sx}), y0 = std::max({0, -dy, -sy});
    w = std::min({w, dst.width() - dx, src.width() - sx});
    h = std::min({h, dst.height() - dy, src.height() - sy});
    // Only the width needs this test: a negative one would become a huge size_t, while a spent
    // height just leaves the loop empty.
    if (w <= x0)
        return;
    for (int y = y0; y < h; ++y)
        std::memcpy(reinterpret_cast<QRgb *>(dst.scanLine(dy + y)) + dx + x0,
                    reinterpret_cast<const QRgb *>(src.constScanLine(sy + y)) + sx + x0, size_t(w - x0) * sizeof(QRgb));
}

void InitForm(GameState &s)
{
    ScreenState &screen = s.Screen;
    // Relies on the last game's CurDice, so it must run before that is zeroed below.
    for (int i = 1; i <= s.Game.CurDice; ++i) {
        screen.kDise[i] = Sprite{};
        s.Game.Dice[i].Active = False;
    }
    // Sprite 0 stays loaded, but a die of the last game must not lie frozen
    // over the fresh board; the next game's start shows it again.
    screen.kDise[0].Visible = false;
    screen.picAMD.fill(Qt::white);

    const int c = Int(double(BoardWidth - LaneWidth) / LaneWidth);
    fillBox(screen.picAMD, LaneWidth, FieldTop, c * LaneWidth, FieldBottom, FieldColour);
    for (int k = 1; k <= LaneCount; ++k)
        fillBox(screen.picAMD, k * LaneWidth - 2, FieldTop, k * LaneWidth + 2, FieldBottom, PostColour);

    // RowCount comes first because it sizes the rung grid.
    s.Game.RowCount = Int(double(GridFoot) / StepSize);
    s.Game.RungGrid.reset(s.Game.RowCount);
    for (auto &lane : s.Game.Bins)
        lane.fill(0);
    screen.lbldeld.fill(QStringLiteral("0"));
    s.Game.CurDice = 0;
    s.Game.LandedCount = 0;
    screen.lblDices = QStringLiteral("1");
    screen.lblDiceMax = QStringLiteral("0");
    s.Game.Score = 0;
}

RungCell RungAt(const GameState &s, double x, double y)
{
    // CInt rounds to nearest, so x and y should be cell corners; a raw point past a cell's middle
    // would pick the next one.
    const int g = CInt(x / LaneWidth), r = CInt(y / StepSize);
    if (s.Game.RungGrid(g, r) == 1)
        return RungCell::Rung;
    const bool beside = s.Game.RungGrid(g - 1, r) != 0 || s.Game.RungGrid(g, r - 1) != 0
                     || s.Game.RungGrid(g + 1, r) != 0 || s.Game.RungGrid(g, r + 1) != 0;
    return beside ? RungCell::Beside : RungCell::Free;
}

void picAMD_MouseDown(GameState &s, GameHost &host, int button, int shift, float X, float Y)
{
    Q_UNUSED(button);
    Q_UNUSED(shift);
    const int sx = Int(double(X) / LaneWidth) * LaneWidth;
    const int sy = Int(double(Y) / StepSize) * StepSize;
    // Tests the raw point with strict bounds, so a press exactly on an edge is ignored.
    if (!(LaneWidth < X && X < LaneCount * LaneWidth && FieldTop < Y && Y < PressFoot))
        return;
    const int g = sx / LaneWidth, r = sy / StepSize;
    switch (RungAt(s, sx, sy)) {
    case RungCell::Free:
        // The box includes row sy + StepSize, the next cell's first; the Beside rule keeps rungs
        // out of that cell.
        fillBox(s.Screen.picAMD, sx, sy, sx + LaneWidth, sy + StepSize, PostColour);
        s.Game.RungGrid(g, r) = 1;
        break;
    case RungCell::Rung:
        // The three columns left at each end lie inside the posts.
        fillBox(s.Screen.picAMD, sx + 3, sy, sx + LaneWidth - 3, sy + StepSize, FieldColour);
        s.Game.RungGrid(g, r) = 0;
        break;
    case RungCell::Beside: break;
    }
    host.refresh(Surface::Board);
}

} // namespace basAmida
