// SPDX-License-Identifier: MIT
// A host that does nothing at all: what the rules cost on their own, with
// no window, no log and no waiting.
#pragma once

#include "GameHost.h"
#include "Recorder.h"

class NullHost final : public GameHost {
public:
    ScriptedRandom rng;
    FixedClock clk;
    bool enabled = true;
    int interval = 60;

    void refresh(Surface) override {}
    void doEvents() override {}
    void sleep(int) override {}
    void playSound(Sound) override {}
    bool timerEnabled() const override { return enabled; }
    void setTimerEnabled(bool on) override { enabled = on; }
    void setTimerInterval(int ms) override { interval = ms; }
    void showResult(const QString &, bool) override {}
    void openLevelMenu() override {}
    void closeLevelMenu() override {}
    bool askRestart() override { return true; }
    RandomSource &random() override { return rng; }
    const Clock &clock() const override { return clk; }
};
