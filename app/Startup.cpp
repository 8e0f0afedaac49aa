// SPDX-License-Identifier: MIT
#include "Startup.h"

#include "AfterFirstPaint.h"
#include "frmAmd.h"

#include <QCoreApplication>

// Carries out the start-up steps on Qt: a second copy hands its launch token to the lock's holder,
// while the first builds the sound player and then the window that uses it.
QtStartup::QtStartup(GameState &state, Records &records, LaunchToken launch)
    : s_(state)
    , records_(records)
    , launch_(std::move(launch))
{
}

// Defined here because destroying window_ needs the complete frmAmd, which the header only
// declares.
QtStartup::~QtStartup() = default;

bool QtStartup::anotherCopyRunning()
{
    if (lock_.take())
        return false;
    // The running copy comes to the front with this start's token; this one ends all the same.
    lock_.callHolder(launch_.activation + '\n' + launch_.startupId);
    return true;
}

QString QtStartup::programFolder() const { return QCoreApplication::applicationDirPath(); }

void QtStartup::showMainWindow(const Install &install)
{
    sound_ = std::make_unique<ThreadedSoundPlayer>(install.wavesDir);
    window_ = std::make_unique<frmAmd>(s_, Services{random_, clock_, *sound_, opener_, records_});
    new AfterFirstPaint(window_.get(), [sound = sound_.get()] { sound->open(); });
    lock_.onCalled([window = window_.get()](const QByteArray &message) {
        const QList<QByteArray> token = message.split('\n');
        // Undoes the joining in anotherCopyRunning; value() gives an empty token where a part is
        // absent.
        bringToFront(window, LaunchToken{token.value(0), token.value(1)});
    });
    window_->show();
    window_->activateWindow();
}
