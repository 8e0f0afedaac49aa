// SPDX-License-Identifier: MIT
// The ladder board: its retained picture, the rungs and the board reset.
#pragma once

#include "GameHost.h"
#include "GameState.h"

#include <QRgb>

#include <cmath>
#include <cstdint>

inline constexpr QRgb FieldColour = qRgb(160, 255, 160);
inline constexpr QRgb PostColour = qRgb(200, 160, 80);

// Int(v): the greatest whole number not above v.
inline int32_t Int(double v) { return int32_t(std::floor(v)); }
// A float turned into a whole number: nearest, halves to the even neighbour.
inline int32_t CInt(double v) { return int32_t(std::nearbyint(v)); }

namespace basAmida {

// Fills columns x1..x2 and rows y1..y2, both corners included.
void fillBox(QImage &img, int x1, int y1, int x2, int y2, QRgb colour);
// A plain copy of a w x h block, clipped to both pictures.
void blit(QImage &dst, int dx, int dy, const QImage &src, int sx, int sy, int w, int h);

void InitForm(GameState &s);
// What a cell holds for a press: nothing (0), a rung (1), or nothing but a rung beside it (2).
enum class RungCell { Free = 0, Rung = 1, Beside = 2 };
RungCell RungAt(const GameState &s, double x, double y);
// Any button, any shift state: a press toggles the rung under it.
void picAMD_MouseDown(GameState &s, GameHost &host, int button, int shift, float X, float Y);

} // namespace basAmida
