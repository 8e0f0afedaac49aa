// The main window on the offscreen platform: where every control stands,
// its look, the menus, the legend, presses on the board, the restart flow
// with its question box, the first activation and the quit commands.
#include "Board.h"
#include "BoardView.h"
#include "FakeServices.h"
#include "Fonts.h"
#include "Startup.h"
#include "frmAmd.h"
#include "frmMenu.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// Runs answer on the next modal window that opens, once it is there.
void onNextModal(std::function<void(QWidget *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(w);
        }
    });
    poll->start();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    struct Fixture {
        GameState s;
        FakeServices fakes;
        frmAmd w{s, fakes.services()};
    };

private slots:
    void initTestCase() { SetUpApplication(*qobject_cast<QApplication *>(qApp)); }

    void geometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("picAMD") << "picAMD" << QRect(8, 8, 292, 401);
        QTest::newRow("picScore") << "picScore" << QRect(302, 8, 139, 409);
        QTest::newRow("lblScore") << "lblScore" << QRect(39, 24, 86, 25);
        QTest::newRow("lblDices") << "lblDices" << QRect(40, 72, 70, 22);
        QTest::newRow("lblDiceMax") << "lblDiceMax" << QRect(40, 122, 70, 22);
        QTest::newRow("lbldeld(0)") << "lbldeld0" << QRect(40, 210, 28, 25);
        QTest::newRow("lbldeld(8)") << "lbldeld8" << QRect(74, 260, 28, 25);
        QTest::newRow("lbldeld(17)") << "lbldeld17" << QRect(106, 335, 28, 25);
        QTest::newRow("cmdMenu") << "cmdMenu" << QRect(4, 362, 63, 34);
        QTest::newRow("cmdEnd") << "cmdEnd" << QRect(70, 362, 63, 34);
        QTest::newRow("lblScr(0)") << "lblScr0" << QRect(24, 352, 36, 17);
        QTest::newRow("lblScr(1)") << "lblScr1" << QRect(24, 368, 36, 17);
        QTest::newRow("lblScr(2)") << "lblScr2" << QRect(24, 384, 36, 17);
    }
    void geometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        Fixture f;
        QWidget *w = nullptr;
        QPoint inside; // children of the two boxes are placed inside their edge
        if (name == "picAMD")
            w = f.w.picAMD();
        else if (name == "picScore")
            w = f.w.picScore();
        else if (name.startsWith("lblScr")) {
            w = f.w.lblScr(name.mid(6).toInt());
            inside = QPoint(2, 2);
        } else {
            if (name == "lblScore")
                w = f.w.lblScore();
            else if (name == "lblDices")
                w = f.w.lblDices();
            else if (name == "lblDiceMax")
                w = f.w.lblDiceMax();
            else if (name == "cmdMenu")
                w = f.w.cmdMenu();
            else if (name == "cmdEnd")
                w = f.w.cmdEnd();
            else
                w = f.w.lbldeld(name.mid(7).toInt());
            inside = w->parentWidget()->mapTo(f.w.picScore(), QPoint(0, 0));
            QCOMPARE(inside, QPoint(2, 2));
            inside = {};
        }
        QCOMPARE(w->geometry().translated(-inside), rect);
    }

    void windowAndLook()
    {
        Fixture f;
        QCOMPARE(f.w.windowTitle(), QStringLiteral("ハコロン"));
        QCOMPARE(f.w.centralWidget()->size(), QSize(446, 438));
        QCOMPARE(f.w.minimumSize(), f.w.maximumSize());
        QVERIFY(!(f.w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f.w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(f.w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!f.w.windowIcon().isNull());

        QCOMPARE(f.w.cmdMenu()->text(), QStringLiteral("始めから"));
        QCOMPARE(f.w.cmdEnd()->text(), QStringLiteral("終　了"));
        QCOMPARE(f.w.cmdEnd()->font().families(), FaceFamilies(Face::Gothic));
        QCOMPARE(f.w.cmdEnd()->font().pixelSize(), 13);
        const QFont score = f.w.lblScore()->font();
        QCOMPARE(score.families(), FaceFamilies(Face::Mincho));
        QVERIFY(score.families().contains(QStringLiteral("IPAPMincho")));
        QCOMPARE(score.pixelSize(), 21);
        QVERIFY(score.bold());
        QCOMPARE(f.w.lblScore()->palette().color(QPalette::WindowText), QColor(192, 64, 0));
        QVERIFY(f.w.lblScore()->alignment() & Qt::AlignRight);
        QCOMPARE(f.w.lbldeld(3)->font().pixelSize(), 12);
        QCOMPARE(f.w.lbldeld(3)->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(f.w.lblScr(1)->palette().color(QPalette::WindowText), QColor(128, 128, 0));
        QCOMPARE(f.w.lblScr(1)->font().pixelSize(), 15);
        QVERIFY(!f.w.lblScr(1)->autoFillBackground());
        // The board reset ran at load.
        QCOMPARE(f.w.lblDices()->text(), QStringLiteral("1"));
        QCOMPARE(f.w.lblDiceMax()->text(), QStringLiteral("0"));
        for (int i = 0; i < 18; ++i)
            QCOMPARE(f.w.lbldeld(i)->text(), QStringLiteral("0"));
        // The game timer runs from creation, precise, at 60 ms.
        QVERIFY(f.w.tmrAMD().isActive());
        QCOMPARE(f.w.tmrAMD().interval(), 60);
        QCOMPARE(f.w.tmrAMD().timerType(), Qt::PreciseTimer);
        QTRY_COMPARE(f.w.lblScore()->text(), QStringLiteral("0"));
    }

    void menus()
    {
        Fixture f;
        const QList<QAction *> bar = f.w.menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->text(), QStringLiteral("ｹﾞ-ﾑ(&G)"));
        QCOMPARE(bar[0]->menu(), f.w.mFile());
        QCOMPARE(bar[1], f.w.mThis());
        QCOMPARE(bar[1]->text(), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
        QVERIFY(!bar[1]->menu()); // a command by itself
        const QList<QAction *> items = f.w.mFile()->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0], f.w.his());
        QCOMPARE(items[0]->text(), QStringLiteral("ﾊｲｽｺｱ(&H)"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2], f.w.amd_End());
        QCOMPARE(items[2]->text(), QStringLiteral("終了(&E)"));
    }

    void legendAndBoardOnScreen()
    {
        Fixture f;
        const QImage panel = f.w.picScore()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int face = 1; face <= 6; ++face)
            QCOMPARE(panel.copy(2 + 10, 2 + 210 + 25 * (face - 1), 25, 25),
                     f.s.picDices.copy(25 * face, 0, 25, 25));
        // A press with any button lays a rung that shows on screen.
        QTest::mousePress(f.w.picAMD(), Qt::RightButton, Qt::ShiftModifier, QPoint(2 + 50, 2 + 101));
        QCOMPARE(f.s.RungGrid(1, 20), 1);
        const QImage board = f.w.picAMD()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(board.copy(2, 2, 288, 397), f.s.picAMD);
        QCOMPARE(board.pixel(2 + 60, 2 + 102), PostColour);
    }

    // "始めから" while the timer runs asks first; No changes nothing.
    void restartQuestion()
    {
        Fixture f;
        f.s.MenuShown = True; // no automatic menu here
        f.w.show();
        basAmida::BoardMouseDown(f.s, f.w, 1, 0, 61, 101);
        QString title, text, yes, no;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool yesIsDefault = false;
        onNextModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
            box->button(QMessageBox::No)->click();
        });
        f.w.cmdMenu()->click();
        QCOMPARE(title, QStringLiteral("確認"));
        QCOMPARE(text, QStringLiteral("今のゲームを終了してメニューに戻りますか？"));
        QCOMPARE(icon, QMessageBox::Question);
        QCOMPARE(yes, QStringLiteral("はい(&Y)"));
        QCOMPARE(no, QStringLiteral("いいえ(&N)"));
        QVERIFY(yesIsDefault);
        QVERIFY(f.w.tmrAMD().isActive());
        QCOMPARE(f.s.RungGrid(1, 20), 1);

        // Yes: reset and the level menu; its "終了" leaves no game running,
        // and the next "始めから" asks nothing.
        bool menuSeen = false;
        onNextModal([&](QWidget *w) {
            qobject_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click();
            onNextModal([&](QWidget *m) {
                auto *menu = qobject_cast<frmMenu *>(m);
                QVERIFY(menu);
                menuSeen = true;
                menu->cmdEND()->click();
            });
        });
        f.w.cmdMenu()->click();
        QVERIFY(menuSeen);
        QVERIFY(!f.w.tmrAMD().isActive());
        QCOMPARE(f.s.RungGrid(1, 20), 0);

        menuSeen = false;
        onNextModal([&](QWidget *m) {
            auto *menu = qobject_cast<frmMenu *>(m);
            QVERIFY(menu); // straight to the menu: no question this time
            menuSeen = true;
            menu->cmdMod(0)->click();
        });
        f.w.cmdMenu()->click();
        QVERIFY(menuSeen);
        QVERIFY(f.w.tmrAMD().isActive());
        QVERIFY(f.s.Dice[0].Active);
        QCOMPARE(f.s.Level, 0);
    }

    // The menu opens by itself once, on the first activation only.
    void firstActivationOpensTheMenuOnce()
    {
        Fixture f;
        int menus = 0;
        std::function<void(QWidget *)> answer = [&](QWidget *m) {
            auto *menu = qobject_cast<frmMenu *>(m);
            QVERIFY(menu);
            ++menus;
            // A second activation while it is open opens nothing more.
            QEvent again(QEvent::WindowActivate);
            QApplication::sendEvent(&f.w, &again);
            QTimer::singleShot(50, menu, [menu] { menu->cmdEND()->click(); });
        };
        onNextModal(answer);
        f.w.show();
        f.w.activateWindow();
        QTRY_COMPARE(f.s.MenuShown, True);
        QEvent later(QEvent::WindowActivate);
        QApplication::sendEvent(&f.w, &later);
        QTest::qWait(100);
        QCOMPARE(menus, 1);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void quitCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("終　了") << "button";
        QTest::newRow("終了(&E)") << "menu";
        QTest::newRow("close box") << "close";
    }
    void quitCommands()
    {
        QFETCH(QString, command);
        Fixture f;
        f.s.MenuShown = True;
        f.w.show();
        if (command == "button")
            f.w.cmdEnd()->click();
        else if (command == "menu")
            f.w.amd_End()->trigger();
        else
            f.w.close();
        QVERIFY(f.w.ending());
        QVERIFY(!f.w.isVisible());
        QVERIFY(!f.w.tmrAMD().isActive());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
