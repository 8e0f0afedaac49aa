// SPDX-License-Identifier: MIT
// The game's windows for scripts/ci-wm.sh, which looks at them on a real X
// server: the main window as the program makes it, but each game starts as
// if its last die were falling, and with best scores of 0, so that it ends
// within seconds with the result window and the name box.
#include "GameState.h"
#include "Random.h"
#include "Application.h"
#include "frmAmd.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

namespace {
class Silence final : public SoundOutput {
public:
    void play(int) override {}
};
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hakoron"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HAKORON_VERSION));
    SetUpApplication(app);

    // The best score is written here: in the caller's runtime folder, which goes with the run
    // even when the tour is killed, as the checks end it.
    const QTemporaryDir folder(qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::tempPath()) +
                               QStringLiteral("/wm-tour-XXXXXX"));
    GameState s;
    s.Run.AppDir = folder.path() + QLatin1Char('/');
    MixingRandom random;
    SystemClock clock;
    Silence sound;
    DesktopOpener opener;
    frmAmd window(s, Services{random, clock, sound, opener});
    // A game just begun (its first die falling, none landed) skips to its last die.
    QTimer skip;
    QObject::connect(&skip, &QTimer::timeout, [&s] {
        GameData &g = s.Game;
        if (g.Dice[0].Active && g.CurDice == 0 && g.LandedCount == 0)
            g.CurDice = g.LandedCount = int16_t(DiceQuota[size_t(g.Level)] - 1);
    });
    skip.start(10);
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
