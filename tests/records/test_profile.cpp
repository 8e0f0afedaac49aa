// SPDX-License-Identifier: MIT
// The profile file, byte for byte: what a write changes, what it leaves, what a read gives back.
#include "FaultyCalls.h"
#include "Files.h"
#include "Profile.h"

#include <QtTest>

#include <sys/stat.h>

using namespace basKBN_API;

namespace {

// The forms a profile file is read and written in.
enum Form { Cp932, Utf8, Utf16, Utf16BigEndian };
const std::array<const char *, 4> FormNames{"", " (UTF-8)", " (UTF-16)", " (UTF-16 big-endian)"};

QByteArray inForm(const QString &text, int form)
{
    switch (form) {
    case Utf8: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Utf16: {
        QStringEncoder e(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(e.encode(text));
    }
    case Utf16BigEndian: {
        QStringEncoder e(QStringConverter::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(e.encode(text));
    }
    default: return cp932(text);
    }
}

// Lines split at CR LF, LF or a lone CR, as the reader sees them.
QList<QByteArray> lines(const QByteArray &b)
{
    QList<QByteArray> out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] != '\r' && b[i] != '\n')
            continue;
        out += b.sliced(from, i - from);
        if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n')
            ++i;
        from = i + 1;
    }
    if (from < b.size())
        out += b.sliced(from);
    return out;
}

bool isSubsequence(const QList<QByteArray> &part, const QList<QByteArray> &whole)
{
    qsizetype j = 0;
    for (const QByteArray &l : whole)
        if (j < part.size() && part[j] == l)
            ++j;
    return j == part.size();
}

const QString Beginner = QStringLiteral("初級");
const QString Middle = QStringLiteral("中級");
const QString Score = QStringLiteral("スコア");
const QString Name = QStringLiteral("名前");
const QString Date = QStringLiteral("日時");

} // namespace

class TestProfile : public QObject {
    Q_OBJECT
private slots:
    // A new file: header and key lines, CR LF, code page 932; the score keeps its blank.
    void writeCreatesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        PutIni(Beginner, Score, QStringLiteral(" 865"), path);
        PutIni(Beginner, Name, QStringLiteral("名無しの権兵衛"), path);
        PutIni(Beginner, Date, QStringLiteral("2005-06-15"), path);
        const QByteArray expected =
            QByteArray::fromHex("5b8f898b895d0d0a"                           // [初級]
                                "8358835283413d203836350d0a"                 // スコア= 865
                                "96bc914f3d96bc96b382b582cc8ca095ba89710d0a" // 名前=名無しの権兵衛
                                "93fa8e9e3d323030352d30362d31350d0a");       // 日時=2005-06-15
        QCOMPARE(readAll(path), expected);
    }

    // The data folder of an installed game may not exist yet.
    void writeMakesAMissingFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/hakoron.ini"));
        PutIni(Beginner, Name, QStringLiteral("x"), path);
        QCOMPARE(GetIni(Beginner, Name, 10, path), QStringLiteral("x"));
    }

    // Only the value of the one key changes; comments, blanks and the other sections stay byte for byte.
    void writeReplacesOneValue()
    {
        const QString before = QStringLiteral("; records\r\n"
                                              "\r\n"
                                              "[初級]\r\n"
                                              "スコア= 865\r\n"
                                              "\r\n"
                                              "[中級]\r\n"
                                              "; kept\r\n"
                                              "スコア= 120\r\n"
                                              "名前=太郎\r\n"
                                              "\r\n"
                                              "[上級]\r\n"
                                              "スコア= 5\r\n");
        QString after = before;
        after.replace(QStringLiteral("スコア= 120"), QStringLiteral("スコア= 4321"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, cp932(before));
        PutIni(Middle, Score, QStringLiteral(" 4321"), path);
        QCOMPARE(readAll(path), cp932(after));
    }

    // A write changes the value after the key's "=" or adds what is missing: a key after the last key
    // line of its section, a section at the end; the same in each form of file.
    // clang-format off
    void writeOneValue_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("readBack");
        struct Row {
            const char *name;
            QString before, section, key, value, after, readBack;
        };
        const QString v = QStringLiteral("v");
        const QList<Row> rows{
            {"key after the section's keys", "[初級]\r\nスコア= 1\r\n; note\r\n\r\n[中級]\r\n", Beginner, Name, v,
             "[初級]\r\nスコア= 1\r\n名前=v\r\n; note\r\n\r\n[中級]\r\n", v},
            {"key under a bare header", "[初級]\r\n[中級]\r\n", Beginner, Name, v, "[初級]\r\n名前=v\r\n[中級]\r\n", v},
            {"section at the end", "[初級]\r\nスコア= 1\r\n", Middle, Name, v, "[初級]\r\nスコア= 1\r\n[中級]\r\n名前=v\r\n", v},
            {"last line without its end", "[初級]\r\nスコア= 1", Middle, Name, v,
             "[初級]\r\nスコア= 1\r\n[中級]\r\n名前=v\r\n", v},
            {"last line ended by a lone CR", "[初級]\rスコア= 1\r", Middle, Name, v,
             "[初級]\rスコア= 1\r[中級]\r\n名前=v\r\n", v},
            {"a new file", "", Beginner, Score, " 865", "[初級]\r\nスコア= 865\r\n", "865"},
            {"blanks around = stay", "[初級]\r\nスコア = 865 \r\n", Beginner, Score, " 900", "[初級]\r\nスコア = 900\r\n",
             "900"},
            {"old quotes go with the old value", "[初級]\r\n名前=\"太郎\"\r\n", Beginner, Name, QStringLiteral("花子"),
             "[初級]\r\n名前=花子\r\n", QStringLiteral("花子")},
            {"names in another letter case", "[LEVEL]\r\nscore=1\r\n", "Level", "Score", "2", "[LEVEL]\r\nscore=2\r\n",
             "2"},
            {"a value in quotes of its own", "[初級]\r\n", Beginner, Name, "\"太郎\"", "[初級]\r\n名前=\"\"太郎\"\"\r\n",
             "\"太郎\""},
            {"a value in single quotes", "[初級]\r\n", Beginner, Name, " '太郎' ", "[初級]\r\n名前=\" '太郎' \"\r\n",
             " '太郎' "},
            {"quotes that do not pair", "[初級]\r\n", Beginner, Name, "\"太郎'", "[初級]\r\n名前=\"太郎'\r\n", "\"太郎'"},
            {"a NUL ends the value", "[初級]\r\n", Beginner, Name, QStringLiteral("太郎") + QChar(0) + QStringLiteral("花子"),
             "[初級]\r\n名前=太郎\r\n", QStringLiteral("太郎")},
            {"blanks at the ends are not kept", "[初級]\r\n", Beginner, Name, "  太 郎 ", "[初級]\r\n名前=  太 郎 \r\n",
             QStringLiteral("太 郎")},
        };
        for (int form : {Cp932, Utf8, Utf16, Utf16BigEndian})
            for (const Row &r : rows)
                QTest::addRow("%s%s", r.name, FormNames[size_t(form)])
                    << form << r.before << r.section << r.key << r.value << r.after << r.readBack;
    }
    // clang-format on
    void writeOneValue()
    {
        QFETCH(int, form);
        QFETCH(QString, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, after);
        QFETCH(QString, readBack);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        if (!before.isEmpty() || form != Cp932)
            writeBytes(path, inForm(before, form));
        PutIni(section, key, value, path);
        QCOMPARE(readAll(path), inForm(after, form));
        QCOMPARE(GetIni(section, key, 10, path), readBack);
    }

    // A value may begin with U+FEFF: in a Unicode file that is the value's own character,
    // not a byte-order mark, and it is written and read back as it is.
    void valueBeginningWithFeff_data()
    {
        QTest::addColumn<int>("form");
        for (int form : {Utf8, Utf16, Utf16BigEndian})
            QTest::addRow("%s", FormNames[size_t(form)] + 1) << form;
    }
    void valueBeginningWithFeff()
    {
        QFETCH(int, form);
        const QString value = QStringLiteral("\uFEFF太郎");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, inForm(QStringLiteral("[初級]\r\n"), form));
        PutIni(Beginner, Name, value, path);
        QCOMPARE(readAll(path), inForm(QStringLiteral("[初級]\r\n名前=") + value + QStringLiteral("\r\n"), form));
        QCOMPARE(GetIni(Beginner, Name, 10, path), value);
    }

    // length counts characters, not bytes, and never cuts one in two.
    // clang-format off
    void readCutsToLength_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("10-character date") << "2005-06-15" << "2005-06-15";
        QTest::newRow("10 Japanese characters") << "名無しの権兵衛です。" << "名無しの権兵衛です。";
        QTest::newRow("score: its blank dropped") << " 865" << "865";
        QTest::newRow("blanks inside quotes count") << "\"  ABCDEFGHIJ\"" << "  ABCDEFGH";
        QTest::newRow("11 letters") << "ABCDEFGHIJK" << "ABCDEFGHIJ";
        QTest::newRow("11 Japanese characters") << "名無しの権兵衛ですよ。" << "名無しの権兵衛ですよ";
        QTest::newRow("a letter and 10 Japanese") << "a名無しの権兵衛です。" << "a名無しの権兵衛です";
        QTest::newRow("empty") << "" << "";
    }
    // clang-format on
    void readCutsToLength()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, cp932(QStringLiteral("[初級]\r\n名前=") + stored + QStringLiteral("\r\n")));
        QCOMPARE(GetIni(Beginner, Name, 10, path), read);
    }

    // Start-up reads nine values; none of them may leave a file or folder behind.
    void readCreatesNothing()
    {
        QTemporaryDir dir;
        QCOMPARE(GetIni(Beginner, Score, 10, dir.filePath(QStringLiteral("hakoron.ini"))), QString());
        QCOMPARE(GetIni(Beginner, Score, 10, dir.filePath(QStringLiteral("sub/hakoron.ini"))), QString());
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    // A name holding a line break would otherwise plant a section of its own.
    void lineBreakAddsNoLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        PutIni(Beginner, Name, QStringLiteral("悪\r\n[上級]\nスコア= 9\r"), path);
        QCOMPARE(lines(readAll(path)).size(), 2);
        QCOMPARE(GetIni(QStringLiteral("上級"), Score, 10, path), QString());
        QCOMPARE(GetIni(Beginner, Name, 100, path), QStringLiteral("悪  [上級] スコア= 9"));
    }

    // Files from Windows or an editor: blanks, quotes and letter case as the Windows profile
    // functions read them.
    // clang-format off
    void readsLikeWindows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("read");
        QTest::newRow("blanks around =") << "[初級]\r\nスコア = 865\r\n" << Beginner << Score << "865";
        QTest::newRow("blanks and tabs around the value") << "[初級]\r\n名前=\t 太 郎 \t\r\n" << Beginner << Name << "太 郎";
        QTest::newRow("vertical tab, form feed and end-of-file mark around the value")
            << "[初級]\r\n名前=\x0B\x0C\x1A太 郎\x1A \x0B\t\r\n" << Beginner << Name << "太 郎";
        QTest::newRow("the same around the key") << "[初級]\r\n\x0B名前\x1A\x0C=x\r\n" << Beginner << Name << "x";
        QTest::newRow("the same around the section's name")
            << "\x0C[\x1A初級\x0B]\x0B\r\n名前=x\r\n" << Beginner << Name << "x";
        QTest::newRow("the same inside quotes kept")
            << "[初級]\r\n名前=\"\x0B太郎\x1A\"\r\n" << Beginner << Name << "\x0B太郎\x1A";
        QTest::newRow("other control codes are no blanks")
            << "[初級]\r\n名前=\x1B太郎\x08\r\n" << Beginner << Name << "\x1B太郎\x08";
        QTest::newRow("double quotes") << "[初級]\r\nスコア=\"865\"\r\n" << Beginner << Score << "865";
        QTest::newRow("single quotes") << "[初級]\r\n名前='太郎'\r\n" << Beginner << Name << "太郎";
        QTest::newRow("quotes after blanks") << "[初級]\r\n名前=  \"太郎\"  \r\n" << Beginner << Name << "太郎";
        QTest::newRow("blanks inside quotes kept") << "[初級]\r\n名前=\" 太郎 \"\r\n" << Beginner << Name << " 太郎 ";
        QTest::newRow("one pair only") << "[初級]\r\n名前=\"\"太郎\"\"\r\n" << Beginner << Name << "\"太郎\"";
        QTest::newRow("empty quotes") << "[初級]\r\n名前=\"\"\r\n" << Beginner << Name << "";
        QTest::newRow("a lone quote") << "[初級]\r\n名前=\"\r\n" << Beginner << Name << "\"";
        QTest::newRow("quotes that do not pair") << "[初級]\r\n名前=\"太郎'\r\n" << Beginner << Name << "\"太郎'";
        QTest::newRow("quotes inside") << "[初級]\r\n名前=太\"郎\"\r\n" << Beginner << Name << "太\"郎\"";
        QTest::newRow("section in another case") << "[LEVEL]\r\nScore=1\r\n" << "level" << "Score" << "1";
        QTest::newRow("key in another case") << "[Level]\r\nSCORE=1\r\n" << "Level" << "score" << "1";
        QTest::newRow("the first and last letters in another case") << "[AZ]\r\nk=1\r\n" << "az" << "k" << "1";
        QTest::newRow("full-width letters are not ASCII") << "[Ａ]\r\nk=1\r\n" << "A" << "k" << "";
        QTest::newRow("full-width letters in another case") << "[ＬＥＶＥＬ]\r\nk=1\r\n" << "ｌｅｖｅｌ" << "k" << "1";
        QTest::newRow("a full-width key in another case") << "[Level]\r\nＳｃｏｒｅ=1\r\n" << "Level" << "ｓＣＯＲＥ" << "1";
        QTest::newRow("Greek in another case") << "[Σ]\r\nk=1\r\n" << "σ" << "k" << "1";
        QTest::newRow("Cyrillic in another case") << "[Д]\r\nk=1\r\n" << "д" << "k" << "1";
        QTest::newRow("Roman numerals in another case") << "[Ⅳ]\r\nk=1\r\n" << "ⅳ" << "k" << "1";
        QTest::newRow("kana have no case") << "[ァ]\r\nk=1\r\n" << "ア" << "k" << "";
        // ア is 83 41 and ヂ is 83 61: the second bytes differ as A and a do.
        QTest::newRow("second bytes are not letters") << "[ア]\r\nk=1\r\n" << "ヂ" << "k" << "";
        QTest::newRow("the same name matches") << "[ア]\r\nk=1\r\n" << "ア" << "k" << "1";
    }
    // clang-format on
    void readsLikeWindows()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, read);
        for (int form : {Cp932, Utf8, Utf16, Utf16BigEndian})
            QCOMPARE(readProfileValue(inForm(file, form), section, key, 10), read);
    }

    // Control codes keep their own single bytes both ways, as in Windows' code page 932; CR and LF
    // become blanks on the way in, since they would end the line.
    void controlCodesKeepTheirBytes()
    {
        for (char16_t c = 0; c < 0x80; c = c == 0x1F ? 0x7F : c + 1) {
            const QString text{QChar(c)};
            const char byte = char(c);
            const bool lineEnd = c == u'\r' || c == u'\n';
            QCOMPARE(toCodePage(text), QByteArray(1, lineEnd ? ' ' : byte));
            QCOMPARE(fromCodePage(QByteArray(1, byte)), text);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QString name = QStringLiteral("a\x1A\x1C\x7F\x01z");
        PutIni(Beginner, Name, name, path);
        QVERIFY(readAll(path).contains("=a\x1A\x1C\x7F\x01z\r\n"));
        QCOMPARE(GetIni(Beginner, Name, 10, path), name);
    }

    // Linux input methods type some characters in their JIS form; the file gets the code page's twin,
    // and what the code page cannot hold becomes "?", never the encoder's FC FC.
    void storedCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("wave dash") << QStringLiteral("\u301C") << QByteArray("\x81\x60");
        QTest::newRow("double vertical line") << QStringLiteral("\u2016") << QByteArray("\x81\x61");
        QTest::newRow("minus sign") << QStringLiteral("\u2212") << QByteArray("\x81\x7C");
        QTest::newRow("em dash") << QStringLiteral("\u2014") << QByteArray("\x81\x5C");
        QTest::newRow("cent") << QStringLiteral("\u00A2") << QByteArray("\x81\x91");
        QTest::newRow("pound") << QStringLiteral("\u00A3") << QByteArray("\x81\x92");
        QTest::newRow("not sign") << QStringLiteral("\u00AC") << QByteArray("\x81\xCA");
        QTest::newRow("fullwidth tilde as it is") << QStringLiteral("\uFF5E") << QByteArray("\x81\x60");
        QTest::newRow("yen sign") << QStringLiteral("a\u00A5b") << QByteArray("a?b");
        QTest::newRow("emoji") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("half a surrogate pair") << QString(QChar(0xD800)) + QLatin1Char('b') << QByteArray("?b");
        QTest::newRow("ideographic space") << QStringLiteral("\u3000") << QByteArray("\x81\x40");
        // ICU drops the default-ignorable characters without a word.
        QTest::newRow("zero-width space alone") << QStringLiteral("\u200B") << QByteArray("?");
        QTest::newRow("zero-width space") << QStringLiteral("a\u200Bb") << QByteArray("a?b");
        QTest::newRow("byte-order mark") << QStringLiteral("a\uFEFFb") << QByteArray("a?b");
        QTest::newRow("soft hyphen") << QStringLiteral("a\u00ADb") << QByteArray("a?b");
        QTest::newRow("variation selector") << QStringLiteral("\u845B\uFE00") << QByteArray("\x8A\x8B?");
        QTest::newRow("variation selector beyond 16 bits")
            << QStringLiteral("\u845B\U000E0100") << QByteArray("\x8A\x8B?");
        QTest::newRow("unknown among known") << QStringLiteral("\u00A5\u200B太\U0001F600") << QByteArray("??\x91\xBE?");
    }
    void storedCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCodePage(text), bytes);
    }

    // A name typed on Linux reads back as typed, wave dash and all.
    void typedNameComesBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        PutIni(Beginner, Name, QStringLiteral("はこ\u301Cろん"), path);
        QCOMPARE(GetIni(Beginner, Name, 10, path), QStringLiteral("はこ\uFF5Eろん"));
    }

    // Whatever a hand-edited file holds, a read gives a defined value and a write keeps every line it
    // does not change.
    // clang-format off
    void handEditedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        const QByteArray header = cp932(QStringLiteral("[初級]"));
        const QByteArray key = cp932(QStringLiteral("名前="));
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\x13\x5b\x01=\x80\x00\x1a\r", 10) << "";
        QTest::newRow("invalid bytes") << header + "\r\n" + key + "\x80\xA0\xFD\r\n" << "\x1a\x1a\x1a";
        QTest::newRow("lead byte at the line end") << header + "\r\n" + key + "a\x83\r\nb" << "a";
        QTest::newRow("unassigned pair") << header + "\r\n" + key + "\xEF\x40\r\n" << "\uFFFD";
        QTest::newRow("LF only") << header + "\n" + key + "abc\n" << "abc";
        QTest::newRow("lone CR") << header + "\r" + key + "abc\rdef" << "abc";
        QTest::newRow("no final line end") << header + "\r\n" + key + "abc" << "abc";
        QTest::newRow("UTF-8 with byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("[初級]\r\n名前=太郎\r\n").toUtf8() << "太郎";
        QTest::newRow("UTF-8 without byte-order mark") << QStringLiteral("[初級]\r\n名前=太郎\r\n").toUtf8() << "";
        QTest::newRow("first of two sections") << header + "\r\n" + key + "one\r\n" + header + "\r\n" + key + "two\r\n"
                                               << "one";
        QTest::newRow("key only in the second section") << header + "\r\n" + header + "\r\n" + key + "two\r\n" << "";
        QTest::newRow("first of two keys") << header + "\r\n" + key + "one\r\n" + key + "two\r\n" << "one";
        QTest::newRow("blanks around names and value") << " \t[ " + cp932(QStringLiteral("初級")) + " ]  \r\n  "
                                                              + cp932(QStringLiteral("名前")) + "\t= x \t\r\n"
                                                       << "x";
        QTest::newRow("UTF-16 with its mark") << inForm(QStringLiteral("[初級]\r\n名前=太郎\r\n"), Utf16) << "太郎";
        QTest::newRow("UTF-16 with an odd last byte") << inForm(QStringLiteral("[初級]\r\n名前=太郎\r\n"), Utf16) + 'x'
                                                      << "太郎";
        QTest::newRow("UTF-16 without its mark") << inForm(QStringLiteral("[初級]\r\n名前=太郎\r\n"), Utf16).sliced(2)
                                                 << "";
        QTest::newRow("NUL in the value") << header + "\r\n" + key + QByteArray("ab\0cd\r\n", 7) << "ab";
        QTest::newRow("key before any section") << key + "x\r\n" + header + "\r\n" << "";
        QTest::newRow("commented out") << header + "\r\n;" + key + "x\r\n" << "";
        QTest::newRow("header without its bracket") << cp932(QStringLiteral("[初級\r\n名前=x")) << "x";
        QTest::newRow("text after the bracket") << header + "junk\r\n" + key + "x" << "x";
        QTest::newRow("line without =") << header + "\r\n" + cp932(QStringLiteral("名前\r\n")) << "";
        QTest::newRow("second = is the value's") << header + "\r\n" + key + "=a=b\r\n" << "=a=b";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    // clang-format on
    void handEditedFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, content);
        QCOMPARE(GetIni(Beginner, Name, 10, path), name);

        PutIni(Beginner, Date, QStringLiteral("2005-06-15"), path);
        const QByteArray after = readAll(path);
        QVERIFY(isSubsequence(lines(content), lines(after)));
        QCOMPARE(GetIni(Beginner, Date, 10, path), QStringLiteral("2005-06-15"));
        QCOMPARE(GetIni(Beginner, Name, 10, path), name);
    }

    // In code page 932 the second byte of a character may be "]" or look like a letter; after a
    // first byte from either range, 81..9F or E0..FC, it is part of that character. Windows reads
    // the file as Unicode, so the code page's two codes of one character match, in either case.
    // clang-format off
    void codePageCharacters_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("read");
        QTest::newRow("ゾ is 83 5D") << QByteArray("[\x83\x5D]\r\nk=v\r\n") << "ゾ" << "v";
        QTest::newRow("‐ is 81 5D") << QByteArray("[\x81\x5D]\r\nk=v\r\n") << "‐" << "v";
        QTest::newRow("歉 is 9F 5D") << QByteArray("[\x9F\x5D]\r\nk=v\r\n") << "歉" << "v";
        QTest::newRow("濔 is E0 5D") << QByteArray("[\xE0\x5D]\r\nk=v\r\n") << "濔" << "v";
        QTest::newRow("、 81 41 is not ∥ 81 61") << QByteArray("[\x81\x61]\r\nk=v\r\n") << "、" << "";
        QTest::newRow("蘗 9F 41 is not 歛 9F 61") << QByteArray("[\x9F\x61]\r\nk=v\r\n") << "蘗" << "";
        QTest::newRow("漓 E0 41 is not 濛 E0 61") << QByteArray("[\xE0\x61]\r\nk=v\r\n") << "漓" << "";
        QTest::newRow("黑 FC 4B is not FC 6B") << QByteArray("[\xFC\x6B]\r\nk=v\r\n") << "黑" << "";
        QTest::newRow("ⅰ in NEC's row") << QByteArray("[\xEE\xEF]\r\nk=v\r\n") << "ⅰ" << "v";
        QTest::newRow("ⅰ in IBM's row") << QByteArray("[\xFA\x40]\r\nk=v\r\n") << "ⅰ" << "v";
        QTest::newRow("Ⅰ in IBM's row for ⅰ") << QByteArray("[\xFA\x4A]\r\nk=v\r\n") << "ⅰ" << "v";
        // The bytes of 中級 (E4 B8 AD E7 B4 9A) in another order make no character at all.
        QTest::newRow("UTF-8 bytes that make no character match none")
            << QByteArray("\xEF\xBB\xBF[\xAD\xE7\xE4\xB8\xB4\x9A]\r\nk=v\r\n") << "中級" << "";
    }
    // clang-format on
    void codePageCharacters()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, read);
        QCOMPARE(readProfileValue(file, section, QStringLiteral("k"), 10), read);
    }

    // Megabytes of junk before the section: found, and kept byte for byte by a write.
    void manyMegabytes()
    {
        QByteArray junk;
        for (int i = 0; junk.size() < 8 * 1024 * 1024; ++i)
            junk += "; filler line " + QByteArray::number(i) + "\r\n";
        const QByteArray content = junk + cp932(QStringLiteral("[初級]\r\n名前=x\r\n"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeBytes(path, content);
        QCOMPARE(GetIni(Beginner, Name, 10, path), QStringLiteral("x"));
        PutIni(Beginner, Name, QStringLiteral("yy"), path);
        QCOMPARE(readAll(path), junk + cp932(QStringLiteral("[初級]\r\n名前=yy\r\n")));
    }

    // Past the size limit the file counts as unreadable, and a write leaves it alone.
    void fileBeyondTheLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QByteArray start = cp932(QStringLiteral("[初級]\r\n名前=x\r\n"));
        writeBytes(path, start);
        QVERIFY(QFile::resize(path, MaxProfileSize + 1)); // sparse: no need to write it
        QCOMPARE(GetIni(Beginner, Name, 10, path), QString());
        PutIni(Beginner, Name, QStringLiteral("y"), path);
        QCOMPARE(QFileInfo(path).size(), MaxProfileSize + 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(start.size()), start);
    }

    // A folder, not a file, where the file should be: nothing read, nothing broken.
    void folderInPlaceOfTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        QVERIFY(QDir().mkdir(path));
        QCOMPARE(GetIni(Beginner, Name, 10, path), QString());
        PutIni(Beginner, Name, QStringLiteral("y"), path);
        QVERIFY(QFileInfo(path).isDir());
    }

    void lengthOutOfRange_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("read");
        QTest::newRow("zero") << 0 << "";
        QTest::newRow("negative") << -5 << "";
        QTest::newRow("one") << 1 << "太";
        QTest::newRow("largest") << int(std::numeric_limits<int32_t>::max()) << "太郎";
    }
    void lengthOutOfRange()
    {
        QFETCH(int, length);
        QFETCH(QString, read);
        const QByteArray content = cp932(QStringLiteral("[初級]\r\n名前=太郎\r\n"));
        QCOMPARE(readProfileValue(content, Beginner, Name, length), read);
    }

    // The new file takes the old one's permissions, and a link to the file stays a link; a
    // relative link leads from the link's own folder, wherever the game was started.
    void replacementKeepsModeAndLink_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute link") << false;
        QTest::newRow("relative link") << true;
    }
    void replacementKeepsModeAndLink()
    {
        QFETCH(bool, relative);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("records/real.ini"));
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("records"))));
        writeBytes(target, cp932(QStringLiteral("[初級]\r\n名前=x\r\n")));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
        QVERIFY(QFile::link(relative ? QStringLiteral("records/real.ini") : target, path));
        PutIni(Beginner, Name, QStringLiteral("y"), path);
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(readAll(target), cp932(QStringLiteral("[初級]\r\n名前=y\r\n")));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("records"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("real.ini")});
    }

    // Another copy holding the lock beside the file: the write gives up once the wait is over (here
    // on a clock that runs on the pauses alone) and the file stays as it was. A lock file that
    // nobody holds (left by a crash) is no lock, and a store removes it.
    void lockBesideTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QByteArray old = cp932(QStringLiteral("[初級]\r\n名前=x\r\n"));
        writeBytes(path, old);
        const auto change = [](const QByteArray &content) {
            return writeProfileValue(content, Beginner, Name, QStringLiteral("y"));
        };
        {
            const ProfileLock other(path, std::chrono::milliseconds(0));
            QVERIFY(other.held());
            QVERIFY(QFile::exists(path + QStringLiteral(".lock")));
            FaultyCalls calls(dir.path());
            const StoreResult result = updateProfile(path, change, calls);
            QCOMPARE(result.update, Update::Failed);
            QCOMPARE(result.failure, Failure::LockBusy);
            QVERIFY(calls.waited >= LockWait);
            QCOMPARE(readAll(path), old);
        }
        QVERIFY(!QFile::exists(path + QStringLiteral(".lock")));
        writeBytes(path + QStringLiteral(".lock"), "12345\nhakoron\nelsewhere\n");
        PutIni(Beginner, Name, QStringLiteral("y"), path);
        QCOMPARE(GetIni(Beginner, Name, 10, path), QStringLiteral("y"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hakoron.ini")});
    }

    // What a write cut short leaves beside the file goes at the next start, once it is old enough
    // that no write can still be under way; nothing else of the folder is touched.
    void staleTemporariesRemoved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QStringList old{QStringLiteral("hakoron.ini.tmp-Ab12Cd"), QStringLiteral("hakoron.ini.tmp-zzzzzz")};
        const QStringList kept{QStringLiteral("hakoron.ini"),
                               QStringLiteral("hakoron.ini.tmp-Fresh1"),
                               QStringLiteral("hakoron.ini.backup"),
                               QStringLiteral("hakoron.ini.tmp-abc"),
                               QStringLiteral("hakoron.ini.tmp-Ab12Cd.bak"),
                               QStringLiteral("other.ini.tmp-Ab12Cd"),
                               QStringLiteral("hakoron.ini.lock"),
                               QStringLiteral("hakoron.ini.tmp-A-12Cd")};
        const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-StaleTemporaryAge.count() - 60);
        for (const QString &name : old + kept) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (name != QLatin1String("hakoron.ini.tmp-Fresh1"))
                QVERIFY(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("hakoron.ini.tmp-Folder")));
        // We never make links: one of our temporaries' names, to an old file, is someone else's.
        const QString link = dir.filePath(QStringLiteral("hakoron.ini.tmp-Link01"));
        QVERIFY(QFile::link(QStringLiteral("hakoron.ini.backup"), link));
        removeStaleTemporaries(path);
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QStringList expected =
            kept + QStringList{QStringLiteral("hakoron.ini.tmp-Folder"), QStringLiteral("hakoron.ini.tmp-Link01")};
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        removeStaleTemporaries(dir.filePath(QStringLiteral("missing/hakoron.ini")));
    }

    // clang-format off
    void cutNull_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");
        QTest::newRow("no NUL") << "2005-06-15" << "2005-06-15";
        QTest::newRow("NUL first") << QString(QChar(0)) + QStringLiteral("abc") << "";
        QTest::newRow("NUL inside") << QStringLiteral("太") + QChar(0) + QStringLiteral("郎") << "太";
        QTest::newRow("empty") << "" << "";
    }
    // clang-format on
    void cutNull()
    {
        QFETCH(QString, text);
        QFETCH(QString, cut);
        QCOMPARE(CutNull(text).toString(), cut);
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
