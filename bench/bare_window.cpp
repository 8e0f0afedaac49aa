// SPDX-License-Identifier: MIT
// The baselines of the start-up and memory figures: a Qt Widgets window of the
// main window's size with nothing in it, pink so bench/onscreen sees it painted.
// With "faces" it shows one label in each of the game's two faces, asked for
// as the game asks for them: the floor of a window that shows Japanese. The
// mincho label shows a figure, as the game's mincho labels do: a line of kanji
// would bring 2 MB more of the font file into memory than the game ever needs.
#include "Fonts.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    QPalette pink = window.palette();
    pink.setColor(QPalette::Window, QColor(255, 192, 255));
    window.setPalette(pink);
    window.setAutoFillBackground(true);
    window.resize(446, 456);
    if (argc > 1 && QByteArray(argv[1]) == "faces") {
        auto *gothic = new QLabel(QStringLiteral("ハコロンメニュー"), &window);
        gothic->setFont(japaneseFont(FontSpec{Face::Gothic, 12, true}));
        gothic->move(150, 200);
        auto *mincho = new QLabel(QStringLiteral("0"), &window);
        mincho->setFont(japaneseFont(FontSpec{Face::Mincho, 15.6, true}));
        mincho->move(150, 240);
    }
    window.show();
    return QApplication::exec();
}
