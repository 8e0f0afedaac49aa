// SPDX-License-Identifier: MIT
// The main window on the offscreen platform: where every control stands,
// its look, the menus, the legend, presses on the board, the restart flow
// with its question box, the first activation and the quit commands.
#include "Application.h"
#include "Bins.h"
#include "Board.h"
#include "BoardView.h"
#include "Fonts.h"
#include "GameFixture.h"
#include "HighScoreBoxes.h"
#include "MainWindowFixture.h"
#include "Modals.h"
#include "Run.h"
#include "frmMenu.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestMainWindow : public QObject {
    Q_OBJECT

    using Fixture = MainWindowFixture;

    // Opens one of the main window's modal windows as the player's command does.
    static void open(frmAmd &w, const QString &command)
    {
        if (command == "about")
            w.mThis_Click();
        else if (command == "list")
            w.his_Click();
        else if (command == "ask")
            w.cmdMenu_Click();
        else if (command == "menu")
            w.openLevelMenu();
        else if (command == "result")
            w.showResult(QStringLiteral("ゲームオーバー"), false);
        else
            QFAIL(qPrintable("no command " + command));
    }

private slots:
    void initTestCase() { setUpApplication(*qobject_cast<QApplication *>(qApp)); }

    // Every control's place, the fixed texts, and the column heads' colours.
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("text");      // a label's fixed caption; null: none
        QTest::addColumn<QColor>("background"); // invalid: none of its own
        const QString none;
        const QColor plain;
        QTest::newRow("picAMD") << "picAMD" << QRect(8, 8, 292, 401) << none << plain;
        QTest::newRow("picScore") << "picScore" << QRect(302, 8, 139, 409) << none << plain;
        QTest::newRow("Label1") << "Label1" << QRect(43, 8, 65, 17) << "スコア" << plain;
        QTest::newRow("lblScore") << "lblScore" << QRect(39, 24, 86, 25) << none << plain;
        QTest::newRow("Label3") << "Label3" << QRect(40, 56, 87, 17) << "落ちてきたダイス" << plain;
        QTest::newRow("lblDices") << "lblDices" << QRect(40, 72, 70, 22) << none << plain;
        QTest::newRow("Label2") << "Label2" << QRect(112, 76, 17, 17) << "個" << plain;
        QTest::newRow("Label5") << "Label5" << QRect(40, 106, 87, 17) << "残り" << plain;
        QTest::newRow("lblDiceMax") << "lblDiceMax" << QRect(40, 122, 70, 22) << none << plain;
        QTest::newRow("Label4") << "Label4" << QRect(112, 126, 17, 17) << "個" << plain;
        QTest::newRow("Label7") << "Label7" << QRect(40, 176, 79, 17) << "消したダイス" << plain;
        QTest::newRow("lll") << "lll" << QRect(40, 196, 28, 14) << "1" << QColor(192, 255, 192);
        QTest::newRow("l") << "l" << QRect(74, 196, 28, 14) << "2" << QColor(255, 255, 192);
        QTest::newRow("lulul") << "lulul" << QRect(106, 196, 28, 14) << "3" << QColor(192, 192, 255);
        QTest::newRow("lbldeld(0)") << "lbldeld0" << QRect(40, 210, 28, 25) << none << QColor(Qt::white);
        QTest::newRow("lbldeld(8)") << "lbldeld8" << QRect(74, 260, 28, 25) << none << QColor(Qt::white);
        QTest::newRow("lbldeld(17)") << "lbldeld17" << QRect(106, 335, 28, 25) << none << QColor(Qt::white);
        QTest::newRow("cmdMenu") << "cmdMenu" << QRect(4, 362, 63, 34) << none << plain;
        QTest::newRow("cmdEnd") << "cmdEnd" << QRect(70, 362, 63, 34) << none << plain;
        QTest::newRow("lblScr(0)") << "lblScr0" << QRect(24, 352, 36, 17) << none << plain;
        QTest::newRow("lblScr(1)") << "lblScr1" << QRect(24, 368, 36, 17) << none << plain;
        QTest::newRow("lblScr(2)") << "lblScr2" << QRect(24, 384, 36, 17) << none << plain;
        QTest::newRow("lblNews") << "lblNews" << QRect(8, 416, 393, 25) << "" << plain;
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QString, text);
        QFETCH(QColor, background);
        Fixture f;
        QWidget *w = control(f.w, name);
        const QWidget *parent = w->parentWidget();
        QRect placed = w->geometry();
        // Children of the two boxes are placed inside their 2-pixel edge.
        if (parent == f.get<QWidget>("picAMD"))
            placed.translate(-2, -2);
        else if (parent != f.w.centralWidget())
            QCOMPARE(parent->mapTo(f.get<QWidget>("picScore"), QPoint(0, 0)), QPoint(2, 2));
        QCOMPARE(placed, rect);
        if (!text.isNull())
            QCOMPARE(qobject_cast<QLabel *>(w)->text(), text);
        QCOMPARE(w->autoFillBackground(), background.isValid());
        if (background.isValid())
            QCOMPARE(w->palette().color(QPalette::Window), background);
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

        QCOMPARE(f.get<QPushButton>("cmdMenu")->text(), QStringLiteral("始めから"));
        QCOMPARE(f.get<QPushButton>("cmdEnd")->text(), QStringLiteral("終　了"));
        QCOMPARE(f.get<QPushButton>("cmdEnd")->font().families(), faceFamilies(Face::Gothic));
        QCOMPARE(f.get<QPushButton>("cmdEnd")->font().pixelSize(), 13);
        const QFont score = f.get("lblScore")->font();
        QCOMPARE(score.families(), faceFamilies(Face::Mincho));
        QVERIFY(score.families().contains(QStringLiteral("IPAPMincho")));
        QCOMPARE(score.pixelSize(), 21);
        QVERIFY(score.bold());
        QCOMPARE(f.get("lblScore")->palette().color(QPalette::WindowText), QColor(192, 64, 0));
        QVERIFY(f.get("lblScore")->alignment() & Qt::AlignRight);
        QCOMPARE(f.get("lbldeld3")->font().pixelSize(), 12);
        QCOMPARE(f.get("lbldeld3")->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(f.get("lblScr1")->palette().color(QPalette::WindowText), QColor(128, 128, 0));
        QCOMPARE(f.get("lblScr1")->font().pixelSize(), 15);
        QVERIFY(!f.get("lblScr1")->autoFillBackground());
        // The board reset ran at load.
        QCOMPARE(f.get("lblDices")->text(), QStringLiteral("1"));
        QCOMPARE(f.get("lblDiceMax")->text(), QStringLiteral("0"));
        for (int i = 0; i < 18; ++i)
            QCOMPARE(f.get(QStringLiteral("lbldeld%1").arg(i))->text(), QStringLiteral("0"));
        // The game timer runs from creation, precise, at 60 ms.
        QVERIFY(f.tmrAMD()->isActive());
        QCOMPARE(f.tmrAMD()->interval(), 60);
        QCOMPARE(f.tmrAMD()->timerType(), Qt::PreciseTimer);
        QTRY_COMPARE(f.get("lblScore")->text(), QStringLiteral("0"));
    }

    void menus()
    {
        Fixture f;
        const QList<QAction *> bar = f.w.menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->text(), QStringLiteral("ｹﾞ-ﾑ(&G)"));
        QCOMPARE(bar[0]->menu(), f.get<QMenu>("mFile"));
        QCOMPARE(bar[1], f.get<QAction>("mThis"));
        QCOMPARE(bar[1]->text(), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
        QVERIFY(!bar[1]->menu()); // a command by itself
        const QList<QAction *> items = f.get<QMenu>("mFile")->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0], f.get<QAction>("his"));
        QCOMPARE(items[0]->text(), QStringLiteral("ﾊｲｽｺｱ(&H)"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2], f.get<QAction>("amd_End"));
        QCOMPARE(items[2]->text(), QStringLiteral("終了(&E)"));
    }

    void legendAndBoardOnScreen()
    {
        Fixture f;
        const QImage panel = f.get<QWidget>("picScore")->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int face = 1; face <= 6; ++face)
            QCOMPARE(panel.copy(2 + 10, 2 + 210 + 25 * (face - 1), 25, 25),
                     f.s.Screen.picDices.copy(25 * face, 0, 25, 25));
        // A press with any button lays a rung that shows on screen.
        QTest::mousePress(f.get<QWidget>("picAMD"), Qt::RightButton, Qt::ShiftModifier, QPoint(2 + 50, 2 + 101));
        QCOMPARE(f.s.Game.RungGrid(1, 20), 1);
        const QImage board = f.get<QWidget>("picAMD")->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(board.copy(2, 2, 288, 397), f.s.Screen.picAMD);
        QCOMPARE(board.pixel(2 + 60, 2 + 102), PostColour);
    }

    // A press lands in the cell under the pointer: the board's 2-pixel edge
    // is not part of its coordinates. A die or a pop-up over the board is a
    // control of its own, and a press on it lays no rung.
    // clang-format off
    void pressesOnTheBoard_data()
    {
        QTest::addColumn<QPoint>("at"); // on the widget, the edge included
        QTest::addColumn<QString>("over"); // what lies over the board there
        QTest::addColumn<int>("gap");   // 0: ignored
        QTest::addColumn<int>("row");
        QTest::newRow("last pixel of gap 1, row 20") << QPoint(2 + 79, 2 + 104) << "" << 1 << 20;
        QTest::newRow("first pixel of gap 2, row 21") << QPoint(2 + 80, 2 + 105) << "" << 2 << 21;
        QTest::newRow("last accepted corner") << QPoint(2 + 239, 2 + 314) << "" << 5 << 62;
        QTest::newRow("on the first post") << QPoint(2 + 39, 2 + 100) << "" << 0 << 0;
        QTest::newRow("gap 1, row 24, a die over it") << QPoint(2 + 72, 2 + 120) << "die" << 0 << 0;
        QTest::newRow("gap 1, row 24, beside the die") << QPoint(2 + 72, 2 + 120) << "die beside" << 1 << 24;
        QTest::newRow("gap 1, row 24, a pop-up over it") << QPoint(2 + 72, 2 + 120) << "pop-up" << 0 << 0;
    }
    // clang-format on
    void pressesOnTheBoard()
    {
        QFETCH(QPoint, at);
        QFETCH(QString, over);
        QFETCH(int, gap);
        QFETCH(int, row);
        Fixture f;
        if (over.startsWith(QLatin1String("die"))) {
            Sprite &die = f.s.Screen.kDise[1];
            die.Loaded = die.Visible = true;
            die.Picture = f.s.Screen.picDices.copy(DieSize, 0, DieSize, DieSize);
            die.Left = over == QLatin1String("die") ? 60 : 100;
            die.Top = 110;
        } else if (over == QLatin1String("pop-up")) {
            PopUp &pop = f.s.Screen.lblScr[0];
            pop.Caption = QStringLiteral("+30");
            pop.Left = 60;
            pop.Top = 112;
            pop.Visible = true;
        }
        f.w.syncView();
        // Where a real click goes: the control on top at that point.
        auto *board = f.get<QWidget>("picAMD");
        QWidget *target = board->childAt(at) ? board->childAt(at) : board;
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(board, at));
        QCOMPARE(RungsLaid(f.s), gap ? 1 : 0);
        if (gap)
            QCOMPARE(f.s.Game.RungGrid(gap, row), 1);
    }

    // A bin cell is on the screen as soon as it is set: the pause that
    // follows runs no event loop, so a queued repaint would wait it out.
    void binOnScreenBeforeThePause()
    {
        Fixture f;
        f.s.Run.MenuShown = True;
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        const QPoint cell = f.get<QWidget>("picAMD")->mapTo(&f.w, QPoint(2 + 26 + 40 * 2, 2 + 320 + 25));
        basAmida::SetBin(f.s, f.w, 2, 2, 4);
        const QImage shown = f.w.screen()->grabWindow(f.w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.copy(QRect(cell, QSize(DieSize, DieSize))),
                 f.s.Screen.picDice_Kage.copy(DieSize * 4, 0, DieSize, DieSize).convertToFormat(QImage::Format_RGB32));
    }

    // The pace the rules set reaches the window's own timer.
    void paceReachesTheTimer_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("curDice");
        QTest::addColumn<int>("interval");
        QTest::newRow("intermediate at 10 dice") << 1 << 10 << 92;
        QTest::newRow("advanced at 70 dice") << 2 << 70 << 59;
    }
    void paceReachesTheTimer()
    {
        QFETCH(int, level);
        QFETCH(int, curDice);
        QFETCH(int, interval);
        Fixture f;
        f.s.Run.MenuShown = True;
        f.fakes.random.die(3, 1);
        basAmida::levelChosen(f.s, f.w, int16_t(level));
        f.s.Game.Dice[0].Active = False;
        f.s.Game.CurDice = int16_t(curDice);
        f.fakes.random.die(2, 4);
        basAmida::tmrAMD_Timer(f.s, f.w);
        QCOMPARE(f.s.Game.CurDice, curDice + 1);
        QCOMPARE(f.tmrAMD()->interval(), interval);
        QVERIFY(f.tmrAMD()->isActive());
    }

    // A three-level chain through the window: its waves in level order, then
    // the counters on screen and the pop-ups gone.
    void chainThroughTheWindow()
    {
        Fixture f;
        f.w.setTimerEnabled(false);
        for (int row = 1; row <= 3; ++row)
            basAmida::SetBin(f.s, f.w, 0, row, row);
        basAmida::LandDice(f.s, f.w, 0, 1, 0);
        QCOMPARE(f.fakes.sound.played, (QList<int>{1, 2, 3}));
        for (const char *raised : {"lbldeld0", "lbldeld7", "lbldeld14"})
            QCOMPARE(f.get(raised)->text(), QStringLiteral("1"));
        QCOMPARE(f.get("lbldeld1")->text(), QStringLiteral("0"));
        QVERIFY(f.get("lblScr0")->isHidden());
        QVERIFY(f.get("lblScr2")->text().isEmpty());
    }

    // A walk along a rung is eight equal steps on screen, from the die's
    // resting place on one post to its resting place on the next.
    void walkStepsEvenly_data()
    {
        QTest::addColumn<int>("lane");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("step");
        QTest::newRow("right, from lane 1") << 1 << 2 << 5;
        QTest::newRow("left, from lane 4") << 4 << 4 << -5;
    }
    void walkStepsEvenly()
    {
        QFETCH(int, lane);
        QFETCH(int, gap);
        QFETCH(int, step);
        Fixture f;
        f.s.Run.MenuShown = True;
        f.fakes.random.die(3, lane);
        basAmida::levelChosen(f.s, f.w, 0);
        f.w.setTimerEnabled(false); // ticks are driven by hand here
        // A rung in row 10: the die turns onto it on its 8th fall.
        basAmida::picAMD_MouseDown(f.s, f.w, int(Qt::LeftButton), 0, float(40 * gap + 10), 51);
        QCOMPARE(f.s.Game.RungGrid(gap, 10), 1);
        auto *board = f.w.findChild<BoardView *>(QStringLiteral("picAMD"));
        QVERIFY(board);
        const QImage die = f.s.Screen.kDise[0].Picture.convertToFormat(QImage::Format_RGB32);
        // Where the die's picture stands on the board as painted.
        auto shownLeft = [&]() -> int {
            const QImage shot = board->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const int top = 2 + int(f.s.Screen.kDise[0].Top);
            for (int x = 0; x + DieSize <= shot.width(); ++x)
                if (shot.copy(x, top, DieSize, DieSize) == die)
                    return x - 2;
            return -1;
        };
        auto tick = [&] {
            basAmida::tmrAMD_Timer(f.s, f.w);
            f.w.syncView();
        };
        const int resting = 40 * (lane + 1) - 12; // centred on the post
        for (int fall = 0; fall < 8; ++fall) {
            QCOMPARE(shownLeft(), resting);
            tick();
        }
        QCOMPARE(f.s.Game.Dice[0].Motion, step > 0 ? MotionRight : MotionLeft);
        int last = shownLeft();
        QCOMPARE(last, resting);
        for (int move = 1; move <= 8; ++move) {
            tick();
            const int now = shownLeft();
            QVERIFY2(now - last == step,
                     qPrintable(QStringLiteral("move %1: x %2 after %3").arg(move).arg(now).arg(last)));
            last = now;
        }
        QCOMPARE(f.s.Game.Dice[0].Motion, MotionFall);
        QCOMPARE(f.s.Game.Dice[0].Lane, lane + step / 5);
        QCOMPARE(last, resting + 8 * step);
    }

    // "始めから" while the timer runs asks first; No changes nothing.
    void restartQuestion()
    {
        Fixture f;
        f.s.Run.MenuShown = True; // no automatic menu here
        f.w.show();
        basAmida::picAMD_MouseDown(f.s, f.w, 1, 0, 61, 101);
        {
            ModalAnswers asked{pressing(QMessageBox::No)};
            f.get<QPushButton>("cmdMenu")->click();
            const SeenModal box = asked.at(0);
            QCOMPARE(asked.count(), 1);
            QCOMPARE(box.title, QStringLiteral("確認"));
            QCOMPARE(box.text, QStringLiteral("今のゲームを終了してメニューに戻りますか？"));
            QCOMPARE(box.icon, QMessageBox::Question);
            QCOMPARE(box.standard.value(QMessageBox::Yes), QStringLiteral("はい(&Y)"));
            QCOMPARE(box.standard.value(QMessageBox::No), QStringLiteral("いいえ(&N)"));
            QCOMPARE(box.defaultButton, box.standard.value(QMessageBox::Yes));
        }
        QVERIFY(f.tmrAMD()->isActive());
        QCOMPARE(f.s.Game.RungGrid(1, 20), 1);

        // Yes: reset and the level menu; its "終了" leaves no game running,
        // and the next "始めから" asks nothing.
        bool menuSeen = false;
        {
            ModalAnswers yesThenEnd{pressing(QMessageBox::Yes), [&](QDialog *m) {
                                        menuSeen = qobject_cast<frmMenu *>(m);
                                        control<QPushButton>(*m, "cmdEND")->click();
                                    }};
            f.get<QPushButton>("cmdMenu")->click();
            QCOMPARE(yesThenEnd.count(), 2);
        }
        QVERIFY(menuSeen);
        QVERIFY(!f.tmrAMD()->isActive());
        QCOMPARE(f.s.Game.RungGrid(1, 20), 0);

        menuSeen = false;
        {
            ModalAnswers level{[&](QDialog *m) {
                menuSeen = qobject_cast<frmMenu *>(m); // straight to the menu: no question this time
                control<QPushButton>(*m, "cmdMod0")->click();
            }};
            f.get<QPushButton>("cmdMenu")->click();
            QCOMPARE(level.count(), 1);
        }
        QVERIFY(menuSeen);
        QVERIFY(f.tmrAMD()->isActive());
        QVERIFY(f.s.Game.Dice[0].Active);
        QCOMPARE(f.s.Game.Level, 0);
    }

    // The menu opens by itself once, on the first activation only; a high-score file that start-up
    // could not read is told before it, over the main window.
    void firstActivationOpensTheMenuOnce_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("the file read") << true;
        QTest::newRow("a file too large to read") << false;
    }
    void firstActivationOpensTheMenuOnce()
    {
        QFETCH(bool, readable);
        Fixture f;
        if (!readable)
            f.fakes.records.loaded = {basKBN_API::Failure::TooLarge, QStringLiteral("/home/p/hakoron.ini")};
        int menus = 0;
        ModalAnswers answers;
        if (!readable)
            answers.then(pressing(QMessageBox::Ok));
        answers.then([&](QDialog *m) {
            menus += qobject_cast<frmMenu *>(m) != nullptr;
            // A second activation while it is open opens nothing more.
            QEvent again(QEvent::WindowActivate);
            QApplication::sendEvent(&f.w, &again);
            QTest::qWait(50);
            control<QPushButton>(*m, "cmdEND")->click();
        });
        f.w.show();
        f.w.activateWindow();
        QTRY_COMPARE(f.s.Run.MenuShown, True);
        QEvent later(QEvent::WindowActivate);
        QApplication::sendEvent(&f.w, &later);
        QTest::qWait(100);
        QCOMPARE(menus, 1);
        QCOMPARE(answers.count(), readable ? 1 : 2);
        if (!readable) {
            QCOMPARE(answers.at(0).text, recordsNotReadText(f.fakes.records.loaded));
            QVERIFY(answers.at(0).owner == &f.w);
        }
        QVERIFY(!topModal());
    }

    // Each window the main window opens gives it the keyboard back when it
    // closes: without a window manager nothing else would.
    void focusComesBack_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("ﾍﾙﾌﾟ(&H)") << "about";
        QTest::newRow("ﾊｲｽｺｱ(&H)") << "list";
        QTest::newRow("始めから, No") << "ask";
        QTest::newRow("level menu") << "menu";
        QTest::newRow("result window") << "result";
    }
    void focusComesBack()
    {
        QFETCH(QString, command);
        Fixture f;
        f.s.Run.MenuShown = True;
        f.w.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        ModalAnswers answer{[&](QDialog *w) {
            // Focus elsewhere, as the root window takes it when no window manager runs.
            QWindow elsewhere;
            elsewhere.show();
            elsewhere.requestActivate();
            QTRY_VERIFY(QGuiApplication::focusWindow() == &elsewhere);
            elsewhere.hide();
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                if (QAbstractButton *no = box->button(QMessageBox::No))
                    no->click();
                else
                    box->reject();
            } else {
                w->done(0);
            }
        }};
        open(f.w, command);
        QCOMPARE(answer.count(), 1);
        QTRY_COMPARE(QApplication::activeWindow(), &f.w);
    }

    // The message boxes wear the dialogs' frame, with nothing to press in a title bar
    // (minimise or close the game from a box's title bar), centred on the main window.
    void boxesWearTheDialogsFrame_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("始めから's question") << "ask";
        QTest::newRow("ﾊｲｽｺｱ(&H)") << "list";
    }
    void boxesWearTheDialogsFrame()
    {
        QFETCH(QString, command);
        Fixture f;
        f.s.Run.MenuShown = True;
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        bool frameless = false;
        QPoint offCentre;
        QColor caption;
        int contentTop = 0;
        ModalAnswers answer{[&](QDialog *w) {
            frameless = w->windowFlags().testFlag(Qt::FramelessWindowHint);
            offCentre = w->frameGeometry().center() - f.w.frameGeometry().center();
            // Its own caption across the top, inside a raised edge, above the content, in the
            // active window's colours once it has the focus.
            QTRY_VERIFY(w->isActiveWindow());
            caption = w->grab().toImage().pixelColor(w->width() / 2, 3 + 9);
            contentTop = w->childrenRect().top();
            w->reject();
        }};
        open(f.w, command);
        QCOMPARE(answer.count(), 1);
        QVERIFY(frameless);
        QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1, qPrintable(QString::number(offCentre.y())));
        QCOMPARE(caption, f.w.palette().color(QPalette::Highlight));
        QVERIFY(contentTop >= 3 + 18 + 1);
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
        f.s.Run.MenuShown = True;
        f.w.show();
        if (command == "button")
            f.get<QPushButton>("cmdEnd")->click();
        else if (command == "menu")
            f.get<QAction>("amd_End")->trigger();
        else
            f.w.close();
        QVERIFY(!f.w.isVisible());
        QVERIFY(!f.tmrAMD()->isActive());
        // A tick still running when the program ends cannot start the game again.
        f.w.setTimerEnabled(true);
        QVERIFY(!f.tmrAMD()->isActive());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
