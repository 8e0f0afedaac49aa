// SPDX-License-Identifier: MIT
// Landings in the bins: stacking, chains of merges, points, counters, and
// the exact order of sounds and pauses; the bin pictures pixel by pixel.
#include "Bins.h"
#include "GameFixture.h"

#include <QtTest>

using namespace basAmida;

using Stack = QList<int>; // rows 1..3: top, middle, bottom
using Stacks = QList<Stack>;

// Each test lands dice through LandDice on a fresh Fixture and compares the stack, the score, the
// board picture and the host's log. The hooks onSleep and onYield look at the state in the middle
// of a landing, which is gone once LandDice returns.
class TestBins : public QObject {
    Q_OBJECT

    struct Fixture : GameFixture {
        // Goes through SetBin so that the numbers and the pictures start out in agreement. The log
        // is emptied afterwards, so it holds just what the landing itself does.
        void fill(int lane, const Stack &stack)
        {
            for (int row = 1; row <= 3; ++row)
                SetBin(s, host, lane, row, stack[row - 1]);
            host.log.clear();
        }
        Stack stack(int lane) const { return {s.Game.Bins[lane][1], s.Game.Bins[lane][2], s.Game.Bins[lane][3]}; }
        // Lists the counters that left "0". The index is 6 * (level - 1) + (face - 1): a level 2
        // merge of threes raises 6 + 2 = 8.
        QList<int> raisedCounters() const
        {
            QList<int> raised;
            for (int i = 0; i < 18; ++i)
                if (s.Screen.lbldeld[i] != QStringLiteral("0"))
                    raised << i;
            return raised;
        }
    };

private slots:
    // clang-format off
    void landing_data()
    {
        QTest::addColumn<Stack>("before");
        QTest::addColumn<int>("face");
        QTest::addColumn<Stack>("after");
        // A merge is worth its face times 1, 10 or 100 for levels 1, 2 and 3, so ones, twos and
        // threes in a chain give 1 + 20 + 300.
        QTest::addColumn<int>("points");
        QTest::addColumn<QList<int>>("counters");
        QTest::addColumn<QStringList>("effects"); // sounds and pauses in order
        // Needs one stack for every "sleep" in the effects column, in the same order.
        QTest::addColumn<Stacks>("inPauses");     // the bin as each pause shows it
        QTest::addColumn<bool>("gameOver");

        const QStringList none;
        // The first pause shows the squashed dice, the second the merged die.
        const QStringList level1{"sound 1", "sleep 300", "sleep 300"};
        const QStringList level2 = level1 + QStringList{"sound 2", "sleep 300", "sleep 300"};
        // Level 3 has one longer pause in place of two short ones, so a full chain has five
        // pauses.
        const QStringList level3 = level2 + QStringList{"sound 3", "sleep 600"};

        QTest::newRow("empty bin") << Stack{0, 0, 0} << 4 << Stack{4, 0, 0} << 0 << QList<int>{} << none << Stacks{}
                                   << false;
        QTest::newRow("one high") << Stack{3, 0, 0} << 5 << Stack{5, 3, 0} << 0 << QList<int>{} << none << Stacks{}
                                  << false;
        // A die that matches nothing goes on top and pushes the others down one row: 5 on {3, 4,
        // 0} gives {5, 3, 4}.
        QTest::newRow("two high") << Stack{3, 4, 0} << 5 << Stack{5, 3, 4} << 0 << QList<int>{} << none << Stacks{}
                                  << false;
        QTest::newRow("full bin overflows")
            << Stack{3, 4, 2} << 5 << Stack{3, 4, 2} << 0 << QList<int>{} << none << Stacks{} << true;
        // A full bin is no game over if the top die matches, as the merge needs no free row. The
        // first pause still shows the old 5, the second the new 6.
        QTest::newRow("full bin merges") << Stack{5, 4, 2} << 5 << Stack{6, 4, 2} << 5 << QList<int>{4} << level1
                                         << Stacks{{5, 4, 2}, {6, 4, 2}} << false;
        // Two sixes leave no die behind and the rest moves up. The threes that now lie on top of
        // each other do not merge, so there is no level 2 and the points stay at 6.
        QTest::newRow("sixes vanish, threes stay")
            << Stack{6, 3, 3} << 6 << Stack{3, 3, 0} << 6 << QList<int>{5} << QStringList{"sound 1", "sleep 1000"}
            << Stacks{{6, 3, 3}} << false;
        QTest::newRow("sixes on empty") << Stack{6, 0, 0} << 6 << Stack{0, 0, 0} << 6 << QList<int>{5}
                                        << QStringList{"sound 1", "sleep 1000"} << Stacks{{6, 0, 0}} << false;
        QTest::newRow("level 1 only") << Stack{2, 5, 0} << 2 << Stack{3, 5, 0} << 2 << QList<int>{1} << level1
                                      << Stacks{{2, 5, 0}, {3, 5, 0}} << false;
        // 2 on 2 makes 3, which meets the 3 below and makes 4. The next row is empty, so the chain
        // ends with 2 + 30 points.
        QTest::newRow("level 2 then stop")
            << Stack{2, 3, 0} << 2 << Stack{4, 0, 0} << 2 + 30 << QList<int>{1, 8} << level2
            << Stacks{{2, 3, 0}, {3, 3, 0}, {3, 3, 0}, {4, 0, 0}} << false;
        // The second merge frees a row, so the bottom 5 moves up to the middle: {2, 2, 5} becomes
        // {3, 5, 0}.
        QTest::newRow("level 2 lifts the bottom die")
            << Stack{1, 2, 5} << 1 << Stack{3, 5, 0} << 1 + 20 << QList<int>{0, 7} << level2
            << Stacks{{1, 2, 5}, {2, 2, 5}, {2, 2, 5}, {3, 5, 0}} << false;
        // The 6 made at level 1 meets another 6. Both vanish after one pause of 600, and the
        // bottom 2 rises two rows to the top.
        QTest::newRow("level 2 into sixes")
            << Stack{5, 6, 2} << 5 << Stack{2, 0, 0} << 5 + 60 << QList<int>{4, 11}
            << QStringList{"sound 1", "sleep 300", "sleep 300", "sound 2", "sleep 600"}
            << Stacks{{5, 6, 2}, {6, 6, 2}, {6, 6, 2}} << false;
        QTest::newRow("three levels") << Stack{1, 2, 3} << 1 << Stack{4, 0, 0} << 1 + 20 + 300
                                      << QList<int>{0, 7, 14} << level3
                                      << Stacks{{1, 2, 3}, {2, 2, 3}, {2, 2, 3}, {3, 3, 0}, {3, 3, 0}} << false;
        // The chain climbs to {6, 6, 0}, then the sixes vanish at level 3 and leave the bin empty.
        // The points are 4 + 50 + 600 = 654.
        QTest::newRow("three levels to sixes")
            << Stack{4, 5, 6} << 4 << Stack{0, 0, 0} << 4 + 50 + 600 << QList<int>{3, 10, 17} << level3
            << Stacks{{4, 5, 6}, {5, 5, 6}, {5, 5, 6}, {6, 6, 0}, {6, 6, 0}} << false;
        // Ends one face lower than the row above: the last merge is of fives, so a single 6 stays.
        QTest::newRow("three levels from 3")
            << Stack{3, 4, 5} << 3 << Stack{6, 0, 0} << 3 + 40 + 500 << QList<int>{2, 9, 16} << level3
            << Stacks{{3, 4, 5}, {4, 4, 5}, {4, 4, 5}, {5, 5, 0}, {5, 5, 0}} << false;
    }
    // clang-format on
    void landing()
    {
        QFETCH(Stack, before);
        QFETCH(int, face);
        QFETCH(Stack, after);
        QFETCH(int, points);
        QFETCH(QList<int>, counters);
        QFETCH(QStringList, effects);
        QFETCH(Stacks, inPauses);
        QFETCH(bool, gameOver);

        Fixture f;
        const int lane = 3;
        f.fill(lane, before);
        // Score and count start above zero, so the checks show that a landing adds to them and
        // does not overwrite them.
        f.s.Game.Score = 1000;
        f.s.Game.LandedCount = 7;
        // Made visible first, or the check that the landing hides the moving die would prove
        // nothing.
        f.s.Screen.kDise[2].Loaded = f.s.Screen.kDise[2].Visible = true;
        Stacks paused;
        // Records the stack at the moment of each pause, which the final state cannot show.
        f.host.onSleep = [&] { paused << f.stack(lane); };
        LandDice(f.s, f.host, lane, face, 2);

        QCOMPARE(f.stack(lane), after);
        QCOMPARE(f.s.Game.Score, 1000 + points);
        QCOMPARE(f.raisedCounters(), counters);
        for (int i : counters)
            QCOMPARE(f.s.Screen.lbldeld[i], QStringLiteral("1"));
        QCOMPARE(f.host.only({"sound", "sleep"}), effects);
        QCOMPARE(paused, inPauses);
        // The count goes up by one in every case, also when the die overflows the bin.
        QCOMPARE(f.s.Game.LandedCount, 8);
        QVERIFY(!f.s.Screen.kDise[2].Visible);
        QVERIFY(!f.s.Screen.kDise[2].Enabled);
        // An empty list is expected in play, so a headline that appears without a game over fails
        // too.
        QCOMPARE(f.host.headlines, gameOver ? QStringList{"ゲームオーバー"} : QStringList{});
        QCOMPARE(f.host.enabled, !gameOver);
        if (gameOver)
            QCOMPARE(f.host.only({"timer", "result"}),
                     (QStringList{"timer off", "timer off", "result ゲームオーバー no tally"}));
        // The picture of every cell agrees with the stack.
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(f.s.Screen.picAMD.copy(40 * lane + 26, 25 * row + 295, 25, 25),
                     f.s.Screen.picDice_Kage.copy(25 * after[row - 1], 0, 25, 25));
        // Pop-ups that were used must have lost their text by the time the landing ends.
        for (const PopUp &label : f.s.Screen.lblScr)
            QVERIFY(label.Caption.isEmpty());
    }

    // The counter is kept as text and must be counted on as a number: index 2, threes at level 1,
    // goes from 41 to 42.
    void counterCountsOn()
    {
        Fixture f;
        f.s.Screen.lbldeld[2] = QStringLiteral("41");
        f.fill(0, {3, 0, 0});
        LandDice(f.s, f.host, 0, 3, 0);
        QCOMPARE(f.s.Screen.lbldeld[2], QStringLiteral("42"));
    }

    // A merge that stops at level 1 shows all three labels, only the first
    // with text, and leaves them hidden and empty.
    void popUpsOfOneLevel()
    {
        Fixture f;
        f.fill(4, {3, 1, 0});
        // Hidden beforehand, so that finding them visible in the hook is the work of the landing.
        for (PopUp &label : f.s.Screen.lblScr)
            label.Visible = false;
        QList<PopUp> seen;
        // Copies are taken because the labels are hidden and emptied again before LandDice
        // returns.
        f.host.onYield = [&] { seen = {f.s.Screen.lblScr[0], f.s.Screen.lblScr[1], f.s.Screen.lblScr[2]}; };
        LandDice(f.s, f.host, 4, 3, 0);

        QCOMPARE(f.host.only({"yield"}).size(), 1);
        QCOMPARE(seen.size(), 3);
        const int tops[3] = {352, 368, 384};
        for (int n = 0; n < 3; ++n) {
            QVERIFY(seen[n].Visible);
            // For lane 4 this is 40 * 4, with the same step of 40 between lanes as the bin cells
            // have.
            QCOMPARE(seen[n].Left, 160);
            QCOMPARE(seen[n].Top, tops[n]);
            QCOMPARE(seen[n].Caption, n == 0 ? QStringLiteral("+3") : QString());
            QVERIFY(!f.s.Screen.lblScr[n].Visible);
            QVERIFY(f.s.Screen.lblScr[n].Caption.isEmpty());
            QCOMPARE(f.s.Screen.lblScr[n].Left, 160);
        }
        // The score rises after the pop-up is painted.
        f.fill(4, {2, 3, 0});
        // 2 on {2, 3, 0} merges twice and so yields twice. At the first yield "+2" is shown but
        // not yet counted; at the second the 2 has been added and the 30 has not.
        QList<int> scores;
        QStringList captions;
        f.host.onYield = [&] {
            scores << f.s.Game.Score;
            // The score must be appended first: the list's size then gives the level, so the first
            // yield reads label 0 and the second label 1.
            captions << f.s.Screen.lblScr[scores.size() - 1].Caption;
        };
        const int before = f.s.Game.Score;
        LandDice(f.s, f.host, 4, 2, 0);
        QCOMPARE(scores, (QList<int>{before, before + 2}));
        QCOMPARE(captions, (QStringList{"+2", "+30"}));
    }

    // 5 on a 2 does not merge, so a pop-up left visible at 80 must keep its state and place, and
    // nothing may sound, pause or yield.
    void noMergeLeavesPopUpsAlone()
    {
        Fixture f;
        f.s.Screen.lblScr[1].Visible = true;
        f.s.Screen.lblScr[1].Left = 80;
        f.fill(1, {2, 0, 0});
        LandDice(f.s, f.host, 1, 5, 0);
        QVERIFY(f.s.Screen.lblScr[1].Visible);
        QCOMPARE(f.s.Screen.lblScr[1].Left, 80);
        QVERIFY(f.host.only({"yield", "sound", "sleep"}).isEmpty());
    }

    void setBinDrawsTheDimmedFrame()
    {
        Fixture f;
        SetBin(f.s, f.host, 5, 3, 4);
        QCOMPARE(f.s.Game.Bins[5][3], 4);
        QCOMPARE(f.host.log, QStringList{"refresh board"});
        // Lane 5, row 3 lies at x = 40 * 5 + 26 = 226 and y = 25 * 3 + 295 = 370.
        const QImage cell = f.s.Screen.picAMD.copy(226, 370, 25, 25);
        // The frames lie side by side, 25 pixels wide, with the frame number equal to the face: 4
        // starts at 100 and 0 is the empty cell.
        QCOMPARE(cell, f.s.Screen.picDice_Kage.copy(100, 0, 25, 25));
        // Columns 225 and 251 border the cell, which covers 226 to 250, and must stay white.
        QCOMPARE(f.s.Screen.picAMD.pixel(225, 380), qRgb(255, 255, 255));
        QCOMPARE(f.s.Screen.picAMD.pixel(251, 380), qRgb(255, 255, 255));
        SetBin(f.s, f.host, 5, 3, 7); // one past a six empties the cell
        QCOMPARE(f.s.Game.Bins[5][3], 0);
        QCOMPARE(f.s.Screen.picAMD.copy(226, 370, 25, 25), f.s.Screen.picDice_Kage.copy(0, 0, 25, 25));
    }

    // Each squash picture is drawn and shown before the pause that shows it;
    // the merged die replaces it only after that pause.
    void squashShowsThroughThePause()
    {
        Fixture f;
        const int lane = 1, x0 = 66;
        f.fill(lane, {2, 3, 0});
        QList<QImage> shown;
        QStringList justBefore;
        f.host.onSleep = [&] {
            // Takes in the top and middle cells, rows 320 to 344 and 345 to 369.
            shown << f.s.Screen.picAMD.copy(x0, 320, 25, 50);
            justBefore << f.host.log[f.host.log.size() - 2];
        };
        LandDice(f.s, f.host, lane, 2, 0);
        // Two levels with two pauses each: 0 and 2 show a squash, 1 and 3 the die made from it.
        QCOMPARE(shown.size(), 4);
        QCOMPARE(justBefore[0], QStringLiteral("refresh board"));
        QCOMPARE(justBefore[2], QStringLiteral("refresh board"));

        // Draws the expected pictures on a board of its own, so that the landing under test cannot
        // affect them. Both calls take the landed face 2, and the second picture then shows the
        // faces one higher.
        Fixture squashed;
        drawSquash(squashed.s, lane, 1, 2);
        drawSquash(squashed.s, lane, 2, 2);
        const QImage want = squashed.s.Screen.picAMD.copy(x0, 320, 25, 50);
        // Takes top as a board row and subtracts 320, where the copied pieces begin.
        const auto rows = [](const QImage &cells, int top, int n) { return cells.copy(0, top - 320, 25, n); };
        // Level 1: faces 2 over 3 in the top cell; row 344 keeps the die drawn before.
        QCOMPARE(rows(shown[0], 320, 24), rows(want, 320, 24));
        // Row 344 is the last of the top cell's 25, and the squash fills just 24, so the 2 drawn
        // before shows through.
        QCOMPARE(rows(shown[0], 344, 1), f.s.Screen.picDice_Kage.copy(2 * 25, 24, 25, 1));
        QCOMPARE(rows(shown[1], 320, 25), f.s.Screen.picDice_Kage.copy(3 * 25, 0, 25, 25));
        // Level 2: faces 3 over 4 in the middle cell; row 357 is left alone.
        QCOMPARE(rows(shown[2], 345, 12), rows(want, 345, 12));
        QCOMPARE(rows(shown[2], 358, 12), rows(want, 358, 12));
        // Here the uncovered row is the thirteenth of the middle cell, between the two halves, and
        // still shows the 3 made at level 1.
        QCOMPARE(rows(shown[2], 357, 1), f.s.Screen.picDice_Kage.copy(3 * 25, 12, 25, 1));
    }

    void squashPictures()
    {
        Fixture f;
        const QRgb marker = qRgb(1, 2, 3);
        // The marker colour tells drawn pixels from untouched ones.
        fillBox(f.s.Screen.picAMD, 0, 300, 287, 396, marker);
        drawSquash(f.s, 2, 1, 3);
        drawSquash(f.s, 2, 2, 3);
        const int x0 = 106;
        // True only if all 25 pixels of the row have the colour, so its negation means that at
        // least one pixel was drawn.
        auto rowIs = [&](int y, QRgb colour) {
            for (int x = x0; x < x0 + 25; ++x)
                if (f.s.Screen.picAMD.pixel(x, y) != colour)
                    return false;
            return true;
        };
        // 344 and 357 are the gaps inside the cells, 319 and 370 the rows just outside them.
        for (int y : {344, 357, 319, 370})
            QVERIFY2(rowIs(y, marker), qPrintable(QString("row %1 was drawn over").arg(y)));
        // First and last rows of the four halves, each 12 rows high: 320 to 331, 332 to 343, 345
        // to 356 and 358 to 369.
        for (int y : {320, 331, 332, 343, 345, 356, 358, 369})
            QVERIFY2(!rowIs(y, marker), qPrintable(QString("row %1 was not drawn").arg(y)));
        // The columns on both sides of the 25 pixels must keep the marker.
        QCOMPARE(f.s.Screen.picAMD.pixel(x0 - 1, 330), marker);
        QCOMPARE(f.s.Screen.picAMD.pixel(x0 + 25, 330), marker);
        // Each half is its frame squeezed, rim whole at top and bottom.
        const QRgb rim = qRgb(192, 192, 192);
        for (int top : {320, 332, 345, 358}) {
            QCOMPARE(f.s.Screen.picAMD.pixel(x0 + 12, top), rim);
            QCOMPARE(f.s.Screen.picAMD.pixel(x0 + 12, top + 11), rim);
            QCOMPARE(f.s.Screen.picAMD.pixel(x0, top + 5), rim);
        }
        // Upper half of picture 1 is face 3: pips on the rising diagonal.
        QCOMPARE(f.s.Screen.picAMD.pixel(x0 + 18, 320 + 3), qRgb(0, 0, 0));
        // The upper left has no pip, which tells a 3 from the faces with pips in all four corners.
        QCOMPARE(f.s.Screen.picAMD.pixel(x0 + 6, 320 + 3), qRgb(244, 244, 244));
    }
};

QTEST_GUILESS_MAIN(TestBins)
#include "test_bins.moc"
