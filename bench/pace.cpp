// SPDX-License-Identifier: MIT
// The pace of the real main window: how long a die takes from its creation to
// its landing, against the game timer's interval. Plays beginner games on the
// program's own start-up and frmAmd, answering the level menu and the result
// window as a player would, and times each tick from outside the rules: a
// filter on the game timer sees a tick begin, a later slot on its timeout
// sees it end.
//
//   pace SECONDS [LANDINGS]   (from a folder holding wav/, under Xvfb)
//
// After LANDINGS landings (default 4) the player starts afresh with 始めから,
// so that each run sees many first dice of a game.
#include "Application.h"
#include "Modal.h"
#include "Startup.h"
#include "frmAmd.h"
#include "frmMSG.h"
#include "frmMenu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// A tick that runs longer than this holds the timer back (a merge's pause,
// a modal window): a fall that meets one is not a measure of the timer.
constexpr double LongTick = 5.0;

struct Fall {
    double created = 0; // ms
    int interval = 0;
    bool clean = true;
    int ticks = 0; // ticks after its creation, the landing one included
};

struct Landed {
    double ms;
    int ticks;
    int interval;
};

class TickWatch final : public QObject {
public:
    TickWatch(GameState &s, frmAmd &w, int landingsPerGame)
        : s_(s)
        , w_(w)
        , landingsPerGame_(landingsPerGame)
    {
        clock_.start();
        tmrAMD_ = w.findChild<QTimer *>(QStringLiteral("tmrAMD"));
        QTimer *tmrAMD = tmrAMD_;
        tmrAMD->installEventFilter(this);
        connect(tmrAMD, &QTimer::timeout, this, [this] { after(); });
        poll_.setInterval(50);
        connect(&poll_, &QTimer::timeout, this, [this] { player(); });
        poll_.start();
    }
    const std::vector<Landed> &landed() const { return landed_; }
    const std::vector<std::pair<int, double>> &periods() const { return periods_; }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Timer)
            before();
        return false;
    }

private:
    double now() const { return double(clock_.nsecsElapsed()) / 1e6; }

    void before()
    {
        start_ = now();
        for (int i = 0; i < DiceRecords; ++i)
            active_[i] = s_.Game.Dice[i].Active != 0;
        if (lastStart_ > 0 && lastClean_ && interval_ == tmrAMD_->interval())
            periods_.emplace_back(interval_, start_ - lastStart_);
        lastStart_ = start_;
        interval_ = tmrAMD_->interval();
    }

    void after()
    {
        const double end = now();
        const bool clean = end - start_ < LongTick;
        lastClean_ = clean;
        for (int i = 0; i < DiceRecords; ++i) {
            const bool active = s_.Game.Dice[i].Active != 0;
            Fall &f = falls_[i];
            if (active_[i]) {
                f.ticks += 1;
                if (!active) {
                    if (f.clean && f.interval == interval_)
                        landed_.push_back({start_ - f.created, f.ticks, f.interval});
                    if (++landings_ == landingsPerGame_ && !restartQueued_) {
                        restartQueued_ = true;
                        QTimer::singleShot(0, &w_, [this] { w_.cmdMenu_Click(); });
                    }
                } else if (!clean) {
                    f.clean = false;
                }
            } else if (active) {
                f = Fall{end, tmrAMD_->interval(), clean, 0};
            }
        }
        if (!clean) // every die in the air was held back with it
            for (int i = 0; i < DiceRecords; ++i)
                falls_[i].clean = false;
    }

    // Answers whatever modal window is up, as a player would.
    void player()
    {
        QWidget *modal = topModal();
        if (auto *menu = qobject_cast<frmMenu *>(modal)) {
            const double t = now();
            menu->findChild<QPushButton *>(QStringLiteral("cmdMod0"))->click();
            if (s_.Game.Dice[0].Active)
                falls_[0] = Fall{t, tmrAMD_->interval(), true, 0};
            restartQueued_ = false;
            landings_ = 0;
            lastStart_ = 0; // the timer starts afresh
        } else if (auto *result = dynamic_cast<frmMSG *>(modal)) {
            result->cmdEND_Click();
            if (!restartQueued_) {
                restartQueued_ = true;
                QTimer::singleShot(300, &w_, [this] { w_.cmdMenu_Click(); });
            }
        } else if (auto *name = qobject_cast<QInputDialog *>(modal)) {
            name->accept();
        } else if (auto *ask = qobject_cast<QMessageBox *>(modal)) {
            ask->button(QMessageBox::Yes)->click();
        }
    }

    GameState &s_;
    frmAmd &w_;
    QTimer *tmrAMD_ = nullptr;
    QElapsedTimer clock_;
    QTimer poll_;
    std::array<bool, DiceRecords> active_{};
    std::array<Fall, DiceRecords> falls_{};
    std::vector<Landed> landed_;
    std::vector<std::pair<int, double>> periods_;
    double start_ = 0, lastStart_ = 0;
    bool lastClean_ = false;
    int interval_ = 0;
    const int landingsPerGame_;
    int landings_ = 0;
    bool restartQueued_ = false;
};

void summary(const char *what, std::vector<double> v, double goal)
{
    if (v.empty()) {
        std::printf("%-48s none\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    const double mean = sum / double(v.size());
    std::printf("%-48s n=%zu mean %.2f ms (min %.2f, max %.2f) against %.0f ms: %+.3f %%\n", what, v.size(), mean,
                v.front(), v.back(), goal, 100.0 * (mean - goal) / goal);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hakoron"));
    setUpApplication(app);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;
    const int landings = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 4;

    GameState state;
    Records records;
    QtStartup startup(state, records, LaunchToken{});
    if (!basAmida::Main(state, records, startup))
        return 1;
    TickWatch watch(state, *startup.mainWindow(), landings);
    QTimer::singleShot(seconds * 1000, startup.mainWindow(), [&] { startup.mainWindow()->endProgram(); });
    QApplication::exec();

    // Every fall here met only ticks shorter than LongTick, at one interval.
    // A die made between ticks (die 0 by StartGame, an extra die after the
    // pass) moves 63 times after its creation; one made by a landing makes
    // its first move in that same pass, and 62 after it.
    for (int interval : {60, 95, 90, 65}) {
        std::vector<double> after63, after62, periods;
        for (const Landed &l : watch.landed()) {
            if (l.interval != interval)
                continue;
            if (l.ticks == 63)
                after63.push_back(l.ms);
            else if (l.ticks == 62)
                after62.push_back(l.ms);
            else
                std::printf("a die landed %d ticks after its creation\n", l.ticks);
        }
        for (const auto &[at, p] : watch.periods())
            if (at == interval)
                periods.push_back(p);
        char what[96];
        std::snprintf(what, sizeof what, "made between ticks, to landing (63 x %d)", interval);
        if (!after63.empty())
            summary(what, after63, 63.0 * interval);
        std::snprintf(what, sizeof what, "made by a landing, to landing (62 x %d)", interval);
        if (!after62.empty())
            summary(what, after62, 62.0 * interval);
        std::snprintf(what, sizeof what, "tick to tick, uninterrupted (%d)", interval);
        if (!periods.empty())
            summary(what, periods, interval);
    }
    return 0;
}
