// SPDX-License-Identifier: MIT
// Guards the fixed-pixel art on a screen of device-pixel ratio 2: the board,
// a rung laid by a click and a die sprite are painted as exact 2 x 2 blocks,
// never smoothed.
#include "Board.h"
#include "MainWindowFixture.h"
#include "OffscreenScreen.h"

#include <QTest>

#include <memory>

namespace {

constexpr int Edge = 2; // the board's sunken edge, in logical pixels

} // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void rungIsDoubledPixelForPixel()
    {
        MainWindowFixture f;
        GameState &s = f.s;
        QCOMPARE(f.w.devicePixelRatio(), 2.0);

        // A rung in gap 2, row 30, and a die standing clear of it.
        basAmida::picAMD_MouseDown(s, f.w, int(Qt::LeftButton), 0, 100, 152);
        QCOMPARE(s.Game.RungGrid(2, 30), 1);
        Sprite &die = s.Screen.kDise[0];
        die.Visible = true;
        die.Picture = s.Screen.picDices.copy(3 * DieSize, 0, DieSize, DieSize);
        die.Left = 148;
        die.Top = 60;

        // What the player should see, one logical pixel each.
        QImage expected = s.Screen.picAMD.copy();
        basAmida::blit(expected, 148, 60, die.Picture, 0, 0, DieSize, DieSize);

        const QPixmap shot = f.get<QWidget>(QStringLiteral("picAMD"))->grab();
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        const QImage got = shot.toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(got.size(), QSize(2 * BoardWidth, 2 * BoardHeight));

        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb want = expected.pixel(x, y);
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const QRgb have = got.pixel(2 * (Edge + x) + dx, 2 * (Edge + y) + dy);
                        if (have != want)
                            QFAIL(qPrintable(
                                QStringLiteral("board pixel (%1, %2): device pixel +(%3, %4) is #%5, not #%6")
                                    .arg(x)
                                    .arg(y)
                                    .arg(dx)
                                    .arg(dy)
                                    .arg(have & 0xffffff, 6, 16, QLatin1Char('0'))
                                    .arg(want & 0xffffff, 6, 16, QLatin1Char('0'))));
                    }
            }
    }
};

int main(int argc, char **argv) { return runOnScreen<TestHiDpi>(argc, argv, 1600, 1600, 2, QByteArray()); }

#include "test_hidpi.moc"
