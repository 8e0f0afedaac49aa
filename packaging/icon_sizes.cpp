// SPDX-License-Identifier: MIT
// Enlarges the 32 x 32 program icon by whole factors, each pixel a square
// block, so the larger theme sizes keep the drawn pixels exactly.
//   icon_sizes <icon.png> <out-dir> <size>...   writes <out-dir>/<size>.png
#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: icon_sizes <icon.png> <out-dir> <size>...\n");
        return 2;
    }
    const QImage icon = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (icon.isNull() || icon.width() != icon.height()) {
        std::fprintf(stderr, "icon_sizes: %s is not a square picture\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(out.path());
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size % icon.width() != 0) {
            std::fprintf(stderr, "icon_sizes: %s is not a whole multiple of %d\n", argv[i], icon.width());
            return 1;
        }
        const int k = size / icon.width();
        QImage big(size, size, QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                big.setPixel(x, y, icon.pixel(x / k, y / k));
        if (!big.save(out.filePath(QStringLiteral("%1.png").arg(size))))
            return 1;
    }
    return 0;
}
