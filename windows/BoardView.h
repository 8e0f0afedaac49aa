// SPDX-License-Identifier: MIT
// The board picAMD on screen: its retained picture with the die sprites over
// it. Painting reads the screen state and nothing else; presses on the board
// go to the rules through the window, presses on a die stay the die's.
#pragma once

#include "GameState.h"

#include <QWidget>

#include <array>
#include <functional>

class BoardView final : public QWidget {
public:
    // A press in board coordinates, with its button and shift state.
    using Press = std::function<void(int button, int shift, float x, float y)>;
    BoardView(QWidget *parent, const ScreenState &screen, Press press);
    // Queues a repaint of the sprites that moved, appeared or went away.
    void syncSprites();
    // Where sprite i stands on this widget, the edge included.
    QRect spriteRect(int i) const;
    // The board's picture on this widget: board point (0, 0) is its top left.
    QRect boardArea() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    const ScreenState &screen_;
    Press press_;
    std::array<QRect, DiceRecords> shown_{}; // as last queued for painting
};
