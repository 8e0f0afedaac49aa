// SPDX-License-Identifier: MIT
#include "BoardView.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <cmath>

namespace {
constexpr int Edge = 2;

// A sprite's place on screen. Walking dice stand on half pixels; rounding
// every half the same way keeps each step 5 px (halves to even would move
// them 6 and 4 by turns) and leaves a resting die centred on its post.
QPoint screenPlace(const Sprite &sp)
{
    return {Edge + int(std::floor(sp.Left + 0.5f)), Edge + int(std::floor(sp.Top + 0.5f))};
}
} // namespace

BoardView::BoardView(QWidget *parent, const ScreenState &screen, Press press)
    : QWidget(parent)
    , screen_(screen)
    , press_(std::move(press))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect BoardView::spriteRect(int i) const
{
    const Sprite &sp = screen_.kDise[i];
    if (!sp.Loaded || !sp.Visible)
        return {};
    const QRect r(screenPlace(sp), sp.Picture.size());
    return r.intersected(boardArea());
}

QRect BoardView::boardArea() const { return {Edge, Edge, BoardInnerWidth, BoardInnerHeight}; }

void BoardView::syncSprites()
{
    for (int i = 0; i < DiceRecords; ++i) {
        const QRect now = spriteRect(i);
        if (now == shown_[i])
            continue;
        update(shown_[i]);
        update(now);
        shown_[i] = now;
    }
}

void BoardView::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QRect clip = e->rect();
    qDrawWinPanel(&p, rect(), palette(), true);
    p.drawImage(QPoint(Edge, Edge), screen_.picAMD);
    p.setClipRect(boardArea());
    for (int i = 0; i < DiceRecords; ++i) {
        const QRect r = spriteRect(i);
        if (!r.isEmpty() && r.intersects(clip))
            p.drawImage(screenPlace(screen_.kDise[i]), screen_.kDise[i].Picture);
    }
}

void BoardView::mousePressEvent(QMouseEvent *e)
{
    // A die lies over the board as a control of its own: a press on it is the die's, and
    // a die has nothing to do with one.
    for (int i = 0; i < DiceRecords; ++i)
        if (spriteRect(i).contains(e->position().toPoint()))
            return;
    const QPointF at = e->position() - QPointF(Edge, Edge);
    press_(int(e->button()), int(e->modifiers()), float(at.x()), float(at.y()));
}
