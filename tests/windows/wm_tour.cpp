// The game's windows for scripts/ci-wm.sh, which looks at them on a real X
// server: the main window as the program makes it, but with levels of one
// die and best scores of 0, so that a game ends within seconds with the
// result window and the name box.
#include "GameState.h"
#include "Random.h"
#include "Startup.h"
#include "frmAmd.h"

#include <QApplication>
#include <QTemporaryDir>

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

    const QTemporaryDir folder; // the best score is written here
    GameState s;
    s.AppDir = folder.path() + QLatin1Char('/');
    s.DiceQuota = {1, 1, 1};
    MixingRandom random;
    SystemClock clock;
    Silence sound;
    DesktopOpener opener;
    frmAmd window(s, Services{random, clock, sound, opener});
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
