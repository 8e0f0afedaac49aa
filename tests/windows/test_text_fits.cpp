// SPDX-License-Identifier: MIT
// Every fixed text of the game's windows fits its label or button in the
// faces the machine has. scripts/ci-package.sh runs it again with each set of
// fonts the package accepts alone, so an alternative that clips a text (Noto
// Sans CJK's full-width kana do in the main window) is caught.
#include "Application.h"
#include "FakeServices.h"
#include "frmAmd.h"
#include "frmKBNinfo.h"
#include "frmMSG.h"
#include "frmMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QtTest>

namespace {

// "name: text needs N px, has M (family)" for each text that does not fit, and
// "name: text: the face lacks C" for a character its face cannot draw.
QStringList clipped(QWidget &window)
{
    QStringList found;
    const auto check = [&](QWidget *w, QString text, int room) {
        text.remove(QLatin1Char('&'));
        const QFontMetrics metrics = w->fontMetrics();
        const QString family = QFontInfo(w->font()).family();
        const int need = metrics.horizontalAdvance(text);
        if (!text.isEmpty() && need > room)
            found << QStringLiteral("%1 \"%2\": needs %3 px, has %4 (%5)")
                         .arg(w->objectName(), text)
                         .arg(need)
                         .arg(room)
                         .arg(family);
        for (const char32_t c : text.toUcs4())
            if (c > U' ' && !metrics.inFontUcs4(c))
                found << QStringLiteral("%1 \"%2\": %3 lacks %4")
                             .arg(w->objectName(), text, family, QString::fromUcs4(&c, 1));
    };
    for (QLabel *label : window.findChildren<QLabel *>())
        if (label->pixmap().isNull() && label->textFormat() != Qt::RichText)
            check(label, label->text(), label->contentsRect().width());
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
        check(button, button->text(), button->contentsRect().width() - 4); // the frame's own margin
    return found;
}

void fits(QWidget &window)
{
    const QStringList found = clipped(window);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
}

} // namespace

class TestTextFits : public QObject {
    Q_OBJECT

    GameState s;
    FakeServices fakes;

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void mainWindow()
    {
        frmAmd w(s, fakes.services());
        s.Run.MenuShown = True;
        w.show();
        fits(w);
    }

    void levelMenu()
    {
        frmAmd main(s, fakes.services());
        frmMenu menu(s, main, &main);
        menu.show();
        fits(menu);
    }

    void resultWindow()
    {
        s.Game.GameCleared = True;
        frmMSG w(s, fakes.services(), nullptr);
        w.setHeadline(QStringLiteral("ゲームクリア！"));
        w.setTallyShown(true);
        w.show();
        fits(w);
    }

    void aboutWindow()
    {
        FakeOpener opener;
        frmKBNinfo w(opener, nullptr);
        w.show();
        fits(w);
        // The requirements line of each windowing system the game runs on.
        auto *line = w.findChild<QLabel *>(QStringLiteral("Label2"));
        for (const char *platform : {"xcb", "wayland"}) {
            line->setText(frmKBNinfo::requirementsLine(QLatin1String(platform)));
            fits(w);
        }
    }
};

QTEST_MAIN(TestTextFits)
#include "test_text_fits.moc"
