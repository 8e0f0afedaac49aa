// SPDX-License-Identifier: MIT
// Draws every picture and sound the game carries. Run it when the art
// changes and commit what it writes:  make_assets <assets-dir> <wav-dir>
// A test runs it again and compares the output with the committed files.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);

void disc(QImage &img, int cx, int cy, double radius, QRgb colour)
{
    const int r = int(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= radius * radius)
                img.setPixel(cx + dx, cy + dy, colour);
}

// One die face at x0 of the sheet: rim with rounded corners, then pips.
void face(QImage &sheet, int k, QRgb faceColour, QRgb rimColour)
{
    const int x0 = 25 * k;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            const bool rim = x == 0 || y == 0 || x == 24 || y == 24;
            sheet.setPixel(x0 + x, y, rim ? rimColour : faceColour);
        }
    for (int cy : {0, 24})
        for (int cx : {0, 24}) {
            sheet.setPixel(x0 + cx, cy, White);
            sheet.setPixel(x0 + (cx ? 23 : 1), cy ? 23 : 1, rimColour);
        }

    const int lo = 6, mid = 12, hi = 18;
    auto pip = [&](int x, int y) { disc(sheet, x0 + x, y, 2.5, Black); };
    switch (k) {
    case 1:
        disc(sheet, x0 + mid, mid, 3.5, Red); // 7 pixels across
        break;
    case 2: pip(lo, lo), pip(hi, hi); break;
    case 3: pip(hi, lo), pip(mid, mid), pip(lo, hi); break;
    case 4: pip(lo, lo), pip(hi, lo), pip(lo, hi), pip(hi, hi); break;
    case 5: pip(lo, lo), pip(hi, lo), pip(mid, mid), pip(lo, hi), pip(hi, hi); break;
    case 6:
        for (int y : {lo, mid, hi})
            pip(lo, y), pip(hi, y);
        break;
    }
}

QImage sheet(QRgb faceColour, QRgb rimColour)
{
    QImage img(175, 25, QImage::Format_RGB888);
    img.fill(White);
    for (int k = 1; k <= 6; ++k)
        face(img, k, faceColour, rimColour);
    return img;
}

// Blue ladder posts and rungs with two small dice, on a transparent ground.
QImage icon()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const QRgb blue = qRgb(0, 64, 224), dark = qRgb(0, 32, 128);
    for (int y = 1; y < 31; ++y)
        for (int x : {5, 6, 7, 24, 25, 26})
            img.setPixel(x, y, x == 7 || x == 26 ? dark : blue);
    for (int y : {6, 16, 26})
        for (int x = 8; x < 24; ++x) {
            img.setPixel(x, y, blue);
            img.setPixel(x, y + 1, dark);
        }
    auto smallDie = [&](int x0, int y0, int pips) {
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool corner = (x == 0 || x == 8) && (y == 0 || y == 8);
                if (corner)
                    continue;
                const bool rim = x == 0 || y == 0 || x == 8 || y == 8;
                img.setPixel(x0 + x, y0 + y, rim ? qRgb(96, 96, 96) : White);
            }
        if (pips == 1) {
            for (int y = 3; y <= 5; ++y)
                for (int x = 3; x <= 5; ++x)
                    img.setPixel(x0 + x, y0 + y, Red);
        } else {
            img.setPixel(x0 + 2, y0 + 2, Black);
            img.setPixel(x0 + 4, y0 + 4, Black);
            img.setPixel(x0 + 6, y0 + 6, Black);
        }
    };
    smallDie(10, 8, 1);
    smallDie(14, 19, 3);
    return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

// The icon at the menu sizes, drawn by hand from the same parts: blue posts
// and rungs, a die showing one and a die showing three resting on rungs.
// B blue, D dark blue, G die rim, W white, R red, K black, blank transparent.
QImage pixelArt(std::initializer_list<const char *> rows)
{
    const int size = int(rows.size());
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const QRgb blue = qRgb(0, 64, 224), dark = qRgb(0, 32, 128), rim = qRgb(96, 96, 96);
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; x < size && row[x]; ++x) {
            switch (row[x]) {
            case 'B': img.setPixel(x, y, blue); break;
            case 'D': img.setPixel(x, y, dark); break;
            case 'G': img.setPixel(x, y, rim); break;
            case 'W': img.setPixel(x, y, White); break;
            case 'R': img.setPixel(x, y, Red); break;
            case 'K': img.setPixel(x, y, Black); break;
            }
        }
        ++y;
    }
    return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

QImage icon16()
{
    return pixelArt({
        "  BD        BD  ",
        "  BD        BD  ",
        "  BDBBBBBBBBBD  ",
        "  BDDDDDDDDDBD  ",
        "  BD GGG    BD  ",
        "  BDGWWWG   BD  ",
        "  BDGWRWG   BD  ",
        "  BDGWWWG   BD  ",
        "  BDBGGGBBBBBD  ",
        "  BDDDDDDDDDBD  ",
        "  BD   GGG  BD  ",
        "  BD  GKWWG BD  ",
        "  BD  GWKWG BD  ",
        "  BD  GWWKG BD  ",
        "  BDBBBGGGBBBD  ",
        "  BDDDDDDDDDBD  ",
    });
}

QImage icon24()
{
    return pixelArt({
        "                        ", "    BD            BD    ", "    BD            BD    ", "    BDBBBBBBBBBBBBBD    ",
        "    BDDDDDDDDDDDDDBD    ", "    BD   GGGGG    BD    ", "    BD  GWWWWWG   BD    ", "    BD  GWRRRWG   BD    ",
        "    BD  GWRRRWG   BD    ", "    BD  GWRRRWG   BD    ", "    BD  GWWWWWG   BD    ", "    BDBBBGGGGGBBBBBD    ",
        "    BDDDDDDDDDDDDDBD    ", "    BD     GGGGG  BD    ", "    BD    GKWWWWG BD    ", "    BD    GWWWWWG BD    ",
        "    BD    GWWKWWG BD    ", "    BD    GWWWWWG BD    ", "    BD    GWWWWKG BD    ", "    BDBBBBBGGGGGBBBD    ",
        "    BDDDDDDDDDDDDDBD    ", "    BD            BD    ", "    BD            BD    ", "                        ",
    });
}

// A pointing hand in two colours; the tip of the index finger is (12, 5).
QImage pointer()
{
    static const char *rows[] = {
        "           ...          ", "          .XXX.         ", "          .XXX.         ", "          .XXX.         ",
        "          .XXX.         ", "          .XXX.         ", "          .XXX...       ", "          .XXX.XX...    ",
        "          .XXX.XX.XX... ", "       .. .XXX.XX.XX.XX.", "      .XX..XXXXXXXXXXXX.", "      .XXX.XXXXXXXXXXXX.",
        "       .XX.XXXXXXXXXXXX.", "        .XXXXXXXXXXXXXX.", "        .XXXXXXXXXXXXXX.", "         .XXXXXXXXXXXX. ",
        "         .XXXXXXXXXXXX. ", "          .XXXXXXXXXX.  ", "          .XXXXXXXXXX.  ", "          ............  ",
    };
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // The finger's top row is 4, so its centre column 12 at row 5 is the tip.
    const int ox = 0, oy = 4;
    for (int y = 0; y < int(std::size(rows)); ++y)
        for (int x = 0; rows[y][x]; ++x) {
            if (rows[y][x] == '.')
                img.setPixel(ox + x, oy + y, Black);
            else if (rows[y][x] == 'X')
                img.setPixel(ox + x, oy + y, White);
        }
    return img;
}

// 16-bit mono PCM: a short chime whose pitch rises with the chain level.
QByteArray wave(int level)
{
    const int rate = 22050;
    const double seconds = 0.18 + 0.06 * level;
    const int n = int(rate * seconds);
    const double base = 523.25 * std::pow(2.0, (level - 1) * 4 / 12.0); // C5, E5, G#5
    // Silence after the tone: Qt's player stops once it has handed over the
    // last data, about a tenth of a second before the device has played it.
    const int tail = rate / 5;
    QByteArray pcm(2 * (n + tail), '\0');
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double attack = std::min(1.0, t / 0.005);
        const double decay = std::exp(-t * 9.0);
        const double s = std::sin(2 * M_PI * base * t) + 0.35 * std::sin(4 * M_PI * base * t);
        const auto v = qint16(std::lround(10000.0 * attack * decay * s));
        qToLittleEndian(v, pcm.data() + 2 * i);
    }
    QByteArray out;
    auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    u32(36 + pcm.size());
    out.append("WAVEfmt ");
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.append("data");
    u32(pcm.size());
    out.append(pcm);
    return out;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_assets <assets-dir> <wav-dir>\n");
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1])), wav(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(assets.path());
    QDir().mkpath(wav.path());
    bool ok = sheet(qRgb(244, 244, 244), qRgb(192, 192, 192)).save(assets.filePath("dices.png"))
           && sheet(qRgb(233, 233, 233), qRgb(128, 128, 128)).save(assets.filePath("dice_kage.png"))
           && icon().save(assets.filePath("hakoron.png")) && icon16().save(assets.filePath("hakoron-16.png"))
           && icon24().save(assets.filePath("hakoron-24.png")) && pointer().save(assets.filePath("hand.png"));
    for (int level = 1; level <= 3; ++level)
        ok = ok && write(wav.filePath(QString("%1.wav").arg(level)), wave(level));
    return ok ? 0 : 1;
}
