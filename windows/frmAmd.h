// SPDX-License-Identifier: MIT
// The main window: the board, the side panel, the menus and the game timer.
// It is the rules' host on Qt: it paints what the state's Screen holds and
// carries out the sounds, pauses, timer and modal windows the rules ask for.
// Every control has its name as its object name ("picAMD", "lblScore",
// "lbldeld0".."lbldeld17", "lblScr0".."lblScr2", "cmdMenu", "tmrAMD", ...).
#pragma once

#include "GameHost.h"
#include "GameState.h"
#include "Services.h"

#include <QMainWindow>
#include <QTimer>

#include <array>

class QLabel;
class frmMenu;
class BoardView;
class PanelView;

class frmAmd final : public QMainWindow, public GameHost {
public:
    frmAmd(GameState &state, Services services);
    ~frmAmd() override;

    // GameHost
    void refresh(Surface what) override;
    void doEvents() override;
    void sleep(int ms) override;
    void playSound(Sound sound) override;
    bool timerEnabled() const override;
    void setTimerEnabled(bool on) override;
    void setTimerInterval(int ms) override;
    void showResult(const QString &headline, bool showTally) override;
    void openLevelMenu() override;
    void closeLevelMenu() override;
    bool askRestart() override;
    RandomSource &random() override;
    const Clock &clock() const override;

    // The commands, as the menus and buttons call them.
    void cmdMenu_Click();
    void endProgram();
    void his_Click();
    void mThis_Click();

    // Brings every widget in line with the state.
    void syncView();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildBoard();
    void buildPanel();
    void buildCounters(QWidget *panel);
    void setUpGameTimer();
    void placeOnScreen();
    void centreWithFrame(const QMargins &margins);
    void buildMenus();
    void drawLegend();
    void activated();

    GameState &s_;
    Services services_;
    QTimer tmrAMD_;
    BoardView *board_ = nullptr;
    PanelView *panel_ = nullptr;
    QLabel *lblScore_ = nullptr, *lblDices_ = nullptr, *lblDiceMax_ = nullptr;
    std::array<QLabel *, CounterCount> lbldeld_{};
    std::array<QLabel *, 3> lblScr_{};
    frmMenu *menu_ = nullptr;
    bool ending_ = false;
    bool frameToCome_ = false; // placed before the window manager told its frame
};
