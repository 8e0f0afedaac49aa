// SPDX-License-Identifier: MIT
// The ladder board: the reset, the press bounds, the neighbour rule, and
// that taking a rung away leaves the picture as it was.
#include "GameFixture.h"

#include <QtTest>

using namespace basAmida;

// Checks the ladder board by its pixels, its rung grid and the host's log of effects. Presses go
// through the fixture, which turns a position into a cell; the tests then compare the grid, the
// rung count and the picture. Slots ending in _data fill a table, and Qt Test runs the slot of the
// same name once for each row. A fixture is built inside the test body, so no rung or log entry
// carries over from one row to the next.
class TestBoard : public QObject {
    Q_OBJECT

    using Fixture = GameFixture;

private slots:
    // Pixels at the edges of the field and the posts after a reset.
    void freshBoard_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QRgb>("colour");
        const QRgb white = qRgb(255, 255, 255);
        // Posts stand 40 pixels apart and are 5 wide: post 1 is centred on x = 40 and covers 38 to
        // 42, post 6 is centred on 240 and ends at 242.
        QTest::newRow("left of post 1") << 37 << 100 << white;
        QTest::newRow("post 1 left edge") << 38 << 100 << PostColour;
        QTest::newRow("post 1 right edge") << 42 << 100 << PostColour;
        QTest::newRow("field after post 1") << 43 << 100 << FieldColour;
        // Field and posts share the same inclusive height, y = 30 to 320, so 29 and 321 are
        // already white.
        QTest::newRow("field top") << 60 << 30 << FieldColour;
        QTest::newRow("above field") << 60 << 29 << white;
        QTest::newRow("field bottom") << 60 << 320 << FieldColour;
        QTest::newRow("below field") << 60 << 321 << white;
        QTest::newRow("post top") << 80 << 30 << PostColour;
        QTest::newRow("above post") << 80 << 29 << white;
        QTest::newRow("post bottom") << 200 << 320 << PostColour;
        QTest::newRow("below post") << 200 << 321 << white;
        QTest::newRow("field before post 6") << 237 << 100 << FieldColour;
        QTest::newRow("post 6 right edge") << 242 << 100 << PostColour;
        QTest::newRow("right of post 6") << 243 << 100 << white;
        QTest::newRow("bin area") << 30 << 330 << white;
    }
    void freshBoard()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QRgb, colour);
        Fixture f;
        QCOMPARE(f.s.Screen.picAMD.size(), QSize(288, 397));
        QCOMPARE(f.s.Screen.picAMD.pixel(x, y), colour);
    }

    void resetClearsTheLastGame()
    {
        Fixture f;
        // Dice 0 to 3 are made to look in play, matching CurDice, and the fields below get values
        // that differ from their reset state, so one left over would show.
        f.s.Game.CurDice = 3;
        for (int i = 0; i <= 3; ++i) {
            f.s.Screen.kDise[i].Loaded = f.s.Screen.kDise[i].Visible = true;
            f.s.Game.Dice[i].Active = True;
        }
        f.s.Game.Bins[2][1] = 4;
        f.s.Game.Score = 77;
        f.s.Game.LandedCount = 5;
        f.s.Screen.lbldeld[7] = QStringLiteral("3");
        // Lays a rung in gap 1, row 12 (61 / 40 and 61 / 5). Its box covers y = 60 to 65, so pixel
        // (61, 61) read at the end lies inside it.
        f.press(61, 61);
        // Taken after the press, which logs a refresh of its own; from here on the count may not
        // grow.
        const qsizetype effects = f.host.log.size();
        InitForm(f.s);
        QCOMPARE(f.host.log.size(), effects); // it shows at the next repaint

        QCOMPARE(f.s.Game.RowCount, 63);
        QCOMPARE(RungsLaid(f.s), 0);
        QVERIFY(f.s.Screen.kDise[0].Loaded); // the permanent sprite stays, hidden
        QVERIFY(!f.s.Screen.kDise[0].Visible);
        QCOMPARE(f.s.Game.Dice[0].Active, True);
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(!f.s.Screen.kDise[i].Loaded);
            QCOMPARE(f.s.Game.Dice[i].Active, False);
        }
        QCOMPARE(f.s.Game.Bins[2][1], 0);
        QCOMPARE(f.s.Game.Score, 0);
        QCOMPARE(f.s.Game.LandedCount, 0);
        QCOMPARE(f.s.Game.CurDice, 0);
        QCOMPARE(f.s.Screen.lbldeld[7], QStringLiteral("0"));
        // The label counts from 1, so CurDice 0 shows as 1. The dice left stay at 0 until a level
        // is chosen.
        QCOMPARE(f.s.Screen.lblDices, QStringLiteral("1"));
        QCOMPARE(f.s.Screen.lblDiceMax, QStringLiteral("0"));
        QCOMPARE(f.s.Screen.picAMD.pixel(61, 61), FieldColour);
    }

    // Strict bounds on the raw position; the cell comes from snapping.
    void pressBounds_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("gap"); // -1: ignored
        // Not looked at when gap is -1, as the test returns first.
        QTest::addColumn<int>("row");
        QTest::newRow("X=40") << 40.f << 100.f << -1 << 0;
        // 41 / 40 gives gap 1 and 100 / 5 gives row 20.
        QTest::newRow("X=41") << 41.f << 100.f << 1 << 20;
        QTest::newRow("X=239") << 239.f << 100.f << 5 << 20;
        QTest::newRow("X=240") << 240.f << 100.f << -1 << 0;
        // Y = 30 would snap to row 6 just as 31 does, so only the check on the raw position
        // refuses it.
        QTest::newRow("Y=30") << 100.f << 30.f << -1 << 0;
        QTest::newRow("Y=31") << 100.f << 31.f << 2 << 6;
        QTest::newRow("Y=314") << 100.f << 314.f << 2 << 62;
        QTest::newRow("Y=315") << 100.f << 315.f << -1 << 0;
        // Both divisions round down: 79.9 / 40 is gap 1 and 34.99 / 5 is row 6. Rounding to the
        // nearest would give 2 and 7.
        QTest::newRow("fraction") << 79.9f << 34.99f << 1 << 6;
        QTest::newRow("outside left") << -3.f << 100.f << -1 << 0;
    }
    void pressBounds()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(int, gap);
        QFETCH(int, row);
        Fixture f;
        // QImage shares its pixels until one side is written to, so this keeps the old picture
        // even after the board is drawn on.
        const QImage before = f.s.Screen.picAMD;
        f.press(x, y);
        if (gap < 0) {
            QCOMPARE(RungsLaid(f.s), 0);
            QVERIFY(f.host.log.isEmpty()); // not even a refresh
            QCOMPARE(f.s.Screen.picAMD, before);
            return;
        }
        QCOMPARE(RungsLaid(f.s), 1);
        QCOMPARE(f.s.Game.RungGrid(gap, row), 1);
        QCOMPARE(f.host.log, QStringList{QStringLiteral("refresh board")});
        // The box covers both corners: 40g..40g+40 by 5r..5r+5.
        QCOMPARE(f.s.Screen.picAMD.pixel(40 * gap + 20, 5 * row), PostColour);
        // Both edges are included, so a rung is six pixels high: row 20 covers y = 100 to 105. The
        // column 40g + 20 lies midway between two posts, so post colour there can only come from
        // the rung.
        QCOMPARE(f.s.Screen.picAMD.pixel(40 * gap + 20, 5 * row + 5), PostColour);
        QCOMPARE(f.s.Screen.picAMD.pixel(40 * gap + 20, 5 * row + 6), FieldColour);
        // Row 6 starts at y = 30, the top of the field, so the pixel above it is white and not
        // field.
        QCOMPARE(f.s.Screen.picAMD.pixel(40 * gap + 20, 5 * row - 1), row == 6 ? qRgb(255, 255, 255) : FieldColour);
    }

    // With a rung in gap 2, row 20: what a second press does.
    void neighbourRule_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("row");
        QTest::addColumn<RungCell>("rungAt");
        QTest::addColumn<int>("rungsAfter");
        QTest::newRow("same cell removes") << 2 << 20 << RungCell::Rung << 0;
        QTest::newRow("row above blocked") << 2 << 19 << RungCell::Beside << 1;
        QTest::newRow("row below blocked") << 2 << 21 << RungCell::Beside << 1;
        // Only cells that share a side block each other. Row 21 would begin on y = 105, the last
        // line of the rung in row 20; row 22 begins on 110 and is clear of it.
        QTest::newRow("two rows away lays") << 2 << 22 << RungCell::Free << 2;
        QTest::newRow("left gap same row blocked") << 1 << 20 << RungCell::Beside << 1;
        QTest::newRow("right gap same row blocked") << 3 << 20 << RungCell::Beside << 1;
        // Diagonal cells are allowed although their boxes meet in one pixel, here (120, 105),
        // which lies on post 3.
        QTest::newRow("diagonal lays") << 3 << 21 << RungCell::Free << 2;
        QTest::newRow("other diagonal lays") << 1 << 19 << RungCell::Free << 2;
    }
    void neighbourRule()
    {
        QFETCH(int, gap);
        QFETCH(int, row);
        QFETCH(RungCell, rungAt);
        QFETCH(int, rungsAfter);
        Fixture f;
        f.press(81, 101);
        QCOMPARE(f.s.Game.RungGrid(2, 20), 1);
        // RungAt takes a board position, not a cell, so the corner of the cell is passed. It is
        // asked before the press, since the press may change the answer.
        QCOMPARE(RungAt(f.s, 40 * gap, 5 * row), rungAt);
        const QImage before = f.s.Screen.picAMD;
        // Drops the refresh of the first press, so the log below holds the second one alone.
        f.host.log.clear();
        f.pressCell(gap, row);
        QCOMPARE(RungsLaid(f.s), rungsAfter);
        // Every accepted press refreshes the board; a blocked one draws nothing.
        QCOMPARE(f.host.log, QStringList{QStringLiteral("refresh board")});
        if (rungAt == RungCell::Beside)
            QCOMPARE(f.s.Screen.picAMD, before);
    }

    void removingRestoresThePicture()
    {
        Fixture f;
        // Gap 3, row 30. Its box meets that of gap 2, row 31 in pixel (120, 155), so removing the
        // second rung must leave that corner drawn.
        f.press(121, 151); // a diagonal neighbour stays throughout
        const QImage before = f.s.Screen.picAMD;
        f.press(81, 156);
        QVERIFY(f.s.Screen.picAMD != before);
        QCOMPARE(f.s.Game.RungGrid(2, 31), 1);
        // Another point of the same cell: 119 / 40 is gap 2 and 159 / 5 is row 31, as for (81,
        // 156). The press therefore removes the rung.
        f.press(119, 159);
        QCOMPARE(f.s.Game.RungGrid(2, 31), 0);
        QCOMPARE(f.s.Screen.picAMD, before);
    }

    void anyButtonActsTheSame_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("shift");
        QTest::newRow("left") << int(Qt::LeftButton) << 0;
        QTest::newRow("right") << int(Qt::RightButton) << 0;
        QTest::newRow("middle with shift") << int(Qt::MiddleButton) << int(Qt::ShiftModifier);
        QTest::newRow("left with ctrl") << int(Qt::LeftButton) << int(Qt::ControlModifier);
    }
    void anyButtonActsTheSame()
    {
        QFETCH(int, button);
        QFETCH(int, shift);
        Fixture f;
        // Gap 5, row 60. The same press twice lays the rung and then takes it away, so both
        // actions are tried with each button.
        f.press(201, 301, button, shift);
        QCOMPARE(f.s.Game.RungGrid(5, 60), 1);
        f.press(201, 301, button, shift);
        QCOMPARE(f.s.Game.RungGrid(5, 60), 0);
    }
};

// Runs on a QCoreApplication without a window system, which is enough for drawing on a QImage. The
// moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBoard)
#include "test_board.moc"
