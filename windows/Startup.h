// The program's start on Qt: Japanese buttons and fonts, one running copy,
// and the main window with the real sound, clock and random source.
#pragma once

#include "Main.h"
#include "Random.h"
#include "Sound.h"
#include "UrlOpener.h"

#include <QLockFile>

#include <memory>

class QApplication;
class frmAmd;

// Qt's own Japanese captions whatever the locale, the style and default font.
void SetUpApplication(QApplication &app);

class QtStartup final : public StartupHost {
public:
    explicit QtStartup(GameState &state);
    ~QtStartup() override;
    bool anotherCopyRunning() override;
    QString programFolder() const override;
    void showMainWindow() override;

    frmAmd *mainWindow() const { return window_.get(); }

private:
    GameState &s_;
    std::unique_ptr<QLockFile> lock_;
    MixingRandom random_;
    SystemClock clock_;
    DesktopOpener opener_;
    std::unique_ptr<ThreadedSoundPlayer> sound_;
    std::unique_ptr<frmAmd> window_;
};
