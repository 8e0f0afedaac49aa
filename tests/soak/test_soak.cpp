// SPDX-License-Identifier: MIT
// Whole games in a row through the rules, no window and no waiting: each one
// ends by a clear or by an overflowing bin, and each reset leaves sprite 0
// alone. The sanitizer build's leak check runs over all of it.
#include "GameFixture.h"
#include "Random.h"

#include <QtTest>

#include <random>

using namespace basAmida;

namespace {

// A dealer that sends each die down a lane no other die is falling in, with
// the face on top of that lane's bin: without rungs every landing merges or
// fills an empty bin, so the game is always cleared. It tells the face from
// the lane by the order of a die's draws, face first, and reseeds count for
// nothing; a lane it deals is never the last die's, so a die whose draws it
// misreads still gets a free lane at the next draw.
class SteeredRandom final : public RandomSource {
public:
    SteeredRandom(const GameState &s, quint32 seed)
        : s_(s)
        , gen_(seed)
    {
    }
    void reseed(quint64) override {}
    double next() override
    {
        if (!laneNext_) { // the face: pick the lane with it
            laneNext_ = true;
            const int top = s_.Game.Bins[lane_ = pickLane()][1];
            return face(top != 0 ? top : int(gen_() % 6) + 1);
        }
        laneNext_ = false;
        if (lane_ == s_.Run.LastLane)
            lane_ = (lane_ + 1) % LaneCount;
        return slot(lane_);
    }

private:
    static double slot(int k) { return (k + 0.5) / 6; }
    static double face(int f) { return slot(f - 1); }
    int pickLane()
    {
        std::array<bool, LaneCount> busy{};
        for (const DiceRec &d : s_.Game.Dice)
            if (d.Active && d.Lane >= 0 && d.Lane < LaneCount)
                busy[size_t(d.Lane)] = true;
        if (s_.Run.LastLane >= 0 && s_.Run.LastLane < LaneCount)
            busy[size_t(s_.Run.LastLane)] = true;
        std::vector<int> free;
        for (int l = 0; l < LaneCount; ++l)
            if (!busy[size_t(l)])
                free.push_back(l);
        return free.empty() ? (lane_ + 1) % LaneCount : free[gen_() % free.size()];
    }

    const GameState &s_;
    std::mt19937 gen_;
    bool laneNext_ = false;
    int lane_ = 0;
};

// Stops the run with a message when one move of the rules draws without end:
// a redraw of the lane that never gets a new one would otherwise hang.
class BoundedRandom final : public RandomSource {
public:
    explicit BoundedRandom(RandomSource &inner)
        : inner_(inner)
    {
    }
    void startMove(const char *what)
    {
        what_ = what;
        draws_ = 0;
    }
    void reseed(quint64 clock) override { inner_.reseed(clock); }
    double next() override
    {
        // A tick makes at most a few dice; a fair lane repeats 10000 times
        // with a chance of 6^-10000.
        if (++draws_ > 10000)
            qFatal("%s drew 10000 random numbers: the lane is drawn again without end", what_);
        return inner_.next();
    }

private:
    RandomSource &inner_;
    const char *what_ = "";
    int draws_ = 0;
};

bool onlySpriteZero(const GameState &s)
{
    for (int i = 1; i < DiceRecords; ++i)
        if (s.Screen.kDise[i].Loaded)
            return false;
    return s.Screen.kDise[0].Loaded;
}

bool aBinIsFull(const GameState &s)
{
    for (const auto &bin : s.Game.Bins)
        if (bin[1] && bin[2] && bin[3])
            return true;
    return false;
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void gamesInARow_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("steered"); // else the program's own random deal
        QTest::addColumn<bool>("rungs");   // a player toggling rungs as the dice fall
        QTest::addColumn<int>("games");
        QTest::addColumn<int>("quota"); // the dice of the level
        QTest::newRow("beginner, steered") << 0 << true << false << 60 << 30;
        QTest::newRow("beginner, steered with rungs") << 0 << true << true << 60 << 30;
        QTest::newRow("beginner, random with rungs") << 0 << false << true << 120 << 30;
        QTest::newRow("intermediate, steered") << 1 << true << false << 30 << 50;
        QTest::newRow("intermediate, steered with rungs") << 1 << true << true << 40 << 50;
        QTest::newRow("intermediate, random with rungs") << 1 << false << true << 80 << 50;
        QTest::newRow("advanced, steered") << 2 << true << false << 16 << 100;
        QTest::newRow("advanced, steered with rungs") << 2 << true << true << 20 << 100;
        QTest::newRow("advanced, random with rungs") << 2 << false << true << 60 << 100;
    }
    void gamesInARow()
    {
        QFETCH(int, level);
        QFETCH(bool, steered);
        QFETCH(bool, rungs);
        QFETCH(int, games);
        QFETCH(int, quota);
        GameFixture f;
        GameState &s = f.s;
        Recorder &host = f.host;
        MixingRandom mixing;
        SteeredRandom steering(s, quint32(level));
        BoundedRandom bounded(steered ? static_cast<RandomSource &>(steering) : mixing);
        host.realRandom = &bounded;
        std::mt19937 player(quint32(100 + level));

        for (int game = 0; game < games; ++game) {
            host.clk.value = quint64(game) * 7919;
            host.log.clear();
            host.headlines.clear();
            bounded.startMove("the game's start");
            levelChosen(s, host, int16_t(level));
            // A die that follows every rung still lands within 63 + 8 x 62 moves.
            for (int ticks = 0; host.enabled && ticks < quota * 600; ++ticks) {
                if (rungs && ticks % (steered ? 97 : 5) == 0)
                    f.press(float(41 + player() % 199), float(31 + player() % 284));
                bounded.startMove("a tick");
                f.tick();
            }
            QVERIFY2(!host.enabled, qPrintable(QStringLiteral("game %1 did not end").arg(game)));
            QCOMPARE(host.headlines.size(), 1);
            if (host.headlines[0] == QStringLiteral("ゲームクリア！")) {
                QCOMPARE(s.Game.LandedCount, quota);
                QCOMPARE(s.Game.CurDice, quota - 1);
            } else {
                QCOMPARE(host.headlines[0], QStringLiteral("ゲームオーバー"));
                QVERIFY2(rungs || !steered, qPrintable(QStringLiteral("steered game %1 was lost").arg(game)));
                QVERIFY(aBinIsFull(s));
                QVERIFY(s.Game.LandedCount <= quota);
            }

            restartCommand(s, host);
            QVERIFY(onlySpriteZero(s));
            QCOMPARE(s.Game.CurDice, 0);
            QCOMPARE(s.Game.LandedCount, 0);
            QCOMPARE(s.Game.Score, 0);
        }
        QCOMPARE(host.menusOpened, games);
    }
};

QTEST_GUILESS_MAIN(TestSoak)
#include "test_soak.moc"
