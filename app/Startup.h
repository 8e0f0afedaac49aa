// SPDX-License-Identifier: MIT
// The program's start on Qt: one running copy, and the main window with the
// real sound, clock, random source and link opener.
#pragma once

#include "BringToFront.h"
#include "Main.h"
#include "Random.h"
#include "SingleCopy.h"
#include "Sound.h"
#include "UrlOpener.h"

#include <memory>

class frmAmd;

class QtStartup final : public StartupHost {
public:
    // launch: what the launcher handed this start, passed on to a running copy.
    QtStartup(GameState &state, Records &records, LaunchToken launch);
    ~QtStartup() override;
    bool anotherCopyRunning() override;
    QString programFolder() const override;
    void showMainWindow(const Install &install) override;

    frmAmd *mainWindow() const { return window_.get(); }

private:
    GameState &s_;
    Records &records_;
    LaunchToken launch_;
    SingleCopyLock lock_;
    MixingRandom random_;
    SystemClock clock_;
    DesktopOpener opener_;
    std::unique_ptr<ThreadedSoundPlayer> sound_;
    std::unique_ptr<frmAmd> window_;
};
