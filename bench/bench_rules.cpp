// SPDX-License-Identifier: MIT
// The two hot paths of the rules: one tick with the most dice a game can
// have falling at once, and one landing. Run by hand; never part of CTest.
#include "Bins.h"
#include "Board.h"
#include "NullHost.h"
#include "Run.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace basAmida;

namespace {

// Six dice falling in the six lanes of an advanced game, its last rule
// change behind it, so a tick creates no die and changes no interval.
struct SixFalling {
    GameState s;
    NullHost host;
    explicit SixFalling(bool rungs)
    {
        InitForm(s);
        host.rng.die(1, 0);
        levelChosen(s, host, 2);
        s.Game.CurDice = 75;
        for (int i = 70; i < 76; ++i) {
            s.Game.Dice[i] = DiceRec{i % 6 + 1, True, MotionFall, 0, i - 70};
            ShowDice(s, int16_t(i));
        }
        s.Game.Dice[0].Active = False;
        if (rungs) // a ladder the dice keep turning on
            for (int row = 4; row < 60; row += 4)
                picAMD_MouseDown(s, host, 1, 0, float(40 * (1 + row % 5) + 1), float(5 * row + 1));
    }
    // Back to the top before any die would land: every timed tick is a plain move.
    void rewind()
    {
        for (int i = 70; i < 76; ++i)
            if (s.Game.Dice[i].Steps >= 50)
                s.Game.Dice[i].Steps = 0;
    }
};

void tickSixFalling(benchmark::State &state)
{
    SixFalling game(state.range(0) != 0);
    for (auto _ : state) {
        tick(game.s, game.host);
        game.rewind();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(tickSixFalling)->ArgName("rungs")->Arg(0)->Arg(1);

// One landing: [1, 2, 3] with a 1 landing runs all three chain levels.
void landThreeLevelMerge(benchmark::State &state)
{
    GameState s;
    NullHost host;
    InitForm(s);
    for (auto _ : state) {
        s.Game.Bins[2] = {0, 1, 2, 3};
        s.Screen.kDise[0].Visible = true;
        LandDice(s, host, 2, 1, 0);
        benchmark::DoNotOptimize(s.Game.Score);
        if (s.Game.LandedCount > 10000) { // the counters' captions stay short
            s.Game.LandedCount = 0;
            s.Screen.lbldeld.fill(QStringLiteral("0"));
        }
    }
}
BENCHMARK(landThreeLevelMerge);

// One landing without a merge: [3, 4, 0] with a 5 landing.
void landOnStack(benchmark::State &state)
{
    GameState s;
    NullHost host;
    InitForm(s);
    for (auto _ : state) {
        s.Game.Bins[2] = {0, 3, 4, 0};
        LandDice(s, host, 2, 5, 0);
        benchmark::DoNotOptimize(s.Game.Bins);
        s.Game.LandedCount = 0;
    }
}
BENCHMARK(landOnStack);

} // namespace

int main(int argc, char **argv)
{
    // The sprite sheets are pictures; a GUI application decodes them offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
