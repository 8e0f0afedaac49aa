// SPDX-License-Identifier: MIT
// Qt's standard buttons and the name box's context menu read in Japanese from
// the game's own few texts, with Qt's catalogue of translations not loaded.
#include "Application.h"
#include "Modals.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestQtTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpApplication(*qApp); }

    // What the game's boxes show, wherever the desktop's theme takes its words from.
    // clang-format off
    void texts_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("japanese");
        QTest::newRow("yes") << "QPlatformTheme" << "&Yes" << "はい(&Y)";
        QTest::newRow("no") << "QPlatformTheme" << "&No" << "いいえ(&N)";
        QTest::newRow("cancel") << "QPlatformTheme" << "Cancel" << "キャンセル";
        QTest::newRow("OK stays OK") << "QPlatformTheme" << "OK" << "OK";
        QTest::newRow("GNOME's cancel") << "QGnomeTheme" << "&Cancel" << "キャンセル(&C)";
        QTest::newRow("GNOME's OK") << "QGnomeTheme" << "&OK" << "&OK";
        QTest::newRow("undo") << "QLineEdit" << "&Undo" << "元に戻す(&U)";
        QTest::newRow("select all") << "QLineEdit" << "Select All" << "すべてを選択";
        // Only the game's own texts: a word of Qt's catalogue that no window of the game shows.
        QTest::newRow("no catalogue") << "QPlatformTheme" << "Retry" << "Retry";
        QTest::newRow("same word, other context") << "QFileDialog" << "Cancel" << "Cancel";
    }
    // clang-format on
    void texts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, japanese);
        QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()), japanese);
    }

    // The restart question's buttons, as the box draws them.
    void yesAndNo()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    }

    // The name box: its buttons and what a right click on its field offers.
    void nameBox()
    {
        QInputDialog box;
        box.setInputMode(QInputDialog::TextInput);
        QStringList menu;
        ModalAnswers answer{[&](QDialog *) {
            QMenu *m = box.findChild<QLineEdit *>()->createStandardContextMenu();
            for (QAction *a : m->actions())
                if (!a->isSeparator())
                    menu << a->text().section(QLatin1Char('\t'), 0, 0);
            delete m;
            box.reject();
        }};
        execModal(box);
        QStringList buttons = answer.at(0).buttons;
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"OK", "キャンセル"}));
        QCOMPARE(menu, (QStringList{"元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)",
                                    "削除", "すべてを選択"}));
    }
};

QTEST_MAIN(TestQtTexts)
#include "test_qt_texts.moc"
