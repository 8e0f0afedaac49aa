// SPDX-License-Identifier: MIT
#include "Application.h"
#include "BringToFront.h"
#include "Display.h"
#include "GameState.h"
#include "Startup.h"

#include <QApplication>
#include <QCommandLineParser>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <memory>
#include <optional>

namespace {

// --help and --version answer before any window, lock or record, so they
// need no display. Any other argument (a launcher's file names, %U, an
// option we do not know) is ignored and the game starts as usual.
std::optional<int> answerCommandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // Qt's own -reverse or -platformpluginpath must not read as -v or -h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "ハコロン: a falling-dice puzzle. Lay rungs between six posts to steer the dice into the bins."));
    // Our own two options: Qt's --help-all would list options of a GUI application not made yet.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QStringLiteral("Show this help and quit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and quit."));
    parser.addOptions({help, version});
    parser.parse(arguments); // unknown options are no error here
    QString answer;
    if (parser.isSet(version)) {
        answer = QCoreApplication::applicationName() + QLatin1Char(' ') + QStringLiteral(HAKORON_RELEASE) + u'\n';
    } else if (parser.isSet(help)) {
        const QCoreApplication app(argc, argv); // the usage line names the program as it was called
        answer = parser.helpText();
    } else {
        return std::nullopt;
    }
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("hakoron"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HAKORON_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral(HAKORON_DEVELOPER));
    QCoreApplication::setOrganizationDomain(QStringLiteral(HAKORON_ORGANIZATION_DOMAIN));
    // The desktop entry's id: the Wayland app id, and what docks match the window to.
    QGuiApplication::setDesktopFileName(QStringLiteral(HAKORON_APP_ID));
    if (const std::optional<int> answered = answerCommandLine(argc, argv))
        return *answered;
    std::unique_ptr<DisplayHold> looked; // held until Qt has its own connection
    if (saidNoDisplay(argc, argv, looked))
        return 1;

    // Read before Qt, which takes the startup id out of the environment.
    LaunchToken launch{qgetenv("XDG_ACTIVATION_TOKEN"), qgetenv("DESKTOP_STARTUP_ID")};
    // Whole scale factors keep the fixed-pixel art crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    looked.reset();
    // Qt 6.4 keeps a locale that is not UTF-8 (C, POSIX: an empty environment), and Xlib then
    // writes the windows' legacy WM_NAME as mojibake. Qt itself takes text as UTF-8 anyway.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    setUpApplication(app);

    GameState state;
    Records records;
    QtStartup startup(state, records, std::move(launch));
    if (!basAmida::Main(state, records, startup))
        return 0;
    return QApplication::exec();
}
