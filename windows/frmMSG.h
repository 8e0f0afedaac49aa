// SPDX-License-Identifier: MIT
// The result window that ends every game: the score, and after a clear a
// short tally of score, clear bonus and the pips left into a total.
// Every control has its name as its object name ("lblMSG", "lblScore0"..
// "lblScore3", "picScore", "Label1", "cmdEND", "tmrScore", ...).
#pragma once

#include "GameState.h"
#include "Services.h"
#include "DialogFrame.h"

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

    QLabel *lblMSG() const { return lblMSG_; }
    QLabel *lblScore(int i) const { return lblScore_[size_t(i)]; }
    QLabel *Label1() const { return label1_; }
    QLabel *Label2() const { return label2_; }
    QLabel *Label4() const { return label4_; }
    QLabel *Label6() const { return label6_; }
    QWidget *picScore() const { return picScore_; }
    QPushButton *cmdEND() const { return cmdEND_; }
    const QTimer &tmrScore() const { return tmrScore_; }
    int16_t TallyStep() const { return tallyStep_; }
    int32_t PipsLeft() const { return pipsLeft_; }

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
    RunData &run_;         // the best scores the 終了 button records into
    Services services_;
    QLabel *lblMSG_;
    QLabel *label6_;
    QWidget *picScore_;
    QLabel *label1_;
    QLabel *label2_;
    QLabel *label4_;
    std::array<QLabel *, 4> lblScore_{};
    QPushButton *cmdEND_;
    QTimer tmrScore_;
    int16_t tallyStep_ = 0;
    int32_t pipsLeft_ = 0;
    bool ended_ = false; // 終了 was pressed
};
