// SPDX-License-Identifier: MIT
// The result window: what it loads from the ended game, the tally of score,
// bonus and pips left into a total, and "終了" closing it at any moment.
#include "ButtonFace.h"
#include "FakeServices.h"
#include "Fonts.h"
#include "Modals.h"
#include "frmMSG.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using Bins = std::array<std::array<int32_t, 4>, 6>;

// Faces in every place of every bin, rows 1..3.
Bins filled(int face)
{
    Bins bins{};
    for (auto &lane : bins)
        for (int row = 1; row <= 3; ++row)
            lane[size_t(row)] = face;
    return bins;
}

QColor figureColour(const QLabel *label) { return label->palette().color(label->foregroundRole()); }

const QColor Orange(192, 64, 0);
const QColor Blue(0, 0, 255);

struct Fixture {
    QTemporaryDir dir;
    GameState s;
    FakeServices fakes;

    Fixture()
    {
        const QString file = dir.filePath(QStringLiteral("hakoron.ini"));
        fakes.records.files = {file, file};
        // Out of reach unless a test lowers it: no name box.
        fakes.records.table.HiScore = {1000000, 1000000, 1000000};
    }

    // What EndGame does: the flag, then the window's load, headline and panel.
    std::unique_ptr<frmMSG> open(bool cleared)
    {
        s.Game.GameCleared = cleared ? True : False;
        auto w = std::make_unique<frmMSG>(s, fakes.services(), nullptr);
        w->setHeadline(cleared ? QStringLiteral("ゲームクリア！") : QStringLiteral("ゲームオーバー"));
        w->setTallyShown(cleared);
        return w;
    }
};

// Due ticks of tmrScore, delivered at once instead of waited for; a stopped
// timer has none.
void tick(frmMSG &w, int n)
{
    QTimer *timer = w.findChild<QTimer *>(QStringLiteral("tmrScore"));
    QVERIFY(timer);
    for (int i = 0; i < n && timer->isActive(); ++i) {
        QTimerEvent due(timer->timerId());
        QCoreApplication::sendEvent(timer, &due);
    }
}

// lblScore(i): the score, the bonus, the pips left and the total.
QLabel *figure(const frmMSG &w, int i) { return control<QLabel>(w, QStringLiteral("lblScore%1").arg(i)); }

QStringList figures(const frmMSG &w)
{
    QStringList out;
    for (int i = 0; i < 4; ++i)
        out << figure(w, i)->text();
    return out;
}

// How far the tally has gone: each step turns its figure blue.
int figuresMoved(const frmMSG &w)
{
    int moved = 0;
    for (int i = 0; i < 3; ++i)
        moved += figureColour(figure(w, i)) == Blue;
    return moved;
}

const QTimer *tmrScore(const frmMSG &w) { return control<QTimer>(w, QStringLiteral("tmrScore")); }
QWidget *picScore(const frmMSG &w) { return control(w, QStringLiteral("picScore")); }
QPushButton *cmdEND(const frmMSG &w) { return control<QPushButton>(w, QStringLiteral("cmdEND")); }
QLabel *lblMSG(const frmMSG &w) { return control<QLabel>(w, QStringLiteral("lblMSG")); }

} // namespace

class TestResult : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The window as laid out: places, texts and fonts of every control.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("face");
        QTest::addColumn<int>("pixels"); // 18, 12, 15.6 and 11.4 points at 96 dpi
        QTest::addColumn<int>("align");

        const int left = int(Qt::AlignLeft | Qt::AlignTop);
        const int right = int(Qt::AlignRight | Qt::AlignTop);
        const int centre = int(Qt::AlignHCenter | Qt::AlignTop);
        const int gothic = int(Face::Gothic);
        const int mincho = int(Face::Mincho);
        QTest::newRow("lblMSG") << "lblMSG" << QRect(0, 3, 259, 34) << "ゲームクリア！" << gothic << 24 << centre;
        QTest::newRow("Label6") << "Label6" << QRect(6, 45, 121, 22) << "スコア" << gothic << 16 << left;
        QTest::newRow("lblScore(0)") << "lblScore0" << QRect(144, 45, 113, 25) << "865" << mincho << 21 << right;
        QTest::newRow("Label1") << "Label1" << QRect(6, 0, 121, 22) << "クリアボーナス" << gothic << 16 << left;
        QTest::newRow("lblScore(1)") << "lblScore1" << QRect(144, 0, 113, 25) << "2000" << mincho << 21 << right;
        QTest::newRow("Label2") << "Label2" << QRect(6, 30, 121, 22) << "残ったダイス計" << gothic << 16 << left;
        QTest::newRow("lblScore(2)") << "lblScore2" << QRect(144, 30, 113, 25) << "18" << mincho << 21 << right;
        const QString total = QString::fromUtf16(u"合\u3000\u3000\u3000\u3000計"); // four ideographic spaces
        QTest::newRow("Label4") << "Label4" << QRect(6, 69, 121, 22) << total << gothic << 16 << left;
        QTest::newRow("lblScore(3)") << "lblScore3" << QRect(144, 66, 113, 25) << "0" << mincho << 21 << right;
        QTest::newRow("cmdEND") << "cmdEND" << QRect(168, 174, 89, 27) << "終了" << gothic << 15 << 0;
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, face);
        QFETCH(int, pixels);
        QFETCH(int, align);

        Fixture f;
        f.s.Game.Score = 865;
        f.s.Game.Level = 1;
        f.s.Game.Bins = filled(1);
        auto w = f.open(true);
        QWidget *c = control(*w, name);
        QCOMPARE(c->geometry(), geometry);
        QCOMPARE(c->font().families(), faceFamilies(Face(face)));
        QCOMPARE(c->font().pixelSize(), pixels);
        QVERIFY(c->font().bold());
        if (auto *label = qobject_cast<QLabel *>(c)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(int(label->alignment()), align);
        } else {
            QCOMPARE(static_cast<QPushButton *>(c)->text(), text);
            QCOMPARE(c->palette().color(QPalette::Button), QColor(0, 192, 0));
        }
    }

    // The four figures look alike: a border in the window-text colour that stays so when a figure turns
    // blue, the system's face colour behind, orange digits wholly inside the border.
    void figureLook()
    {
        Fixture f;
        f.s.Game.Score = 865;
        f.s.Game.Bins = filled(6);
        auto w = f.open(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        tick(*w, 1);
        const QColor edge = QGuiApplication::palette().color(QPalette::WindowText);
        const QColor face = QGuiApplication::palette().color(QPalette::Button);
        for (int i = 0; i < 4; ++i) {
            QLabel *label = figure(*w, i);
            QCOMPARE(label->parentWidget(), i == 0 ? w->client() : picScore(*w));
            QCOMPARE(figureColour(label), i == 0 ? Blue : Orange);
            const QImage img = label->grab().toImage();
            for (const QPoint corner : {QPoint(0, 0), QPoint(112, 0), QPoint(0, 24), QPoint(112, 24)})
                QCOMPARE(img.pixelColor(corner), edge);
            QCOMPARE(img.pixelColor(2, 12), face);
            // The digits: somewhere in the label, never in its last inner row.
            int inked = 0;
            for (int y = 1; y < 24; ++y)
                for (int x = 1; x < 112; ++x)
                    if (qGray(img.pixel(x, y)) < 160) {
                        ++inked;
                        QVERIFY2(y < 23, qPrintable(QStringLiteral("lblScore(%1) row %2").arg(i).arg(y)));
                    }
            QVERIFY(inked > 0);
        }
    }

    // The window itself, the panel, and the etched rule above the total.
    void window()
    {
        Fixture f;
        auto w = f.open(true);
        QCOMPARE(w->windowTitle(), QStringLiteral("ゲーム終了"));
        QCOMPARE(w->client()->size(), QSize(261, 206));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!(w->windowFlags()
                  & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                     | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w->client()->palette().color(QPalette::Window), QColor(192, 255, 192));
        QCOMPARE(picScore(*w)->geometry(), QRect(0, 72, 262, 100));
        QCOMPARE(tmrScore(*w)->interval(), 900);
        QCOMPARE(tmrScore(*w)->timerType(), Qt::PreciseTimer);

        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 1);

        const QImage panel = picScore(*w)->grab().toImage();
        const QColor dark = QGuiApplication::palette().color(QPalette::WindowText);
        const QColor green(192, 255, 192);
        QCOMPARE(panel.pixelColor(0, 59), green); // Line1 starts at x 3
        QCOMPARE(panel.pixelColor(3, 59), dark);
        QCOMPARE(panel.pixelColor(254, 59), dark);
        QCOMPARE(panel.pixelColor(0, 60), QColor(Qt::white)); // Line2 over Line1
        QCOMPARE(panel.pixelColor(254, 60), QColor(Qt::white));
        QCOMPARE(panel.pixelColor(100, 61), green);
        QCOMPARE(panel.pixelColor(258, 60), green);
    }

    // "終了" is one flat face of its green.
    void buttonFace()
    {
        Fixture f;
        auto w = f.open(false);
        const QString mismatch = FaceMismatch(cmdEND(*w), QColor(0, 192, 0));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // Load after a clear: the score, the level's bonus, the pips left, a zero total, and the timer on.
    void clearLoad_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("bonus");
        QTest::newRow("beginner") << 0 << "1000";
        QTest::newRow("intermediate") << 1 << "2000";
        QTest::newRow("advanced") << 2 << "3000";
    }
    void clearLoad()
    {
        QFETCH(int, level);
        QFETCH(QString, bonus);
        Fixture f;
        f.s.Game.Score = 4321;
        f.s.Game.Level = int16_t(level);
        f.s.Game.Bins = filled(2);
        auto w = f.open(true);
        QCOMPARE(lblMSG(*w)->text(), QStringLiteral("ゲームクリア！"));
        QCOMPARE(figures(*w), (QStringList{"4321", bonus, "36", "0"}));
        QVERIFY(picScore(*w)->isVisibleTo(w.get()));
        QVERIFY(tmrScore(*w)->isActive());
        QCOMPARE(figuresMoved(*w), 0);
    }

    // The pips left count rows 1..3 of every lane; row 0 is no place of a die.
    void pipsLeft_data()
    {
        QTest::addColumn<Bins>("bins");
        QTest::addColumn<int>("pips");
        QTest::newRow("empty bins") << Bins{} << 0;
        QTest::newRow("all sixes") << filled(6) << 108;
        Bins some{};
        some[0] = {0, 1, 0, 0};
        some[2] = {0, 3, 4, 0};
        some[5] = {0, 6, 5, 2};
        QTest::newRow("some dice") << some << 21;
        Bins rowZero{};
        rowZero[1] = {6, 0, 0, 0};
        rowZero[4] = {5, 0, 0, 3};
        QTest::newRow("row 0 not counted") << rowZero << 3;
    }
    void pipsLeft()
    {
        QFETCH(Bins, bins);
        QFETCH(int, pips);
        Fixture f;
        f.s.Game.Score = 500;
        f.s.Game.Bins = bins;
        auto w = f.open(true);
        QCOMPARE(figure(*w, 2)->text(), QString::number(pips));
        tick(*w, 3);
        // The pips the tally takes off: the ones the window showed.
        QCOMPARE(figure(*w, 3)->text(), QString::number(500 + 1000 - pips));
    }

    // tick by tick: one figure turns blue and drops to "0" as it moves into the total.
    void tally()
    {
        Fixture f;
        f.s.Game.Score = 865;
        f.s.Game.Level = 1;
        Bins bins{};
        bins[0] = {0, 6, 5, 4};
        bins[3] = {0, 6, 0, 0};
        f.s.Game.Bins = bins;
        auto w = f.open(true);

        const QList<QStringList> after{{"0", "2000", "21", "865"}, {"0", "0", "21", "2865"}, {"0", "0", "0", "2844"}};
        for (int step = 0; step < 3; ++step) {
            tick(*w, 1);
            QCOMPARE(figures(*w), after[step]);
            QCOMPARE(figuresMoved(*w), step + 1);
            for (int i = 0; i < 4; ++i)
                QCOMPARE(figureColour(figure(*w, i)), i <= step && i < 3 ? Blue : Orange);
            QCOMPARE(tmrScore(*w)->isActive(), step < 2);
        }
        QCOMPARE(f.s.Game.Score, 865);
        QCOMPARE(f.s.Game.Level, int16_t(1));
    }

    // "終了" at once, after one tick, or after the tally: the window closes with the total as it stands.
    void endAnyTime_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("total");
        QTest::newRow("before the first tick") << 0 << "0";
        QTest::newRow("before the third tick") << 2 << "3865";
        QTest::newRow("after the tally") << 3 << "3844";
    }
    void endAnyTime()
    {
        QFETCH(int, ticks);
        QFETCH(QString, total);
        Fixture f;
        f.s.Game.Score = 865;
        f.s.Game.Level = 2;
        f.s.Game.Bins[1] = {0, 6, 6, 6};
        f.s.Game.Bins[2] = {0, 3, 0, 0};
        auto w = f.open(true);
        tick(*w, ticks);
        ModalAnswers end{clicking("cmdEND")};
        QCOMPARE(execModal(*w), int(QDialog::Accepted));
        QVERIFY(!w->isVisible());
        QVERIFY(!tmrScore(*w)->isActive());
        QCOMPARE(figure(*w, 3)->text(), total);
        QCOMPARE(f.s.Game.Score, 865);
        QCOMPARE(f.fakes.records.table.HiScore[2], 1000000);
    }

    // Only "終了" ends the window: Escape and a close request leave it open; Enter presses the focused button.
    void keys()
    {
        Fixture f;
        auto w = f.open(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        w->close();
        QVERIFY(w->isVisible());
        QTest::keyClick(w.get(), Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
    }

    // A second clear in the same run loads afresh and shows only its own pips.
    void twoClears()
    {
        Fixture f;
        f.s.Game.Score = 300;
        f.s.Game.Bins = filled(3);
        {
            auto first = f.open(true);
            QCOMPARE(figure(*first, 2)->text(), QStringLiteral("54"));
            tick(*first, 3);
            ModalAnswers end{clicking("cmdEND")};
            execModal(*first);
        }
        f.s.Game.Score = 700;
        f.s.Game.Bins = Bins{};
        f.s.Game.Bins[4] = {0, 2, 1, 0};
        auto second = f.open(true);
        QCOMPARE(figures(*second), (QStringList{"700", "1000", "3", "0"}));
        QCOMPARE(figuresMoved(*second), 0);
        QVERIFY(tmrScore(*second)->isActive());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(figureColour(figure(*second, i)), Orange);
        tick(*second, 3);
        QCOMPARE(figure(*second, 3)->text(), QStringLiteral("1697"));
    }

    // After a game over only the score shows; no tally runs, nothing changes until "終了".
    void gameOver()
    {
        Fixture f;
        f.s.Game.Score = 95;
        f.s.Game.Bins = filled(4);
        auto w = f.open(false);
        QCOMPARE(lblMSG(*w)->text(), QStringLiteral("ゲームオーバー"));
        QCOMPARE(figure(*w, 0)->text(), QStringLiteral("95"));
        QVERIFY(!picScore(*w)->isVisibleTo(w.get()));
        QVERIFY(!tmrScore(*w)->isActive());
        QCOMPARE(figure(*w, 2)->text(), QString()); // no pips counted
        QCOMPARE(figureColour(figure(*w, 0)), Orange);
        ModalAnswers end{clicking("cmdEND")};
        QCOMPARE(execModal(*w), int(QDialog::Accepted));
        QCOMPARE(figure(*w, 0)->text(), QStringLiteral("95"));
        QCOMPARE(f.s.Game.Score, 95);
    }

    // A new best (a tie counts) asks for the name over the window while the tally goes on, and is recorded
    // from Score, not from the tally's total.
    void newBestRecordsScore()
    {
        Fixture f;
        f.s.Game.Score = 865;
        f.s.Game.Level = 0;
        f.fakes.records.table.HiScore = {865, 0, 0};
        f.s.Game.Bins = filled(1);
        auto w = f.open(true);
        tick(*w, 2);
        QCOMPARE(figure(*w, 3)->text(), QStringLiteral("1865"));

        bool tallyRunning = false;
        ModalAnswers answers{clicking("cmdEND"), [&](QDialog *box) {
                                 tallyRunning = tmrScore(*w)->isActive();
                                 if (auto *field = box->findChild<QLineEdit *>())
                                     field->setText(QStringLiteral("太郎"));
                                 box->accept();
                             }};
        QCOMPARE(execModal(*w), int(QDialog::Accepted));
        QCOMPARE(answers.count(), 2); // the window, and the name box
        QVERIFY(answers.at(1).owner == w.get());
        QVERIFY(tallyRunning);
        QCOMPARE(f.fakes.records.table.HiScore[0], 865);
        QCOMPARE(f.fakes.records.table.HiName[0], QStringLiteral("太郎"));
        QCOMPARE(f.fakes.records.table.HiDate[0], QStringLiteral("2005-06-15"));
        QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("hakoron.ini"))));
    }

    // A record that cannot be stored (here a folder where the file goes) is told in a box over the
    // window, after the name box; the record stands in memory all the same.
    void recordNotKeptIsTold()
    {
        Fixture f;
        f.s.Game.Score = 865;
        f.s.Game.Level = 0;
        f.fakes.records.table.HiScore = {0, 0, 0};
        const QString path = f.dir.filePath(QStringLiteral("hakoron.ini"));
        QVERIFY(QDir().mkdir(path));
        auto w = f.open(false);
        bool named = false;
        ModalAnswers answers{clicking("cmdEND"),
                             [&](QDialog *box) {
                                 auto *field = box->findChild<QLineEdit *>();
                                 named = field;
                                 if (field)
                                     field->setText(QStringLiteral("太郎"));
                                 box->accept();
                             },
                             pressing(QMessageBox::Ok)};
        QCOMPARE(execModal(*w), int(QDialog::Accepted));
        QCOMPARE(answers.count(), 3); // the window, the name box, the box that tells
        QVERIFY(named);
        for (int box = 1; box <= 2; ++box) {
            QCOMPARE(answers.at(box).title, QStringLiteral("ハイスコア"));
            QVERIFY(answers.at(box).owner == w.get());
        }
        const QString text = answers.at(2).text;
        QCOMPARE(answers.at(2).icon, QMessageBox::Warning);
        QVERIFY2(text.startsWith(QStringLiteral("初級のハイスコア（865点　太郎）を保存できませんでした。\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ファイルの所に、フォルダなどファイルでない物があります。")));
        QVERIFY(text.contains(path));
        QCOMPARE(f.fakes.records.table.HiScore[0], 865);
        QCOMPARE(f.fakes.records.table.HiName[0], QStringLiteral("太郎"));
        QVERIFY(QFileInfo(path).isDir());
    }

    // While another copy holds the lock, the windows go on: timers tick during the wait, and the
    // record is stored once the lock is free. A press of 終了 that reaches it meanwhile by another
    // way than the input the store holds back (an assistive tool's press) records nothing twice.
    void windowsRunWhileTheRecordWaits()
    {
        Fixture f;
        f.s.Game.Score = 865;
        f.fakes.records.table.HiScore = {0, 0, 0};
        const QString path = f.dir.filePath(QStringLiteral("hakoron.ini"));
        auto w = f.open(false);
        std::atomic<bool> held = false;
        std::thread other([&] {
            const basKBN_API::ProfileLock lock(path, std::chrono::milliseconds(0));
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        });
        while (!held)
            QThread::msleep(1);
        int ticks = 0;
        int ticksAtTheName = -1;
        bool pressedAgain = false;
        QTimer counter;
        connect(&counter, &QTimer::timeout, [&] {
            ++ticks;
            // The store waits, its busy pointer up: 終了 is pressed again.
            if (QApplication::overrideCursor() && !pressedAgain && topModal() == w.get()) {
                pressedAgain = true;
                QTimer::singleShot(0, w.get(), [&] { cmdEND(*w)->click(); });
            }
        });
        counter.start(20);
        ModalAnswers answers{clicking("cmdEND"), [&](QDialog *name) {
                                 ticksAtTheName = ticks;
                                 name->accept();
                             }};
        QCOMPARE(execModal(*w), int(QDialog::Accepted));
        const int ticksAfter = ticks;
        other.join();
        QVERIFY(pressedAgain);
        QCOMPARE(answers.count(), 2); // the window, and one name box
        QVERIFY2(!QApplication::overrideCursor(), "the busy pointer stayed");
        QVERIFY(ticksAtTheName >= 0);
        QVERIFY2(ticksAfter > ticksAtTheName, "no timer ran while the record waited for the lock");
        HighScoreTable stored;
        loadHighScores(stored, path);
        QCOMPARE(stored.HiScore[0], 865);
    }
};

QTEST_MAIN(TestResult)
#include "test_result.moc"
