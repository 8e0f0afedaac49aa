// SPDX-License-Identifier: MIT
// The level menu: three level buttons that start a game, and "終了".
// Every control has its name as its object name ("Label1", "picGame",
// "cmdMod0".."cmdMod2", "cmdEND").
#pragma once

#include "GameHost.h"
#include "GameState.h"
#include "DialogFrame.h"

#include <array>

class QLabel;
class QPushButton;

class frmMenu final : public CaptionedDialog {
    Q_OBJECT

public:
    frmMenu(GameState &state, GameHost &host, QWidget *parent);

    // The one handler of the level buttons.
    void cmdMod_Click(int16_t index);

    QLabel *Label1() const { return label1_; }
    QWidget *picGame() const { return picGame_; }
    QPushButton *cmdMod(int i) const { return cmdMod_[i]; }
    QPushButton *cmdEND() const { return cmdEND_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void place() override;

private:
    GameState &s_;
    GameHost &host_;
    QLabel *label1_;
    QWidget *picGame_;
    std::array<QPushButton *, 3> cmdMod_{};
    QPushButton *cmdEND_;
};
