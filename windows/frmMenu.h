// SPDX-License-Identifier: MIT
// The level menu: three level buttons that start a game, and "終了".
// Every control has its name as its object name ("Label1", "picGame",
// "cmdMod0".."cmdMod2", "cmdEND").
#pragma once

#include "DialogFrame.h"
#include "GameHost.h"
#include "GameState.h"

class frmMenu final : public CaptionedDialog {
    Q_OBJECT

public:
    frmMenu(GameState &state, GameHost &host, QWidget *parent);

    // The one handler of the level buttons.
    void cmdMod_Click(int16_t index);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void place() override;

private:
    GameState &s_;
    GameHost &host_;
};
