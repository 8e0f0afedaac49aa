// SPDX-License-Identifier: MIT
// The level menu: its layout and look, the keys that do nothing, "終了",
// closing by other means, and a level button that starts the game.
#include "Application.h"
#include "ButtonFace.h"
#include "MainWindowFixture.h"
#include "Modals.h"
#include "frmMenu.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Builds the object name from the index, so 1 looks up "cmdMod1". The index is also the level that
// a click on that button is expected to set.
QPushButton *cmdMod(const frmMenu &m, int i) { return control<QPushButton>(m, QStringLiteral("cmdMod%1").arg(i)); }

} // namespace

// Each test builds its own Fixture, so no game state carries over from one to the next. Checks on
// the open menu run inside the function given to withMenu; checks on what it leaves behind run
// after withMenu returns.
class TestLevelMenu : public QObject {
    Q_OBJECT

    struct Fixture : MainWindowFixture {
        Fixture() { s.Run.MenuShown = True; }
        // Searches the main window's children, so it gives null when no menu exists. The tests
        // rely on that to tell that a closed menu is gone and not merely hidden.
        frmMenu *menu() const { return w.findChild<frmMenu *>(); }
        // Opens the menu as the main window does and hands it to act once it shows.
        void withMenu(const std::function<void(frmMenu *)> &act)
        {
            // The answer has to be in place before openLevelMenu runs. Each act passed in here
            // ends by closing the menu, and the count of 1 proves that the checks inside it really
            // ran.
            ModalAnswers answer{[&](QDialog *m) {
                QVERIFY(m == menu());
                act(menu());
            }};
            w.openLevelMenu();
            QCOMPARE(answer.count(), 1);
        }
    };

private slots:
    // QTEST_MAIN creates the QApplication itself, so the program's own set-up is applied here,
    // once, before the first test.
    void initTestCase() { setUpApplication(*qobject_cast<QApplication *>(qApp)); }

    void layoutAndLook()
    {
        Fixture f;
        f.withMenu([](frmMenu *m) {
            QCOMPARE(m->windowTitle(), QStringLiteral("　"));
            QCOMPARE(m->client()->size(), QSize(339, 212));
            // Equal minimum and maximum sizes mean the player cannot resize the menu.
            QCOMPARE(m->minimumSize(), m->maximumSize());
            const Qt::WindowFlags flags = m->windowFlags();
            // The masked result is zero only if every one of these hints is absent.
            QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
            QCOMPARE(m->client()->palette().color(QPalette::Window), QColor(255, 192, 255));
            auto *head = control<QLabel>(*m, "Label1");
            QWidget *picGame = control(*m, "picGame");
            auto *end = control<QPushButton>(*m, "cmdEND");
            QCOMPARE(head->geometry(), QRect(21, 6, 298, 40));
            QCOMPARE(head->text(), QStringLiteral("ハコロンメニュー"));
            QCOMPARE(head->palette().color(QPalette::WindowText), QColor(192, 0, 192));
            QCOMPARE(head->palette().color(QPalette::Window), QColor(255, 255, 128));
            // pixelSize() returns -1 for a font sized in points, so this also checks that the size
            // was set in pixels.
            QCOMPARE(head->font().pixelSize(), 32);
            QVERIFY(head->font().italic());
            QVERIFY(!head->font().bold());
            QCOMPARE(picGame->geometry(), QRect(21, 54, 187, 139));
            const QStringList captions{"ゲーム(初級)", "ゲーム(中級)", "ゲーム(上級)"};
            for (int i = 0; i < 3; ++i) {
                QPushButton *level = cmdMod(*m, i);
                QCOMPARE(level->parentWidget(), picGame);
                // Positions are relative to picGame: the tops are 3, 51 and 99, and the last
                // button ends at 132, inside the height of 139.
                QCOMPARE(level->geometry(), QRect(15, 3 + 48 * i, 153, 33));
                QCOMPARE(level->text(), captions[i]);
                QCOMPARE(level->palette().color(QPalette::Button), QColor(255, 255, 128));
                QCOMPARE(level->font().pixelSize(), 16);
                QVERIFY(level->font().bold());
                // Qt makes push buttons in a dialog auto-default unless told otherwise, and Enter
                // would then click one. The closing test depends on this being off.
                QVERIFY(!level->isDefault() && !level->autoDefault());
            }
            QCOMPARE(end->geometry(), QRect(213, 155, 98, 33));
            QCOMPARE(end->text(), QStringLiteral("終了"));
            QCOMPARE(end->palette().color(QPalette::Button), QColor(0, 192, 0));
            // Centred on the main window.
            QCOMPARE(m->frameGeometry().center(), m->parentWidget()->frameGeometry().center());
            end->click();
        });
        QVERIFY(!f.menu());
    }

    // The coloured buttons are each one flat face of their colour.
    void buttonFaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        const QColor cream(255, 255, 128), green(0, 192, 0);
        QTest::newRow("ゲーム(初級)") << "cmdMod0" << cream;
        QTest::newRow("ゲーム(中級)") << "cmdMod1" << cream;
        QTest::newRow("ゲーム(上級)") << "cmdMod2" << cream;
        QTest::newRow("終了") << "cmdEND" << green;
    }
    void buttonFaces()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        Fixture f;
        // Starts non-empty so that a button that isn't found fails the test. The verdict is
        // carried out of the lambda and checked once the menu has closed.
        QString mismatch = QStringLiteral("no button");
        f.withMenu([&](frmMenu *m) {
            if (auto *button = m->findChild<QPushButton *>(name))
                mismatch = FaceMismatch(button, colour);
            m->done(0);
        });
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // Enter and Escape do nothing; "終了" and a close both end it with no game.
    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("終了") << "button";
        QTest::newRow("window closed") << "close";
    }
    void closing()
    {
        QFETCH(QString, how);
        Fixture f;
        // Level 2 differs from the 0 that cmdMod0 stands for, so a key press that wrongly
        // activated the focused button would show up in the later comparison.
        f.s.Game.Level = 2;
        f.w.setTimerEnabled(false);
        f.withMenu([&](frmMenu *m) {
            cmdMod(*m, 0)->setFocus();
            // Return goes to the dialog and Enter to the focused button itself, covering both
            // routes by which a key could start a game.
            QTest::keyClick(m, Qt::Key_Return);
            QTest::keyClick(cmdMod(*m, 0), Qt::Key_Enter);
            QTest::keyClick(m, Qt::Key_Escape);
            QVERIFY(m->isVisible());
            QVERIFY(!f.s.Game.Dice[0].Active);
            if (how == "button")
                control<QPushButton>(*m, "cmdEND")->click();
            else
                m->close();
        });
        QVERIFY(!f.menu());
        QCOMPARE(f.s.Game.Level, 2);
        QVERIFY(!f.tmrAMD()->isActive());
        QVERIFY(!f.s.Game.Dice[0].Active);
    }

    void levelButtonStartsTheGame_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("quota");
        QTest::newRow("初級") << 0 << "30";
        QTest::newRow("中級") << 1 << "50";
        QTest::newRow("上級") << 2 << "100";
    }
    void levelButtonStartsTheGame()
    {
        QFETCH(int, level);
        QFETCH(QString, quota);
        Fixture f;
        // The draw is fixed before the menu opens because the click starts the game at once; the
        // first die is then expected in lane 3.
        f.fakes.random.die(4, 3);
        // No separate close is needed: the level click must itself end the menu, which the next
        // check confirms.
        f.withMenu([&](frmMenu *m) { cmdMod(*m, level)->click(); });
        QVERIFY(!f.menu());
        QCOMPARE(int(f.s.Game.Level), level);
        QVERIFY(f.tmrAMD()->isActive());
        QVERIFY(f.s.Game.Dice[0].Active);
        QCOMPARE(f.s.Game.Dice[0].Lane, 3);
        QCOMPARE(f.get("lblDiceMax")->text(), quota);
        QVERIFY(f.s.Screen.kDise[0].Visible);
    }
};

QTEST_MAIN(TestLevelMenu)
#include "test_level_menu.moc"
