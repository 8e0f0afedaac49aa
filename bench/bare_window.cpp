// The baseline of the start-up and memory figures: a Qt Widgets window of the
// main window's size with nothing in it, pink so bench/onscreen sees it painted.
// With "text" it shows one line of Japanese, to tell the cost of the fonts.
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
    if (argc > 1 && QByteArray(argv[1]) == "text")
        (new QLabel(QStringLiteral("ハコロンメニュー"), &window))->move(150, 200);
    window.show();
    return QApplication::exec();
}
