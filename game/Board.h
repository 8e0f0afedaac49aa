// The ladder board: its retained picture, the rungs and the board reset.
#pragma once

#include "GameHost.h"
#include "GameState.h"

#include <QRgb>

#include <cmath>
#include <cstdint>

inline constexpr QRgb FieldColour = qRgb(160, 255, 160);
inline constexpr QRgb PostColour = qRgb(200, 160, 80);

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

// Int(v): the greatest whole number not above v.
inline int32_t Int(double v) { return int32_t(std::floor(v)); }
// A float turned into a whole number: nearest, halves to the even neighbour.
inline int32_t CInt(double v) { return int32_t(std::nearbyint(v)); }

namespace basAmida {

// Fills columns x1..x2 and rows y1..y2, both corners included.
void FillBox(QImage &img, int x1, int y1, int x2, int y2, QRgb colour);
// A plain copy of a w x h block, clipped to both pictures.
void Blit(QImage &dst, int dx, int dy, const QImage &src, int sx, int sy, int w, int h);

void InitForm(GameState &s, GameHost &host);
// 0 free, 1 a rung here, 2 free but a rung beside it.
int RungAt(const GameState &s, double x, double y);
// Any button, any shift state: a press toggles the rung under it.
void BoardMouseDown(GameState &s, GameHost &host, int button, int shift, float X, float Y);

} // namespace basAmida
