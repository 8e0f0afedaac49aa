// The profile file, byte for byte: what a write changes, what it leaves, what a read gives back.
#include "Profile.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace basKBN_API;

namespace {

// Qt's own encoder, so fixtures do not lean on the code under test.
QByteArray cp932(const QString &text)
{
    QStringEncoder e("windows-31j");
    QByteArray b = e.encode(text);
    Q_ASSERT(!e.hasError());
    return b;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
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
        const QByteArray expected = QByteArray::fromHex("5b8f898b895d0d0a"                         // [初級]
                                                        "8358835283413d203836350d0a"               // スコア= 865
                                                        "96bc914f3d96bc96b382b582cc8ca095ba89710d0a" // 名前=名無しの権兵衛
                                                        "93fa8e9e3d323030352d30362d31350d0a");     // 日時=2005-06-15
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
        writeAll(path, cp932(before));
        PutIni(Middle, Score, QStringLiteral(" 4321"), path);
        QCOMPARE(readAll(path), cp932(after));
    }

    // A missing key joins its section after the last key line; a missing section goes at the end.
    void writeAddsKeyAndSection_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("after");
        QTest::newRow("key after the section's keys")
            << "[初級]\r\nスコア= 1\r\n; note\r\n\r\n[中級]\r\n" << Beginner
            << "[初級]\r\nスコア= 1\r\n名前=v\r\n; note\r\n\r\n[中級]\r\n";
        QTest::newRow("key under a bare header") << "[初級]\r\n[中級]\r\n" << Beginner << "[初級]\r\n名前=v\r\n[中級]\r\n";
        QTest::newRow("section at the end") << "[初級]\r\nスコア= 1\r\n" << Middle
                                            << "[初級]\r\nスコア= 1\r\n[中級]\r\n名前=v\r\n";
        QTest::newRow("last line without its end") << "[初級]\r\nスコア= 1" << Middle
                                                   << "[初級]\r\nスコア= 1\r\n[中級]\r\n名前=v\r\n";
    }
    void writeAddsKeyAndSection()
    {
        QFETCH(QString, before);
        QFETCH(QString, section);
        QFETCH(QString, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeAll(path, cp932(before));
        PutIni(section, Name, QStringLiteral("v"), path);
        QCOMPARE(readAll(path), cp932(after));
    }

    // length counts characters, not bytes, and never cuts one in two.
    void readCutsToLength_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("10-character date") << "2005-06-15" << "2005-06-15";
        QTest::newRow("10 Japanese characters") << "名無しの権兵衛です。" << "名無しの権兵衛です。";
        QTest::newRow("score with its blank") << " 865" << " 865";
        QTest::newRow("11 letters") << "ABCDEFGHIJK" << "ABCDEFGHIJ";
        QTest::newRow("11 Japanese characters") << "名無しの権兵衛ですよ。" << "名無しの権兵衛ですよ";
        QTest::newRow("a letter and 10 Japanese") << "a名無しの権兵衛です。" << "a名無しの権兵衛です";
        QTest::newRow("blanks kept at both ends") << "  太郎  " << "  太郎  ";
        QTest::newRow("empty") << "" << "";
    }
    void readCutsToLength()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeAll(path, cp932(QStringLiteral("[初級]\r\n名前=") + stored + QStringLiteral("\r\n")));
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
        QCOMPARE(GetIni(Beginner, Name, 100, path), QStringLiteral("悪  [上級] スコア= 9 "));
    }

    // A write that fails half way (here: the file-size limit, as a full disk would) keeps the old file whole.
    void interruptedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QByteArray old = cp932(QStringLiteral("[初級]\r\nスコア= 865\r\n名前=太郎\r\n"));
        writeAll(path, old);

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit tight = saved;
        tight.rlim_cur = rlim_t(old.size() + 4);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        PutIni(Beginner, Date, QStringLiteral("2005-06-15"), path);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hakoron.ini")});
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
        QTest::newRow("blanks around names") << " \t[ " + cp932(QStringLiteral("初級")) + " ]  \r\n  "
                                                    + cp932(QStringLiteral("名前")) + "\t= x \r\n"
                                             << " x ";
        QTest::newRow("NUL in the value") << header + "\r\n" + key + QByteArray("ab\0cd\r\n", 7) << "ab";
        QTest::newRow("key before any section") << key + "x\r\n" + header + "\r\n" << "";
        QTest::newRow("commented out") << header + "\r\n;" + key + "x\r\n" << "";
        QTest::newRow("header without its bracket") << cp932(QStringLiteral("[初級\r\n名前=x")) << "x";
        QTest::newRow("text after the bracket") << header + "junk\r\n" + key + "x" << "x";
        QTest::newRow("line without =") << header + "\r\n" + cp932(QStringLiteral("名前\r\n")) << "";
        QTest::newRow("second = is the value's") << header + "\r\n" + key + "=a=b\r\n" << "=a=b";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void handEditedFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeAll(path, content);
        QCOMPARE(GetIni(Beginner, Name, 10, path), name);

        PutIni(Beginner, Date, QStringLiteral("2005-06-15"), path);
        const QByteArray after = readAll(path);
        QVERIFY(isSubsequence(lines(content), lines(after)));
        QCOMPARE(GetIni(Beginner, Date, 10, path), QStringLiteral("2005-06-15"));
        QCOMPARE(GetIni(Beginner, Name, 10, path), name);
    }

    // A section whose name ends in a byte that also reads as "]": ゾ is 83 5D.
    void bracketInsideAJapaneseCharacter()
    {
        const QByteArray content = cp932(QStringLiteral("[ゾ]\r\nk=v\r\n"));
        QCOMPARE(readProfileValue(content, QStringLiteral("ゾ"), QStringLiteral("k"), 10), QStringLiteral("v"));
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
        writeAll(path, content);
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
        writeAll(path, start);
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

    void cutNull_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");
        QTest::newRow("no NUL") << "2005-06-15" << "2005-06-15";
        QTest::newRow("NUL first") << QString(QChar(0)) + QStringLiteral("abc") << "";
        QTest::newRow("NUL inside") << QStringLiteral("太") + QChar(0) + QStringLiteral("郎") << "太";
        QTest::newRow("empty") << "" << "";
    }
    void cutNull()
    {
        QFETCH(QString, text);
        QFETCH(QString, cut);
        QCOMPARE(CutNull(text), cut);
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
