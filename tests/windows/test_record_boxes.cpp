// SPDX-License-Identifier: MIT
// The high-score boxes as the player meets them: the list with its three buttons, and the name box.
#include "Application.h"
#include "Files.h"
#include "HighScoreBoxes.h"
#include "Modals.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

namespace {

// The box's buttons from left to right.
QList<QPushButton *> buttonsInRow(QWidget *box)
{
    QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    return buttons;
}

// An owner away from the screen's top left, where a box placed by no one would open.
void placeOwner(QWidget &owner)
{
    owner.setGeometry(300, 250, 261, 206);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
}

// Presses the box's first button from the left.
void pressFirst(QDialog *box) { buttonsInRow(box).first()->click(); }

HighScoreTable oneRecord()
{
    HighScoreTable t;
    t.HiScore[0] = 865;
    t.HiName[0] = QStringLiteral("名無しの権兵衛");
    t.HiDate[0] = QStringLiteral("2005-06-15");
    return t;
}

} // namespace

class TestRecordBoxes : public QObject {
    Q_OBJECT
private slots:
    // As the program runs: Qt's Japanese translation loaded, Fusion, the Japanese font.
    void initTestCase() { setUpApplication(*qApp); }

    // Title, no icon, the listing's twelve lines, and style 6's buttons in their order.
    void listLooksRight()
    {
        QWidget owner;
        owner.show();
        ModalAnswers answer{pressFirst};
        showHighScoreList(&owner, oneRecord());
        QCOMPARE(answer.count(), 1);
        const SeenModal seen = answer.at(0);
        QCOMPARE(seen.title, QStringLiteral("ハイスコア"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QVERIFY(seen.owner == &owner);
        QCOMPARE(seen.text, highScoreListing(oneRecord()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(seen.text.count(QLatin1Char('\n')), 12);
        QCOMPARE(seen.buttons,
                 (QStringList{QStringLiteral("キャンセル"), QStringLiteral("再試行(&T)"), QStringLiteral("続行(&C)")}));
        QCOMPARE(seen.defaultButton, QStringLiteral("キャンセル"));
    }

    // Any of the three buttons, or Escape, just closes the box.
    void anyButtonCloses_data()
    {
        QTest::addColumn<int>("button"); // from the left; -1 for Escape
        QTest::newRow("キャンセル") << 0;
        QTest::newRow("再試行") << 1;
        QTest::newRow("続行") << 2;
        QTest::newRow("Escape") << -1;
    }
    void anyButtonCloses()
    {
        QFETCH(int, button);
        bool stuck = false;
        ModalAnswers answer{[&](QDialog *box) {
            if (button < 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                buttonsInRow(box).at(button)->click();
            // A box that stayed open would hang the call: it is closed, and the row fails.
            stuck = box->isVisible();
            if (stuck)
                box->done(QDialog::Rejected);
        }};
        showHighScoreList(nullptr, HighScoreTable{});
        QCOMPARE(answer.count(), 1);
        QVERIFY(!stuck);
        QVERIFY(!topModal());
    }

    // Prompt, title and the offered name in the field, ready to be typed over; OK and キャンセル.
    void nameBoxLooksRight()
    {
        QWidget owner;
        placeOwner(owner);
        QString prompt;
        ModalAnswers answer{[&](QDialog *box) {
            if (auto *label = box->findChild<QLabel *>())
                prompt = label->text();
            QTest::keyClick(box, Qt::Key_Escape);
        }};
        askNameBox(&owner, QStringLiteral("御名前を入力してください"), QStringLiteral("ハイスコア"),
                   QStringLiteral("名無しの権兵衛"));
        QCOMPARE(answer.count(), 1);
        const SeenModal seen = answer.at(0);
        QCOMPARE(seen.title, QStringLiteral("ハイスコア"));
        QCOMPARE(prompt, QStringLiteral("御名前を入力してください"));
        QCOMPARE(seen.text, prompt);
        QCOMPARE(seen.field, QStringLiteral("名無しの権兵衛"));
        QCOMPARE(seen.selected, QStringLiteral("名無しの権兵衛"));
        QVERIFY(seen.owner == &owner);
        QVERIFY(seen.centred);
        QStringList shown = seen.buttons;
        shown.sort();
        QCOMPARE(shown, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
    }

    // OK gives the field as it stands, spaces and all; Cancel and Escape give "".
    // clang-format off
    void nameBoxAnswers_data()
    {
        QTest::addColumn<QString>("typed"); // empty: the offered text left as it is
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("answer");
        QTest::newRow("OK on the offered name") << "" << "OK" << "名無しの権兵衛";
        QTest::newRow("OK on a typed name") << "  太郎 " << "OK" << "  太郎 ";
        QTest::newRow("Enter") << "花子" << "Enter" << "花子";
        QTest::newRow("キャンセル") << "太郎" << "キャンセル" << "";
        QTest::newRow("Escape") << "太郎" << "Escape" << "";
    }
    // clang-format on
    void nameBoxAnswers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, press);
        QFETCH(QString, answer);
        ModalAnswers answers{[&](QDialog *box) {
            auto *edit = box->findChild<QLineEdit *>();
            QVERIFY(edit);
            if (!typed.isEmpty()) // typed over the selected offer, as an input method hands it in
                QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, typed, Qt::NoModifier);
            if (press == QLatin1String("Enter"))
                QTest::keyClick(edit, Qt::Key_Return);
            else if (press == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                for (QPushButton *b : box->findChildren<QPushButton *>())
                    if (b->text() == press)
                        b->click();
        }};
        QCOMPARE(askNameBox(nullptr, QStringLiteral("御名前を入力してください"), QStringLiteral("ハイスコア"),
                            QStringLiteral("名無しの権兵衛")),
                 answer);
        QCOMPARE(answers.count(), 1);
    }

    // A record not kept: the box says which record, why in words of each reason's own, and where;
    // a warning with OK, over its owner.
    void recordNotKeptBox()
    {
        RecordOutcome o;
        o.recorded = true;
        o.level = 2;
        o.score = 1234;
        o.name = QStringLiteral("花子");
        o.file = QStringLiteral("/home/p/.local/share/hakoron/hakoron.ini");
        QStringList reasons;
        for (int f = int(basKBN_API::Failure::NoFolder); f <= int(basKBN_API::Failure::DiskError); ++f) {
            o.notKept = basKBN_API::Failure(f);
            const QStringList lines = recordNotKeptText(o).split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 6);
            QCOMPARE(lines[0], QStringLiteral("上級のハイスコア（1234点　花子）を保存できませんでした。"));
            QVERIFY(!lines[1].isEmpty());
            if (o.notKept == basKBN_API::Failure::LockNotAFile)
                QCOMPARE(lines[1],
                         QStringLiteral("ロックファイル（hakoron.ini.lock）の所に、ファイルでない物があります。"));
            reasons << lines[1];
            QCOMPARE(lines[2], QStringLiteral("保存先：/home/p/.local/share/hakoron/hakoron.ini"));
            QCOMPARE(lines[4], QStringLiteral("記録はハコロンを終了するまでハイスコアに残ります。"));
            QCOMPARE(lines[5], QStringLiteral("次のハイスコアの時に、もう一度保存します。"));
        }
        QCOMPARE(QSet<QString>(reasons.begin(), reasons.end()).size(), reasons.size());
        o.notKept = basKBN_API::Failure::NoFolder;
        o.file.clear();
        QVERIFY(!recordNotKeptText(o).contains(QStringLiteral("保存先")));

        o.notKept = basKBN_API::Failure::NoRoom;
        o.file = QStringLiteral("/x/hakoron.ini");
        QWidget owner;
        placeOwner(owner);
        ModalAnswers answer{pressFirst};
        showRecordNotKept(&owner, o);
        QCOMPARE(answer.count(), 1);
        const SeenModal seen = answer.at(0);
        QCOMPARE(seen.title, QStringLiteral("ハイスコア"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QVERIFY(seen.owner == &owner);
        QVERIFY(seen.centred);
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(seen.text, recordNotKeptText(o));
        QVERIFY(seen.text.contains(QStringLiteral("ディスクに空きがありません。")));
    }

    // Records of earlier games that waited and are still not kept are named too, each on its own line.
    void recordsStillWaitingAreNamed()
    {
        RecordOutcome o;
        o.recorded = true;
        o.notKept = basKBN_API::Failure::LockBusy;
        o.level = 1;
        o.score = 500;
        o.name = QStringLiteral("丙");
        o.file = QStringLiteral("/x/hakoron.ini");
        o.alsoNotKept = {{0, 900, QStringLiteral("甲")}, {2, 70, QStringLiteral("乙")}};
        const QStringList lines = recordNotKeptText(o).split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 3),
                 (QStringList{QStringLiteral("初級のハイスコア（900点　甲）と"),
                              QStringLiteral("上級のハイスコア（70点　乙）と"),
                              QStringLiteral("中級のハイスコア（500点　丙）を保存できませんでした。")}));
        QCOMPARE(lines.size(), 8);
    }

    // The group the file keeps is named where the player is not in it.
    void othersGroupNamesTheGroup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, QByteArray());
        RecordOutcome o;
        o.notKept = basKBN_API::Failure::OthersGroup;
        o.file = path;
        QVERIFY2(recordNotKeptText(o).contains(QStringLiteral("グループ（%1）に").arg(QFileInfo(path).group())),
                 qPrintable(recordNotKeptText(o)));
    }

    // A file start-up could not read: why, and where, in the game's own words.
    void recordsNotReadText()
    {
        const LoadOutcome o{basKBN_API::Failure::TooLarge, QStringLiteral("/home/p/.local/share/hakoron/hakoron.ini")};
        QCOMPARE(::recordsNotReadText(o).split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("ハイスコアのファイルを読めませんでした。"),
                              QStringLiteral("ファイルが大きすぎます（64MBまで）。"),
                              QStringLiteral("場所：/home/p/.local/share/hakoron/hakoron.ini"), QString(),
                              QStringLiteral("このファイルの記録はハイスコアに出ません。"),
                              QStringLiteral("ファイルはそのままにして、書き換えません。")}));
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir runtime; // a private runtime folder, before the application looks for one
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    TestRecordBoxes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_record_boxes.moc"
