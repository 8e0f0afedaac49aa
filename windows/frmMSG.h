// SPDX-License-Identifier: MIT
// The result window that ends every game: the score, and after a clear a
// short tally of score, clear bonus and the pips left into a total.
// Every control has its name as its object name ("lblMSG", "lblScore0"..
// "lblScore3", "picScore", "Label1", "cmdEND", "tmrScore", ...).
#pragma once

#include "DialogFrame.h"
#include "GameState.h"
#include "Services.h"

#include <QTimer>

#include <array>

class QLabel;
class QPushButton;

class frmMSG final : public CaptionedDialog {
public:
    // Loads the window from the ended game; GameCleared must already be set.
    frmMSG(GameState &state, Services services, QWidget *parent);
    void setHeadline(const QString &text);
    void setTallyShown(bool shown);

    // "終了": the best-score recording, then the window closes.
    void cmdEND_Click();

    // Only "終了" closes the window: Escape and the window manager's close do not.
    void reject() override {}

protected:
    void place() override;

private:
    void buildTally(QWidget *area);
    void buildEndButton(QWidget *area);
    void load();
    // One tick of tmrScore: the next figure moves into the total.
    void tmrScore_Timer();
    int32_t clearBonus() const;

    const GameData &game_; // read only: the game has ended
    Services services_;
    QLabel *lblMSG_;
    QWidget *picScore_;
    std::array<QLabel *, 4> lblScore_{};
    QPushButton *cmdEND_;
    QTimer tmrScore_;
    int16_t tallyStep_ = 0;
    int32_t pipsLeft_ = 0;
    bool ended_ = false; // 終了 was pressed
};
