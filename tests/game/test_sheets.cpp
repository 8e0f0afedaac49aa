// SPDX-License-Identifier: MIT
// The dice sheets as the game loads them: frame layout, rims, corners, pips.
#include "GameState.h"

#include <QtTest>

// Runs the same pixel checks over two dice sheets, with the data row choosing the sheet and its
// face and rim greys. A fresh GameState supplies the images, so nothing is drawn or loaded here.
// The white, red and black values are shared by both rows.
class TestSheets : public QObject {
    Q_OBJECT
private slots:
    void frames_data()
    {
        QTest::addColumn<bool>("bright");
        QTest::newRow("picDices") << true;
        QTest::newRow("picDice_Kage") << false;
    }
    void frames()
    {
        QFETCH(bool, bright);
        GameState s;
        const QImage &sheet = bright ? s.Screen.picDices : s.Screen.picDice_Kage;
        const QRgb faceColour = bright ? qRgb(244, 244, 244) : qRgb(233, 233, 233);
        const QRgb rim = bright ? qRgb(192, 192, 192) : qRgb(128, 128, 128);
        // Seven cells of 25 pixels, so face k starts at x = 25 * k. A mismatch leaves the slot
        // here, before any pixel is read from a sheet of another size.
        QCOMPARE(sheet.size(), QSize(175, 25));
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x)
                QCOMPARE(sheet.pixel(x, y), qRgb(255, 255, 255)); // frame 0: an empty cell
        for (int k = 1; k <= 6; ++k) {
            const int x0 = 25 * k;
            for (int c : {0, 24}) {
                for (int d : {0, 24})
                    QCOMPARE(sheet.pixel(x0 + c, d), qRgb(255, 255, 255));
                // c = 0 checks (1, 1) and (1, 23), c = 24 checks (23, 23) and (23, 1): the rim
                // steps inwards to round the corners.
                QCOMPARE(sheet.pixel(x0 + (c ? 23 : 1), c ? 23 : 1), rim);
                QCOMPARE(sheet.pixel(x0 + (c ? 23 : 1), c ? 1 : 23), rim);
            }
            for (int t = 1; t < 24; ++t) {
                QCOMPARE(sheet.pixel(x0 + t, 0), rim);
                QCOMPARE(sheet.pixel(x0, t), rim);
                QCOMPARE(sheet.pixel(x0 + 24, t), rim);
                QCOMPARE(sheet.pixel(x0 + t, 24), rim);
            }
            QCOMPARE(sheet.pixel(x0 + 2, 12), faceColour);
        }
        // Face 1: one red pip 7 pixels across; faces 2 and 3 on their diagonals.
        int red = 0;
        // Row 12 crosses the middle of face 1; only pure red counts, so a blended edge pixel would
        // lower the total.
        for (int x = 25; x < 50; ++x)
            red += sheet.pixel(x, 12) == qRgb(255, 0, 0);
        QCOMPARE(red, 7);
        const QRgb black = qRgb(0, 0, 0);
        QCOMPARE(sheet.pixel(50 + 6, 6), black);
        QCOMPARE(sheet.pixel(50 + 18, 18), black);
        // An empty opposite corner fixes the direction of the diagonal: a mirrored face 2 would
        // fail here.
        QCOMPARE(sheet.pixel(50 + 18, 6), faceColour);
        QCOMPARE(sheet.pixel(75 + 18, 6), black);
        QCOMPARE(sheet.pixel(75 + 12, 12), black);
        QCOMPARE(sheet.pixel(75 + 6, 18), black);
        QCOMPARE(sheet.pixel(75 + 6, 6), faceColour);
    }
};

QTEST_GUILESS_MAIN(TestSheets)
#include "test_sheets.moc"
