// SPDX-License-Identifier: MIT
// Only installed families are asked for, so fontconfig does no matching for
// absent names, and the faces on screen stay those of the preference list.
#include "Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void installedFamilies_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("asked");
        const QStringList wanted{"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "Noto Sans CJK JP"};
        QTest::newRow("the named faces absent") << QStringList{"DejaVu Sans", "Noto Sans CJK JP", "IPAPGothic"}
                                                << QStringList{"IPAPGothic", "Noto Sans CJK JP"};
        QTest::newRow("a named face present, in another case")
            << QStringList{"ms pgothic", "IPAPGothic"} << QStringList{"MS PGothic", "IPAPGothic"};
        QTest::newRow("only the last") << QStringList{"Noto Sans CJK JP"} << QStringList{"Noto Sans CJK JP"};
        QTest::newRow("none: all, for fontconfig to substitute") << QStringList{"DejaVu Sans"} << wanted;
        QTest::newRow("no fonts at all") << QStringList{} << wanted;
    }
    void installedFamilies()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, asked);
        const QStringList wanted{"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "Noto Sans CJK JP"};
        QCOMPARE(::installedFamilies(wanted, installed), asked);
    }

    // On this machine: each face asks for installed families only, and the
    // face drawn is the first of them (the set-up installs the IPA faces).
    void facesOnThisMachine_data()
    {
        QTest::addColumn<int>("face");
        QTest::addColumn<QString>("ipa");
        QTest::newRow("gothic") << int(Face::Gothic) << "IPAPGothic";
        QTest::newRow("mincho") << int(Face::Mincho) << "IPAPMincho";
    }
    void facesOnThisMachine()
    {
        QFETCH(int, face);
        QFETCH(QString, ipa);
        const QStringList asked = faceFamilies(Face(face));
        const QStringList installed = QFontDatabase::families();
        QVERIFY(asked.contains(ipa));
        for (const QString &family : asked)
            QVERIFY2(installed.contains(family, Qt::CaseInsensitive), qPrintable(family));
        const QFont font = japaneseFont(FontSpec{Face(face), 15.6, true});
        QCOMPARE(font.families(), asked);
        QCOMPARE(QFontInfo(font).family().toLower(), asked.first().toLower());
        QCOMPARE(font.pixelSize(), 21);
    }
};

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
