// SPDX-License-Identifier: MIT
// The game's windows for the checks that look at them on real desktops
// (scripts/ci-wm.sh, ci-desktops.sh): the main window as the program makes it,
// but each game starts as if its last die were falling, and with best scores
// of 0, so that it ends within seconds with the result window and the name box.
//
// With --layout it prints, for each window, where its controls stand, so that
// no script copies a coordinate: one line a control, "WINDOW NAME X Y W H",
// in pixels of the window as the window system sees it (its own caption
// included, a window manager's frame not). The line "WINDOW anchor ..." is the
// box of the colour a script finds the window by on a screenshot; "main board ..."
// is the board's own picture, whose top left is board point (0, 0).
#include "Application.h"
#include "BoardView.h"
#include "FakeServices.h"
#include "GameState.h"
#include "Random.h"
#include "frmAmd.h"
#include "frmKBNinfo.h"
#include "frmMSG.h"
#include "frmMenu.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

void line(QTextStream &out, const char *window, const QString &name, const QRect &r)
{
    out << window << ' ' << name << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height() << '\n';
}

// The box of one colour on the window as it paints.
QRect colourBox(QWidget *window, const QColor &colour)
{
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == colour.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

// The anchor colour's box, and every named button of the window.
void buttons(QTextStream &out, const char *name, QWidget *window, const QColor &anchor)
{
    line(out, name, QStringLiteral("anchor"), colourBox(window, anchor));
    line(out, name, QStringLiteral("window"), window->rect());
    for (const QPushButton *b : window->findChildren<QPushButton *>())
        if (!b->objectName().isEmpty())
            line(out, name, b->objectName(), QRect(b->mapTo(window, QPoint()), b->size()));
}

int printLayout(GameState &s, frmAmd &window, Services services)
{
    QTextStream out(stdout);
    buttons(out, "main", &window, QColor(160, 255, 160));
    const auto *board = window.findChild<BoardView *>(QStringLiteral("picAMD"));
    line(out, "main", board->objectName(), QRect(board->mapTo(&window, QPoint()), board->size()));
    line(out, "main", QStringLiteral("board"), board->boardArea().translated(board->mapTo(&window, QPoint())));
    const QMenuBar *bar = window.menuBar();
    for (QAction *a : bar->actions())
        line(out, "main", a->menu() ? a->menu()->objectName() : a->objectName(),
             QRect(bar->mapTo(&window, bar->actionGeometry(a).topLeft()), bar->actionGeometry(a).size()));
    frmMenu menu(s, window, &window);
    buttons(out, "menu", &menu, QColor(255, 192, 255));
    s.Game.GameCleared = True;
    frmMSG result(s, services, &window);
    buttons(out, "result", &result, QColor(192, 255, 192));
    frmKBNinfo about(services.opener, &window);
    buttons(out, "about", &about, QColor(0, 0, 255));
    out.flush();
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hakoron"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HAKORON_VERSION));
    setUpApplication(app);

    // The best score is written here: in the caller's runtime folder, which goes with the run
    // even when the tour is killed, as the checks end it.
    const QTemporaryDir folder(qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::tempPath())
                               + QStringLiteral("/wm-tour-XXXXXX"));
    GameState s;
    Records records;
    const QString file = folder.filePath(QStringLiteral("hakoron.ini"));
    records.files = {file, file};
    MixingRandom random;
    SystemClock clock;
    SoundLog sound; // heard by no one
    DesktopOpener opener;
    const Services services{random, clock, sound, opener, records};
    frmAmd window(s, services);
    if (QCoreApplication::arguments().contains(QStringLiteral("--layout")))
        return printLayout(s, window, services);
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
