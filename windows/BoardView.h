// The board picAMD on screen: its retained picture with the die sprites over
// it. Presses go to the rules; painting reads the state and nothing else.
#pragma once

#include "GameHost.h"
#include "GameState.h"

#include <QWidget>

#include <array>

class BoardView final : public QWidget {
public:
    BoardView(QWidget *parent, GameState &state, GameHost &host);
    // Queues a repaint of the sprites that moved, appeared or went away.
    void syncSprites();
    // Where sprite i stands on this widget, the edge included.
    QRect spriteRect(int i) const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    GameState &s_;
    GameHost &host_;
    std::array<QRect, DiceRecords> shown_{}; // as last queued for painting
};
