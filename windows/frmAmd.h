// The main window: the board, the side panel, the menus and the game timer.
// It is the rules' host on Qt: it paints what the state holds and carries
// out the sounds, pauses, timer and modal windows the rules ask for.
#pragma once

#include "GameHost.h"
#include "GameState.h"
#include "Services.h"

#include <QMainWindow>
#include <QTimer>

#include <array>

class QLabel;
class QPushButton;
class QAction;
class QMenu;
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
    void playSound(int n) override;
    bool timerEnabled() const override;
    void setTimerEnabled(bool on) override;
    int timerInterval() const override;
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

    // For tests: the controls by their names.
    BoardView *picAMD() const { return board_; }
    QWidget *picScore() const;
    QLabel *lblScore() const { return lblScore_; }
    QLabel *lblDices() const { return lblDices_; }
    QLabel *lblDiceMax() const { return lblDiceMax_; }
    QLabel *lbldeld(int i) const { return lbldeld_[i]; }
    QLabel *lblScr(int i) const { return lblScr_[i]; }
    QPushButton *cmdMenu() const { return cmdMenu_; }
    QPushButton *cmdEnd() const { return cmdEnd_; }
    QMenu *mFile() const { return mFile_; }
    QAction *his() const { return his_; }
    QAction *amd_End() const { return amdEnd_; }
    QAction *mThis() const { return mThis_; }
    QTimer &tmrAMD() { return tmrAMD_; }
    frmMenu *levelMenu() const { return menu_; }
    bool ending() const { return ending_; }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildPanel();
    void buildMenus();
    void drawLegend();
    void activated();

    GameState &s_;
    Services services_;
    QTimer tmrAMD_;
    BoardView *board_ = nullptr;
    PanelView *panel_ = nullptr;
    QLabel *lblScore_ = nullptr, *lblDices_ = nullptr, *lblDiceMax_ = nullptr;
    std::array<QLabel *, 18> lbldeld_{};
    std::array<QLabel *, 3> lblScr_{};
    QPushButton *cmdMenu_ = nullptr, *cmdEnd_ = nullptr;
    QMenu *mFile_ = nullptr;
    QAction *his_ = nullptr, *amdEnd_ = nullptr, *mThis_ = nullptr;
    frmMenu *menu_ = nullptr;
    bool firstMenuOpen_ = false;
    bool ending_ = false;
};
