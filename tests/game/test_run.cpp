// SPDX-License-Identifier: MIT
// The game run with a scripted random source: dice followed step by step,
// turns at rungs, the extra-dice rule, the end of a game, the reseed, and
// ticks that never nest.
#include "GameFixture.h"
#include "Random.h"

#include <QtTest>

#include <set>

using namespace basAmida;

// The dice of each level, as the player is told them.
constexpr int LevelQuota[3] = {30, 50, 100};

// A die of a replay: its face, and the lanes the random source gives in
// turn; the die falls in the last.
struct ScriptedDie {
    int face;
    QList<int> lanes;
};
Q_DECLARE_METATYPE(ScriptedDie)
// Before tick n, the gap and row pressed.
using Presses = QMap<int, QPoint>;

class TestRun : public QObject {
    Q_OBJECT

    // A game of that level begun, its first die of that face falling in that lane.
    struct Fixture : GameFixture {
        explicit Fixture(int face = 5, int lane = 2, int16_t level = 0)
        {
            host.rng.die(face, lane);
            levelChosen(s, host, level);
        }
        // Die i falling in lane at the given step, its sprite where it would be.
        void place(int i, int lane, int steps, int face)
        {
            DiceRec &d = s.Game.Dice[i];
            d = DiceRec{face, True, MotionFall, steps, lane};
            ShowDice(s, int16_t(i));
            s.Screen.kDise[i].Top = float(5 * (steps + 1));
        }
    };

private slots:
    void aDieFallsAndLands()
    {
        Fixture f(5, 2);
        const DiceRec &d = f.s.Game.Dice[0];
        const Sprite &sp = f.s.Screen.kDise[0];
        QCOMPARE(d.Face, 5);
        QCOMPARE(d.Lane, 2);
        QCOMPARE(f.s.Run.LastLane, 2);
        QCOMPARE(sp.Top, 30.f);
        QCOMPARE(sp.Left, 107.5f);
        QVERIFY(sp.Visible);
        QCOMPARE(sp.Picture, f.s.Screen.picDices.copy(125, 0, 25, 25));
        QVERIFY(f.host.enabled);
        QCOMPARE(f.host.menusClosed, 1);
        QCOMPARE(f.s.Screen.lblDiceMax, QStringLiteral("30"));
        for (int lane = 0; lane < 6; ++lane)
            QCOMPARE(f.s.Game.Bins[lane][1], lane + 1);

        f.tick();
        QCOMPARE(d.Steps, 1);
        QCOMPARE(sp.Top, 10.f);
        QCOMPARE(f.s.Screen.lblScore, QStringLiteral("0"));
        for (int n = 2; n <= 5; ++n)
            f.tick();
        QCOMPARE(sp.Top, 30.f);
        f.host.rng.die(1, 4);
        for (int n = 6; n <= 62; ++n)
            f.tick();
        QVERIFY(d.Active);
        QCOMPARE(sp.Top, 315.f);
        f.tick();
        QCOMPARE(sp.Top, 320.f);
        QCOMPARE(sp.Left, 107.5f);
        QVERIFY(!d.Active);
        QVERIFY(!sp.Visible);
        QCOMPARE(f.s.Game.LandedCount, 1);
        QCOMPARE(f.s.Game.Bins[2][1], 5);
        QCOMPARE(f.s.Game.Bins[2][2], 3);
        // The next die came in the same pass and has moved already.
        QCOMPARE(f.s.Game.CurDice, 1);
        QCOMPARE(f.s.Game.Dice[1].Lane, 4);
        QCOMPARE(f.s.Game.Dice[1].Steps, 1);
        QCOMPARE(f.s.Screen.kDise[1].Top, 10.f);
        QCOMPARE(f.s.Screen.kDise[1].Left, 187.5f);
        QCOMPARE(f.s.Screen.lblDices, QStringLiteral("2"));
        QCOMPARE(f.s.Screen.lblDiceMax, QStringLiteral("29"));
    }

    // A rung in row r turns a die at Steps = r - 2, the right side first.
    void turnsAtRungs_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("turnedAt"); // -1: never
        QTest::addColumn<int>("motion");
        QTest::newRow("row 8, right") << 8 << true << false << 6 << MotionRight;
        QTest::newRow("row 30, left") << 30 << false << true << 28 << MotionLeft;
        QTest::newRow("row 62") << 62 << true << false << 60 << MotionRight;
        QTest::newRow("row 63 is never looked at") << 63 << true << false << -1 << MotionFall;
        QTest::newRow("both sides: right wins") << 40 << true << true << 38 << MotionRight;
    }
    void turnsAtRungs()
    {
        QFETCH(int, row);
        QFETCH(bool, right);
        QFETCH(bool, left);
        QFETCH(int, turnedAt);
        QFETCH(int, motion);
        Fixture f(5, 2);
        // Set in the grid directly: the board would refuse a pair and row 63.
        f.s.Game.RungGrid(3, row) = right;
        f.s.Game.RungGrid(2, row) = left;
        int turned = -1;
        while (f.s.Game.Dice[0].Active && turned < 0) {
            f.tick();
            if (f.s.Game.Dice[0].Motion != MotionFall)
                turned = f.s.Game.Dice[0].Steps;
        }
        QCOMPARE(turned, turnedAt);
        QCOMPARE(f.s.Game.Dice[0].Motion, motion);
        QCOMPARE(bool(f.s.Game.Dice[0].Active), turnedAt >= 0); // or it landed straight
    }

    // Eight moves along the rung, rising 5 onto it and dropping 10 after,
    // even when the rung is taken away halfway.
    void walkAlongARung_data()
    {
        QTest::addColumn<bool>("removeHalfway");
        QTest::newRow("rung stays") << false;
        QTest::newRow("rung removed mid-walk") << true;
    }
    void walkAlongARung()
    {
        QFETCH(bool, removeHalfway);
        Fixture f(5, 2);
        f.pressCell(3, 20);
        QCOMPARE(f.s.Game.RungGrid(3, 20), 1);
        for (int n = 0; n < 18; ++n)
            f.tick();
        QCOMPARE(f.s.Game.Dice[0].Motion, MotionRight);
        QCOMPARE(f.s.Screen.kDise[0].Top, 95.f);
        QList<float> lefts;
        for (int move = 1; move <= 8; ++move) {
            if (removeHalfway && move == 4)
                f.pressCell(3, 20);
            f.tick();
            lefts << f.s.Screen.kDise[0].Left;
            QCOMPARE(f.s.Screen.kDise[0].Top, 90.f);
            QCOMPARE(f.s.Game.Dice[0].Steps, 18);
        }
        QCOMPARE(lefts, (QList<float>{112.5f, 117.5f, 122.5f, 127.5f, 132.5f, 137.5f, 142.5f, 147.5f}));
        QCOMPARE(f.s.Game.Dice[0].Lane, 3);
        QCOMPARE(f.s.Game.Dice[0].Motion, MotionFall);
        f.tick();
        QCOMPARE(f.s.Screen.kDise[0].Top, 100.f);
        QCOMPARE(f.s.Screen.kDise[0].Left, 147.5f);
    }

    void walkLeftSnapsOnThePost()
    {
        Fixture f(5, 2);
        f.pressCell(2, 10);
        for (int n = 0; n < 8 + 8; ++n)
            f.tick();
        QCOMPARE(f.s.Game.Dice[0].Lane, 1);
        QCOMPARE(f.s.Screen.kDise[0].Left, 67.5f);
        QCOMPARE(f.s.Game.Dice[0].Motion, MotionFall);
    }

    // The extra-dice rule at the end of a tick, by level and CurDice.
    void extraDice_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("curDice");
        QTest::addColumn<int>("interval"); // 60: left as it was
        QTest::addColumn<bool>("extra");
        QTest::newRow("beginner 10") << 0 << 10 << 95 << true;
        QTest::newRow("beginner 20") << 0 << 20 << 90 << true;
        QTest::newRow("beginner 29") << 0 << 29 << 60 << false;
        QTest::newRow("intermediate 10") << 1 << 10 << 92 << true;
        QTest::newRow("intermediate 20") << 1 << 20 << 87 << true;
        QTest::newRow("intermediate 30") << 1 << 30 << 60 << true;
        QTest::newRow("intermediate 40") << 1 << 40 << 60 << true;
        QTest::newRow("intermediate 49") << 1 << 49 << 60 << false;
        QTest::newRow("advanced 10") << 2 << 10 << 89 << true;
        QTest::newRow("advanced 20") << 2 << 20 << 84 << true;
        QTest::newRow("advanced 70") << 2 << 70 << 59 << true;
        QTest::newRow("advanced 99") << 2 << 99 << 60 << false;
        QTest::newRow("9") << 0 << 9 << 60 << false;
        QTest::newRow("11") << 0 << 11 << 60 << false;
        QTest::newRow("50") << 2 << 50 << 60 << false;
    }
    void extraDice()
    {
        QFETCH(int, level);
        QFETCH(int, curDice);
        QFETCH(int, interval);
        QFETCH(bool, extra);
        Fixture f(5, 2, int16_t(level));
        f.s.Game.Dice[0].Active = False;
        f.s.Game.CurDice = int16_t(curDice);
        f.tick();
        QCOMPARE(f.host.interval, interval);
        QCOMPARE(int(f.s.Game.CurDice), curDice + (extra ? 1 : 0));
        if (extra) {
            QVERIFY(f.s.Game.Dice[curDice + 1].Active);
            QCOMPARE(f.s.Game.Dice[curDice + 1].Steps, 0);
            QCOMPARE(f.s.Screen.lblDices, QString::number(curDice + 2));
            QCOMPARE(f.s.Screen.lblDiceMax, QString::number(LevelQuota[level] - curDice - 1));
        }
    }

    void intervalCarriesIntoTheNextGame()
    {
        Fixture f(5, 2, 2);
        f.s.Game.Dice[0].Active = False;
        f.s.Game.CurDice = 70;
        f.tick();
        QCOMPARE(f.host.interval, 59);
        restartCommand(f.s, f.host);
        QCOMPARE(f.host.menusOpened, 1);
        f.host.rng.die(2, 0);
        levelChosen(f.s, f.host, 0);
        QCOMPARE(f.host.interval, 59);
        QCOMPARE(f.host.only({"interval"}), QStringList{"interval 59"});
    }

    // Two landings take CurDice from 9 to 11: no extra die, no new pace;
    // of the two new dice only the one within the pass bound moves.
    void twoLandingsInOnePass()
    {
        Fixture f(5, 2);
        f.s.Game.Dice[0].Active = False;
        f.s.Run.LastLane = 3;
        f.place(8, 1, 62, 6);
        f.place(9, 4, 62, 6);
        f.s.Game.CurDice = 9;
        f.host.rng.die(2, 0);
        f.host.rng.die(3, 5);
        f.tick();
        QCOMPARE(f.s.Game.LandedCount, 2);
        QCOMPARE(f.s.Game.CurDice, 11);
        QCOMPARE(f.host.interval, 60);
        QCOMPARE(f.s.Game.Dice[10].Steps, 1);
        QCOMPARE(f.s.Screen.kDise[10].Top, 10.f);
        QCOMPARE(f.s.Game.Dice[11].Steps, 0);
        QCOMPARE(f.s.Screen.kDise[11].Top, 30.f);
        QVERIFY(!f.s.Game.Dice[12].Active);
    }

    void theLastDieClears()
    {
        Fixture f(5, 2);
        f.s.Game.Dice[0].Active = False;
        f.s.Game.CurDice = 29;
        f.s.Game.LandedCount = 29;
        f.place(29, 0, 62, 4);
        f.pressCell(2, 30);
        f.tick();
        QCOMPARE(f.host.headlines, QStringList{"ゲームクリア！"});
        QCOMPARE(f.s.Game.GameCleared, True);
        QVERIFY(!f.host.enabled);
        QCOMPARE(f.s.Game.CurDice, 29); // no die after the quota
        QCOMPARE(f.s.Game.LandedCount, 30);
        QCOMPARE(f.s.Game.Bins[0][1], 4);
        QCOMPARE(f.s.Game.RungGrid(2, 30), 1); // the board stays as the game left it
    }

    void aLostGameStopsAtOnce()
    {
        Fixture f(5, 2);
        f.s.Game.Dice[0].Active = False;
        f.s.Game.Bins[1] = {0, 3, 4, 5};
        f.s.Game.CurDice = 29;
        f.s.Game.LandedCount = 29;
        f.place(28, 1, 62, 6);
        f.place(29, 4, 10, 2);
        f.s.Game.Score = 37;
        f.tick();
        QCOMPARE(f.host.headlines, QStringList{"ゲームオーバー"});
        // The score still shows, after the result window has closed.
        QCOMPARE(f.s.Screen.lblScore, QStringLiteral("37"));
        QCOMPARE(f.host.log.mid(f.host.log.size() - 2),
                 (QStringList{"result ゲームオーバー no tally", "refresh panel"}));
        QCOMPARE(f.s.Game.GameCleared, False);
        QCOMPARE(f.s.Game.Dice[29].Steps, 10); // nothing else moved
        QCOMPARE(f.s.Game.CurDice, 29);
        QCOMPARE(f.s.Game.LandedCount, 30);
        QCOMPARE(f.s.Game.Bins[1], (std::array<int32_t, 4>{0, 3, 4, 5}));
    }

    // NewDice reseeds from the clock before the face and again before the
    // lane, never while it draws the lane again, and lets events run after
    // each draw again.
    void newDiceReseeds_data()
    {
        QTest::addColumn<QList<int>>("lanes"); // drawn in turn; the die lies in the last
        QTest::addColumn<QStringList>("calls");
        const QStringList once{"reseed 4242", "next", "reseed 4242", "next"};
        QTest::newRow("a new lane at once") << QList<int>{4} << once;
        QTest::newRow("the last lane once") << QList<int>{2, 0} << once + QStringList{"next", "yield"};
        QTest::newRow("the last lane twice")
            << QList<int>{2, 2, 5} << once + QStringList{"next", "yield", "next", "yield"};
    }
    void newDiceReseeds()
    {
        QFETCH(QList<int>, lanes);
        QFETCH(QStringList, calls);
        Fixture f(5, 2);
        QCOMPARE(f.host.rng.calls, (QStringList{"reseed 1000", "next", "reseed 1000", "next"})); // die 0
        f.host.rng.calls.clear();
        f.host.clk.value = 4242;
        f.host.rng.values.push_back(ScriptedRandom::slot(3 - 1));
        for (int lane : lanes)
            f.host.rng.values.push_back(ScriptedRandom::slot(lane));
        f.host.onYield = [&] { f.host.rng.calls << QStringLiteral("yield"); };
        NewDice(f.s, f.host, 1);
        QCOMPARE(f.host.rng.calls, calls);
        QCOMPARE(f.s.Game.Dice[1].Face, 3);
        QCOMPARE(f.s.Game.Dice[1].Lane, lanes.last());
        QCOMPARE(f.s.Run.LastLane, lanes.last());
    }

    // Whole games from a script: each die's face and lanes from the random
    // source, and rungs pressed before chosen ticks. The figures at the end
    // were worked out by an independent model of the rules, checked against
    // the program.
    // clang-format off
    void wholeGame_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QList<ScriptedDie>>("script");
        QTest::addColumn<Presses>("presses");
        QTest::addColumn<int>("endTick");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QList<int>>("landedAt"); // 0: still falling at the end
        QTest::addColumn<QStringList>("intervals");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("bins");     // rows 1..3 of each lane
        QTest::addColumn<QString>("counters"); // lbldeld: level 1, 2, 3 by face

        // The rung in gap 2 is laid after die 0 has passed it, turns die 1
        // into lane 2 and is gone before die 2 comes; the one in gap 4 turns
        // die 24 into lane 3 and is taken away under it, before die 25 reaches
        // that row. One die at a time, 62 ticks apart (die 1 walked 8 more);
        // then two at once from die 10 on, three from die 20 on, and die 24's
        // walk lets die 25 by. Level 2 for faces 2, 3, 4 and 6; die 2's level 3.
        QTest::newRow("beginner, cleared")
            << 0
            << QList<ScriptedDie>{
            {2, {2}}, {1, {1}}, {1, {2}}, {6, {5}}, {6, {4}}, {1, {0}}, {5, {4}}, {3, {3}}, {5, {3, 4}}, {2, {0}},
            {4, {2}}, {3, {0}}, {2, {1}}, {3, {3}}, {5, {4}}, {6, {5}}, {6, {4}}, {5, {2}}, {4, {0}}, {1, {1}},
            {2, {3}}, {1, {1}}, {6, {5}}, {2, {1}}, {3, {4}}, {2, {3}}, {6, {2}}, {5, {0}}, {4, {1}}, {1, {5}}}
            << Presses{{30, {2, 20}}, {100, {2, 20}}, {1039, {4, 40}}, {1040, {4, 40}}} << 1187
            << QStringLiteral("ゲームクリア！")
            << QList<int>{63,   133,  195,  257,  319,  381,  443,  505,  567,  629,
                          691,  692,  753,  754,  815,  816,  877,  878,  939,  940,
                          1001, 1002, 1002, 1063, 1072, 1065, 1125, 1127, 1134, 1187}
            << QStringList{"interval 95", "interval 90"} << 526 << QStringLiteral("600 500 000 450 000 100")
            << QStringLiteral("3 4 3 3 4 4  0 1 1 1 0 1  0 0 1 0 0 0");

        // Rungs laid in front of single dice turn them both ways and are taken
        // away under some of them; the two left in gap 2 (rows 10 and 51) send
        // every later die of lanes 1 and 2 across and back. Two sixes vanish
        // at level 1 (die 7) and at level 2 (die 28), and die 39's three
        // levels empty lane 5. Die 43 then overflows lane 1 with four dice
        // still falling: die 45, a step above the foot, lands no more.
        QTest::newRow("intermediate, lost")
            << 1
            << QList<ScriptedDie>{
            {4, {5}}, {3, {4}}, {3, {0}}, {4, {4}}, {5, {0}}, {6, {3}}, {5, {3, 1}}, {6, {2}}, {3, {1}}, {4, {4}},
            {5, {1}}, {6, {2}}, {4, {0}}, {3, {4}}, {5, {4, 1}}, {5, {2}}, {3, {5}}, {3, {0}}, {2, {3}}, {3, {0}},
            {3, {5}}, {4, {2}}, {2, {5}}, {4, {2}}, {4, {0}}, {3, {4}}, {5, {2}}, {6, {1}}, {5, {2}}, {1, {4}},
            {6, {1}}, {4, {0}}, {2, {0, 5}}, {2, {3}}, {2, {0}}, {3, {5}}, {3, {4}}, {2, {0}}, {6, {1}}, {4, {5}},
            {2, {1}}, {3, {4}}, {2, {2}}, {1, {1}}, {4, {4}}, {6, {5}}, {1, {4}}, {2, {3}}, {3, {3, 2}}}
            << Presses{{67, {4, 9}},   {73, {4, 9}},   {178, {1, 52}}, {189, {1, 52}}, {290, {1, 33}},
                       {302, {1, 33}}, {377, {3, 51}}, {393, {3, 51}}, {471, {2, 10}}, {563, {3, 24}},
                       {578, {3, 24}}, {623, {4, 16}}, {642, {4, 16}}, {739, {2, 51}}}
            << 1511 << QStringLiteral("ゲームオーバー")
            << QList<int>{63,   133,  203,  265,  335,  405,  467,  537,  615,  685,
                          763,  764,  825,  826,  903,  904,  965,  966,  1027, 1028,
                          1089, 1106, 1090, 1167, 1152, 1168, 1230, 1245, 1246, 1292,
                          1323, 1308, 1308, 1354, 1370, 1371, 1385, 1416, 1448, 1433,
                          1463, 1448, 1494, 1511, 1510, 0,    0,    0,    0}
            << QStringList{"interval 92", "interval 87"} << 1549 << QStringLiteral("361 232 230 345 516 000")
            << QStringLiteral("0 3 6 4 3 4  0 0 0 4 3 1  0 0 0 0 1 1");

        // The rungs left in gap 3 (row 50) and gap 2 (row 27) steer the later
        // dice; six fall at once from die 70 on, at 59 ms. Sixes vanish at
        // every level, and die 98, slowed by its walks, lands last.
        QTest::newRow("advanced, cleared")
            << 2
            << QList<ScriptedDie>{
            {6, {2}}, {2, {5}}, {1, {1}}, {6, {3}}, {1, {0}}, {1, {1}}, {4, {5}}, {2, {4}}, {6, {3}}, {2, {0}},
            {3, {1}}, {6, {3}}, {3, {1}}, {5, {5}}, {4, {4}}, {6, {4, 2}}, {5, {4}}, {1, {5}}, {6, {2}}, {4, {1}},
            {6, {3}}, {2, {0}}, {5, {3}}, {1, {5}}, {5, {3}}, {5, {1}}, {6, {3}}, {3, {0}}, {2, {5}}, {6, {4}},
            {3, {5}}, {4, {0}}, {1, {3}}, {5, {4}}, {6, {4, 1}}, {5, {4}}, {6, {4, 1}}, {4, {5}}, {6, {1}}, {1, {3}},
            {6, {4}}, {2, {4, 1}}, {5, {0}}, {4, {0, 2}}, {6, {4}}, {4, {4, 5}}, {4, {2}}, {6, {4}}, {6, {0}},
            {3, {3}}, {3, {0}}, {3, {5}}, {3, {0}}, {2, {0, 1}}, {5, {2}}, {2, {5}}, {3, {2}}, {4, {0}}, {1, {3}},
            {3, {1}}, {6, {4}}, {4, {1}}, {2, {1, 5}}, {5, {1}}, {5, {0}}, {6, {5}}, {6, {0}}, {1, {5}}, {1, {5, 3}},
            {6, {0}}, {6, {4}}, {6, {1}}, {6, {0}}, {3, {1}}, {1, {5}}, {2, {2}}, {2, {2, 5}}, {2, {3}}, {2, {2}},
            {2, {0}}, {4, {4}}, {3, {1}}, {4, {4}}, {5, {2}}, {2, {0}}, {3, {5}}, {4, {1}}, {4, {5}}, {5, {2}},
            {5, {5}}, {6, {2}}, {5, {1}}, {4, {5}}, {4, {3}}, {3, {5}}, {3, {3}}, {3, {0}}, {3, {5}}, {6, {1}},
            {5, {4}}}
            << Presses{{68, {5, 13}},   {80, {5, 13}},   {163, {1, 36}}, {178, {1, 36}}, {243, {3, 50}},
                       {339, {2, 13}},  {350, {2, 13}},  {419, {5, 12}}, {432, {5, 12}}, {515, {4, 40}},
                       {529, {4, 40}},  {618, {2, 59}},  {637, {2, 59}}, {719, {2, 27}}}
            << 2192 << QStringLiteral("ゲームクリア！")
            << QList<int>{63,   133,  203,  273,  335,  413,  483,  561,  639,  701,
                          779,  772,  850,  841,  903,  920,  965,  982,  1035, 1060,
                          1105, 1098, 1130, 1160, 1175, 1208, 1230, 1237, 1270, 1292,
                          1299, 1300, 1340, 1354, 1377, 1362, 1418, 1416, 1440, 1447,
                          1478, 1495, 1480, 1510, 1509, 1540, 1550, 1557, 1571, 1580,
                          1602, 1612, 1619, 1649, 1650, 1664, 1682, 1681, 1719, 1728,
                          1726, 1759, 1744, 1797, 1788, 1790, 1806, 1821, 1858, 1852,
                          1859, 1876, 1868, 1899, 1914, 1928, 1921, 1938, 1946, 1961,
                          1976, 1999, 1990, 2008, 2008, 2023, 2054, 2052, 2069, 2070,
                          2079, 2101, 2114, 2124, 2131, 2140, 2141, 2163, 2192, 2186}
            << QStringList{"interval 89", "interval 84", "interval 59"} << 2764
            << QStringLiteral("412 420 345 140 625 600") << QStringLiteral("5 8 9 10 12 16  0 1 3 1 1 2  0 0 1 2 1 1");
    }
    // clang-format on
    void wholeGame()
    {
        QFETCH(int, level);
        QFETCH(QList<ScriptedDie>, script);
        QFETCH(Presses, presses);
        QFETCH(int, endTick);
        QFETCH(QString, headline);
        QFETCH(QList<int>, landedAt);
        QFETCH(QStringList, intervals);
        QFETCH(int, score);
        QFETCH(QString, bins);
        QFETCH(QString, counters);

        GameFixture f;
        GameState &s = f.s;
        Recorder &host = f.host;
        for (const ScriptedDie &d : script) {
            host.rng.values.push_back(ScriptedRandom::slot(d.face - 1));
            for (int lane : d.lanes)
                host.rng.values.push_back(ScriptedRandom::slot(lane));
        }
        levelChosen(s, host, int16_t(level));
        QList<int> landed(script.size(), 0);
        int tick = 0;
        while (host.enabled && tick < 5000) {
            ++tick;
            if (presses.contains(tick))
                f.pressCell(presses[tick].x(), presses[tick].y());
            f.tick();
            for (int i = 0; i <= s.Game.CurDice && i < landed.size(); ++i)
                if (!s.Game.Dice[i].Active && landed[i] == 0)
                    landed[i] = tick;
        }

        QVERIFY(host.rng.values.empty()); // every scripted die was made, and no more
        QCOMPARE(tick, endTick);
        QCOMPARE(host.headlines, QStringList{headline});
        QCOMPARE(s.Game.GameCleared, headline == QStringLiteral("ゲームクリア！") ? True : False);
        QCOMPARE(landed, landedAt);
        QCOMPARE(host.only({"interval"}), intervals);
        QCOMPARE(int(s.Game.LandedCount), int(landedAt.size() - landedAt.count(0)));
        QCOMPARE(int(s.Game.CurDice), int(script.size() - 1));
        QCOMPARE(s.Game.Score, score);
        QCOMPARE(s.Screen.lblScore, QString::number(score));
        QCOMPARE(s.Screen.lblDices, QString::number(script.size()));
        QCOMPARE(s.Screen.lblDiceMax, QString::number(LevelQuota[level] - s.Game.CurDice));
        QStringList stacks;
        for (const auto &bin : s.Game.Bins) {
            QCOMPARE(bin[0], 0);
            stacks << QStringLiteral("%1%2%3").arg(bin[1]).arg(bin[2]).arg(bin[3]);
        }
        QCOMPARE(stacks.join(QLatin1Char(' ')), bins);
        QCOMPARE(QStringList(s.Screen.lbldeld.begin(), s.Screen.lbldeld.end()),
                 counters.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }

    // A clock that reads the same at every reseed must not tie the lane to
    // the face, nor repeat the die before.
    void reseedMixesTheClock()
    {
        MixingRandom random;
        Fixture f(5, 2);
        f.host.realRandom = &random;
        int prevLane = f.s.Run.LastLane, facesAsLanes = 0;
        std::set<std::pair<int, int>> pairs;
        std::array<int, 6> faces{}, lanes{};
        for (int n = 0; n < 600; ++n) {
            if (n == 300)
                InitForm(f.s); // a new game keeps LastLane
            NewDice(f.s, f.host, 1);
            const DiceRec &d = f.s.Game.Dice[1];
            QVERIFY(d.Lane != prevLane);
            prevLane = d.Lane;
            facesAsLanes += d.Lane == d.Face - 1;
            pairs.insert({d.Face, d.Lane});
            ++faces[d.Face - 1];
            ++lanes[d.Lane];
        }
        QVERIFY2(facesAsLanes < 200, qPrintable(QString::number(facesAsLanes)));
        QCOMPARE(pairs.size(), size_t(36));
        for (int k = 0; k < 6; ++k) {
            QVERIFY(faces[k] > 60);
            QVERIFY(lanes[k] > 60);
        }
        // Reseeding with one clock value again and again never replays.
        MixingRandom again;
        std::set<double> seen;
        for (int n = 0; n < 1000; ++n) {
            again.reseed(42);
            const double v = again.next();
            QVERIFY(v >= 0 && v < 1);
            seen.insert(v);
        }
        QCOMPARE(seen.size(), size_t(1000));
    }

    // Timer events that fall due in a pause or at a yield point start no
    // second pass, so the landing die lands once.
    void ticksNeverNest()
    {
        Fixture f(5, 2);
        f.s.Game.Dice[0].Active = False;
        f.place(1, 3, 62, 4);
        f.s.Game.CurDice = 1;
        int nested = 0;
        f.host.onSleep = f.host.onYield = [&] {
            ++nested;
            f.tick();
        };
        f.tick();
        QVERIFY(nested >= 3);
        QCOMPARE(f.s.Game.LandedCount, 1);
        QCOMPARE(f.host.only({"sound"}), QStringList{"sound 1"});
        QCOMPARE(f.s.Game.Score, 4);
        QCOMPARE(f.s.Game.Bins[3][1], 5);
    }

    // "始めから" at a yield point waits for the tick, then asks and resets, once: later ticks ask nothing.
    void restartWaitsForTheTick()
    {
        Fixture f(5, 2);
        f.s.Game.Dice[0].Active = False;
        f.place(1, 3, 62, 4);
        f.s.Game.CurDice = 1;
        bool askedYet = false;
        QList<int> binsInPauses;
        f.host.onYield = [&] {
            if (!askedYet)
                restartCommand(f.s, f.host);
            askedYet = true;
        };
        f.host.onSleep = [&] { binsInPauses << f.s.Game.Bins[3][1]; };
        f.tick();
        QCOMPARE(binsInPauses, (QList<int>{4, 5})); // the merge ran on untouched
        const QStringList order = f.host.only({"sleep", "ask", "timer", "menu"});
        QCOMPARE(order.mid(order.size() - 3), (QStringList{"ask restart", "timer off", "menu"}));
        QVERIFY(order.indexOf("ask restart") > order.lastIndexOf("sleep 300"));
        QCOMPARE(f.s.Game.Score, 0);
        QCOMPARE(f.s.Game.Bins[3][1], 0);
        f.host.log.clear();
        f.tick();
        f.tick();
        QCOMPARE(f.host.only({"ask", "menu"}), QStringList());
    }

    void restartQuestion_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("effects");
        QTest::newRow("running, yes") << true << true << QStringList{"ask restart", "timer off", "menu"};
        QTest::newRow("running, no") << true << false << QStringList{"ask restart"};
        QTest::newRow("ended: no question") << false << false << QStringList{"timer off", "menu"};
    }
    void restartQuestion()
    {
        QFETCH(bool, running);
        QFETCH(bool, answer);
        QFETCH(QStringList, effects);
        Fixture f(5, 2);
        f.tick();
        f.host.enabled = running;
        f.host.answerRestart = answer;
        f.host.log.clear();
        restartCommand(f.s, f.host);
        QCOMPARE(f.host.only({"ask", "timer", "menu"}), effects);
        QCOMPARE(f.s.Game.Dice[0].Steps, 1);
        QCOMPARE(f.s.Game.Bins[0][1], answer || !running ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestRun)
#include "test_run.moc"
