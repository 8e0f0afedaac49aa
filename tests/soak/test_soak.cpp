// Whole games in a row through the rules, no window and no waiting: each one
// ends by a clear or by an overflowing bin, and each reset leaves sprite 0
// alone. The sanitizer build's leak check runs over all of it.
#include "Board.h"
#include "Random.h"
#include "Recorder.h"
#include "Run.h"

#include <QtTest>

#include <random>

using namespace basAmida;

namespace {

// A dealer that sends each die down a lane no other die is falling in, with
// the face on top of that lane's bin: without rungs every landing merges or
// fills an empty bin, so the game is always cleared.
class SteeredRandom final : public RandomSource {
public:
    SteeredRandom(const GameState &s, quint32 seed)
        : s_(s)
        , gen_(seed)
    {
    }
    void reseed(quint64) override { ++reseeds_; }
    double next() override
    {
        if (reseeds_ % 2 == 1) { // the face comes first: pick the lane with it
            const int top = s_.Game.Bins[lane_ = pickLane()][1];
            return face(top != 0 ? top : int(gen_() % 6) + 1);
        }
        return slot(lane_);
    }

private:
    static double slot(int k) { return (k + 0.5) / 6; }
    static double face(int f) { return slot(f - 1); }
    int pickLane()
    {
        std::array<bool, 6> busy{};
        for (const DiceRec &d : s_.Game.Dice)
            if (d.Active)
                busy[d.Lane] = true;
        busy[s_.Run.LastLane] = true;
        std::vector<int> free;
        for (int l = 0; l < 6; ++l)
            if (!busy[l])
                free.push_back(l);
        return free.empty() ? (s_.Run.LastLane + 1) % 6 : free[gen_() % free.size()];
    }

    const GameState &s_;
    std::mt19937 gen_;
    int reseeds_ = 0;
    int lane_ = 0;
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
        QTest::newRow("beginner, steered") << 0 << true << false << 60;
        QTest::newRow("beginner, steered with rungs") << 0 << true << true << 60;
        QTest::newRow("beginner, random with rungs") << 0 << false << true << 120;
        QTest::newRow("intermediate, steered") << 1 << true << false << 30;
        QTest::newRow("intermediate, steered with rungs") << 1 << true << true << 40;
        QTest::newRow("intermediate, random with rungs") << 1 << false << true << 80;
        QTest::newRow("advanced, steered") << 2 << true << false << 16;
        QTest::newRow("advanced, steered with rungs") << 2 << true << true << 20;
        QTest::newRow("advanced, random with rungs") << 2 << false << true << 60;
    }
    void gamesInARow()
    {
        QFETCH(int, level);
        QFETCH(bool, steered);
        QFETCH(bool, rungs);
        QFETCH(int, games);
        GameState s;
        Recorder host;
        MixingRandom mixing;
        SteeredRandom steering(s, quint32(level));
        host.realRandom = steered ? static_cast<RandomSource *>(&steering) : &mixing;
        std::mt19937 player(quint32(100 + level));
        const int quota = std::array{30, 50, 100}[size_t(level)];
        InitForm(s);

        for (int game = 0; game < games; ++game) {
            host.clk.value = quint64(game) * 7919;
            host.log.clear();
            host.headlines.clear();
            LevelChosen(s, host, int16_t(level));
            // A die that follows every rung still lands within 63 + 8 x 62 moves.
            for (int ticks = 0; host.enabled && ticks < quota * 600; ++ticks) {
                if (rungs && ticks % (steered ? 97 : 5) == 0)
                    BoardMouseDown(s, host, 1, 0, float(41 + player() % 199), float(31 + player() % 284));
                TimerEvent(s, host);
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

            RestartCommand(s, host);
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
