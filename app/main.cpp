#include "Fonts.h"
#include "GameState.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    const std::jthread fonts = WarmUpFonts();
    // Whole scale factors keep the fixed-pixel art crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hakoron"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HAKORON_VERSION));
    SetUpApplication(app);

    GameState state;
    QtStartup startup(state);
    if (!basAmida::Main(state, startup))
        return 0;
    return QApplication::exec();
}
