// SPDX-License-Identifier: MIT
// Everything the rules need from the outside world. The main window supplies
// it on Qt; tests supply a recorder that writes down each call in order.
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// A pseudo-random source with values uniform in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseed(quint64 clock) = 0;
    virtual double next() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual quint64 ticks() const = 0; // what a reseed takes
    virtual QDate today() const = 0;
};

enum class Surface { Board, Sprites, Panel, PopUps, MainWindow };

// The merge sound of each chain level; its number is its wave's, wav/N.wav.
enum class Sound { Level1 = 1, Level2 = 2, Level3 = 3 };

class GameHost {
public:
    virtual ~GameHost() = default;

    // Show what changed in the state.
    virtual void refresh(Surface what) = 0;
    // A yield point: pending window events run here.
    virtual void doEvents() = 0;
    // A blocking pause: nothing runs or repaints meanwhile.
    virtual void sleep(int ms) = 0;
    // Start the sound without waiting; it replaces one still playing.
    virtual void playSound(Sound sound) = 0;

    // The game timer tmrAMD.
    virtual bool timerEnabled() const = 0;
    virtual void setTimerEnabled(bool on) = 0;
    virtual void setTimerInterval(int ms) = 0;

    // Modal windows; each returns when the window has closed.
    virtual void showResult(const QString &headline, bool showTally) = 0;
    virtual void openLevelMenu() = 0;
    virtual void closeLevelMenu() = 0;
    virtual bool askRestart() = 0; // true for Yes

    virtual RandomSource &random() = 0;
    virtual const Clock &clock() const = 0;
};
