#include "Startup.h"

#include "Application.h"
#include "frmAmd.h"

#include <QCoreApplication>

QtStartup::QtStartup(GameState &state)
    : s_(state)
{
}

QtStartup::~QtStartup() = default;

bool QtStartup::anotherCopyRunning() { return !lock_.take(); }

QString QtStartup::programFolder() const { return QCoreApplication::applicationDirPath(); }

void QtStartup::showMainWindow()
{
    sound_ = std::make_unique<ThreadedSoundPlayer>(s_.Run.DataDir);
    window_ = std::make_unique<frmAmd>(s_, Services{random_, clock_, *sound_, opener_});
    new AfterFirstPaint(window_.get(), [sound = sound_.get()] { sound->open(); });
    window_->show();
    window_->activateWindow();
}
