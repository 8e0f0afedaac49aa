// SPDX-License-Identifier: MIT
// The high-score table: loading, recording a best score with its name and date, and the listing.
#include "Files.h"
#include "HighScores.h"
#include "Profile.h"

#include <QtTest>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Text files of these tests go to disk through cp932; a test that needs exact bytes calls
// writeBytes itself.
void writeAll(const QString &path, const QString &text) { writeBytes(path, cp932(text)); }

// The name box as a test plays it: writes down what it was asked and gives a set answer.
struct NameBox {
    explicit NameBox(const QString &a)
        : answer(a)
    {
    }
    QString answer;
    // Grows by three entries for each opening, so a size of 3 means that the box opened once and
    // an empty list that it never did.
    QStringList asked; // prompt, title, offered, for each time it opened
    AskName ask()
    {
        // The function keeps a pointer to this box, so the box must outlive each call that may
        // ask.
        return [this](const QString &prompt, const QString &title, const QString &offered) {
            asked << prompt << title << offered;
            return answer;
        };
    }
};

// The day is captured by value, so the function gives the same date however often it is called.
Today fixedDay(QDate d)
{
    return [d] { return d; };
}

const QDate June15(2005, 6, 15);

} // namespace

class TestHighScores : public QObject {
    Q_OBJECT
private slots:
    // The number a stored score begins with, rounded half to even; hand edits give defined values.
    void scoreFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("score");
        // Scores are held in 32 bits; values outside that range are expected at the nearer limit.
        constexpr int Max = std::numeric_limits<int32_t>::max();
        constexpr int Min = std::numeric_limits<int32_t>::min();
        QTest::newRow("as stored") << " 865" << 865;
        QTest::newRow("without the blank") << "865" << 865;
        QTest::newRow("blanks and a tab first") << "  \t42" << 42;
        QTest::newRow("text after the number") << "42点" << 42;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("plus sign") << "+7" << 7;
        QTest::newRow("12.5 to even") << "12.5" << 12;
        // Together with 357.5 this tells half-to-even from the other roundings: 332.5 goes down to
        // 332 and 357.5 up to 358, the even neighbour each time.
        QTest::newRow("332.5 to even") << "332.5" << 332;
        QTest::newRow("357.5 to even") << "357.5" << 358;
        QTest::newRow("-2.5 to even") << "-2.5" << -2;
        QTest::newRow("12.51 up") << "12.51" << 13;
        QTest::newRow("fraction only") << ".5" << 0;
        QTest::newRow("point at the end") << "5." << 5;
        QTest::newRow("exponent") << "2.5e2" << 250;
        // An e counts as an exponent only when digits follow; otherwise the number ends before it
        // and 7 remains.
        QTest::newRow("e without digits ends the number") << "7e" << 7;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blanks only") << "   " << 0;
        QTest::newRow("not a number") << "abc" << 0;
        // Blanks are skipped before the sign but not after it, so no digit follows the minus and
        // the value is 0.
        QTest::newRow("sign alone") << "- 5" << 0;
        QTest::newRow("full-width digits") << "８６５" << 0;
        QTest::newRow("hexadecimal") << "&H10" << 0;
        QTest::newRow("above 32 bits") << "9999999999" << Max;
        // One more than the largest value. It must stop at the limit, since wrapping would turn it
        // into the lowest score.
        QTest::newRow("just above 32 bits") << "2147483648" << Max;
        QTest::newRow("largest") << "2147483647" << Max;
        QTest::newRow("below 32 bits") << "-9999999999" << Min;
        QTest::newRow("huge exponent") << "1e999" << Max;
        QTest::newRow("negative huge exponent") << "-1e999" << Min;
        // Too small for a double, so it comes out as 0, unlike the huge exponents, which end at a
        // limit.
        QTest::newRow("tiny exponent") << "1e-999" << 0;
    }
    void scoreFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, score);
        // The leading :: is needed: inside the class the plain name means this test slot, which
        // hides the function under test.
        QCOMPARE(::scoreFromText(text), score);
    }

    // Each level from its own section; what is missing is 0 and "", blanks at a value's ends go.
    void loading()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeAll(path, QStringLiteral("[上級]\r\nスコア= 3000\r\n名前= 太郎 \r\n日時=2005-06-15\r\n"
                                      "[初級]\r\nスコア=12.5\r\n日時=昨日\r\n"));
        HighScoreTable t;
        loadHighScores(t, path);
        QCOMPARE(t.HiScore, (std::array<int32_t, 3>{12, 0, 3000}));
        QCOMPARE(t.HiName, (std::array<QString, 3>{QString(), QString(), QStringLiteral("太郎")}));
        QCOMPARE(t.HiDate, (std::array<QString, 3>{QStringLiteral("昨日"), QString(), QStringLiteral("2005-06-15")}));
    }

    void loadingWithoutAFile()
    {
        QTemporaryDir dir;
        HighScoreTable t;
        t.HiScore = {5, 6, 7};
        loadHighScores(t, dir.filePath(QStringLiteral("hakoron.ini")));
        QCOMPARE(t.HiScore, (std::array<int32_t, 3>{0, 0, 0}));
        QCOMPARE(t.HiName, (std::array<QString, 3>{}));
        QCOMPARE(t.HiDate, (std::array<QString, 3>{}));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // The first record in an empty folder: the box asked as the game asks it, and the four lines.
    void firstRecordWritesTheExample()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        HighScoreTable t;
        NameBox box(QStringLiteral("名無しの権兵衛"));
        recordHighScore(t, 0, 865, path, box.ask(), fixedDay(June15));
        QCOMPARE(box.asked, (QStringList{QStringLiteral("御名前を入力してください"), QStringLiteral("ハイスコア"),
                                         QStringLiteral("名無しの権兵衛")}));
        QCOMPARE(readAll(path), QByteArray::fromHex("5b8f898b895d0d0a"
                                                    "8358835283413d203836350d0a"
                                                    "96bc914f3d96bc96b382b582cc8ca095ba89710d0a"
                                                    "93fa8e9e3d323030352d30362d31350d0a"));
        QCOMPARE(t.HiScore[0], 865);
        QCOMPARE(t.HiName[0], QStringLiteral("名無しの権兵衛"));
        QCOMPARE(t.HiDate[0], QStringLiteral("2005-06-15"));
        QCOMPARE(t.HiScore[1], 0);
    }

    // A player's first record starts from the administrator's seed file; a file of the player's own,
    // even one emptied by hand, is never filled from it.
    void seedOnlyBeforeTheFirstFile_data()
    {
        QTest::addColumn<bool>("emptied"); // the player's file is there, empty
        QTest::newRow("no file yet") << false;
        QTest::newRow("an emptied file") << true;
    }
    void seedOnlyBeforeTheFirstFile()
    {
        QFETCH(bool, emptied);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        const QString seed = dir.filePath(QStringLiteral("seed.ini"));
        const QString shipped = QStringLiteral("[上級]\r\nスコア= 700\r\n名前=管理者\r\n日時=2005-06-15\r\n");
        writeAll(seed, shipped);
        if (emptied)
            writeBytes(path, QByteArray());
        HighScoreTable t;
        NameBox box(QStringLiteral("太郎"));
        recordHighScore(t, 0, 865, path, box.ask(), fixedDay(June15), seed);
        const QString mine = QStringLiteral("[初級]\r\nスコア= 865\r\n名前=太郎\r\n日時=2005-06-15\r\n");
        QCOMPARE(readAll(path), cp932(emptied ? mine : shipped + mine));
        QCOMPARE(readAll(seed), cp932(shipped));
        QCOMPARE(t.HiScore[2], emptied ? 0 : 700);
    }

    // Trimmed only to tell an empty answer; cut to 10 characters with its spaces. The file holds what
    // the code page can, and the blanks at the name's ends are gone after a restart, as on Windows.
    // clang-format off
    void nameRules_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reread");
        QTest::newRow("12 characters") << "ABCDEFGHIJKL" << "ABCDEFGHIJ" << "ABCDEFGHIJ";
        QTest::newRow("exactly 10") << "名無しの権兵衛です。" << "名無しの権兵衛です。" << "名無しの権兵衛です。";
        QTest::newRow("two spaces and ten letters") << "  ABCDEFGHIJ" << "  ABCDEFGH" << "ABCDEFGH";
        QTest::newRow("spaces around") << " 太郎 " << " 太郎 " << "太郎";
        QTest::newRow("spaces only") << "   " << "名無しの権兵衛" << "名無しの権兵衛";
        QTest::newRow("ideographic spaces only") << "\u3000\u3000" << "名無しの権兵衛" << "名無しの権兵衛";
        QTest::newRow("cancel") << "" << "名無しの権兵衛" << "名無しの権兵衛";
        QTest::newRow("a character beyond 16 bits counts one") << "\U0001F600123456789X" << "\U0001F600123456789"
                                                               << "?123456789";
        QTest::newRow("only a zero-width space") << "\u200B" << "\u200B" << "?";
        QTest::newRow("in quotes") << "'太郎'" << "'太郎'" << "'太郎'";
    }
    // clang-format on
    void nameRules()
    {
        QFETCH(QString, answer);
        QFETCH(QString, name);
        QFETCH(QString, reread);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        HighScoreTable t;
        NameBox box(answer);
        recordHighScore(t, 1, 50, path, box.ask(), fixedDay(June15));
        QCOMPARE(t.HiName[1], name);
        QCOMPARE(nameFromAnswer(answer), name);
        HighScoreTable restarted;
        loadHighScores(restarted, path);
        QCOMPARE(restarted.HiName[1], reread);
    }

    // A tie is a new best: the box opens and score, name and today's date replace the old record.
    void tieIsANewBest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeAll(path, QStringLiteral("[上級]\r\nスコア= 865\r\n名前=古い\r\n日時=2001-01-01\r\n"));
        HighScoreTable t;
        loadHighScores(t, path);
        NameBox box(QStringLiteral("新しい"));
        recordHighScore(t, 2, 865, path, box.ask(), fixedDay(June15));
        QCOMPARE(box.asked.size(), 3);
        QCOMPARE(t.HiName[2], QStringLiteral("新しい"));
        QCOMPARE(t.HiDate[2], QStringLiteral("2005-06-15"));
        HighScoreTable again;
        loadHighScores(again, path);
        QCOMPARE(again.HiScore[2], 865);
        QCOMPARE(again.HiName[2], QStringLiteral("新しい"));
        QCOMPARE(again.HiDate[2], QStringLiteral("2005-06-15"));
    }

    // Below the best: no box, no write, the record and its date as they were.
    void belowTheBest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeAll(path, QStringLiteral("[初級]\r\nスコア= 866\r\n名前=古い\r\n日時=2001-01-01\r\n"));
        const QByteArray before = readAll(path);
        HighScoreTable t;
        loadHighScores(t, path);
        const HighScoreTable loaded = t;
        NameBox box(QStringLiteral("新しい"));
        recordHighScore(t, 0, 865, path, box.ask(), fixedDay(June15));
        QVERIFY(box.asked.isEmpty());
        QCOMPARE(readAll(path), before);
        QCOMPARE(t.HiScore, loaded.HiScore);
        QCOMPARE(t.HiName, loaded.HiName);
        QCOMPARE(t.HiDate, loaded.HiDate);
    }

    // The file and the table each take the clock when they are set.
    void dateReadAnew()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        HighScoreTable t;
        NameBox box(QStringLiteral("太郎"));
        QList<QDate> days{June15, June15.addDays(1)};
        recordHighScore(t, 0, 1, path, box.ask(), [&days] { return days.takeFirst(); });
        QVERIFY(days.isEmpty());
        QCOMPARE(basKBN_API::GetIni(QStringLiteral("初級"), QStringLiteral("日時"), 10, path),
                 QStringLiteral("2005-06-15"));
        QCOMPARE(t.HiDate[0], QStringLiteral("2005-06-16"));
    }

    // A file that cannot be written: the outcome says what was not kept and why, and the record
    // stands for the run.
    void unwritableFileKeepsTheRecordInMemory()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("plain"));
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        HighScoreTable t;
        NameBox box(QStringLiteral("太郎"));
        const QString path = notAFolder + QStringLiteral("/hakoron.ini");
        const RecordOutcome outcome = recordHighScore(t, 0, 100, path, box.ask(), fixedDay(June15));
        QVERIFY(outcome.recorded);
        QCOMPARE(outcome.notKept, basKBN_API::Failure::NotAFolder);
        QCOMPARE(outcome.level, int16_t(0));
        QCOMPARE(outcome.score, 100);
        QCOMPARE(outcome.name, QStringLiteral("太郎"));
        QCOMPARE(outcome.file, path);
        QCOMPARE(t.HiScore[0], 100);
        QCOMPARE(t.HiName[0], QStringLiteral("太郎"));
        QCOMPARE(t.HiDate[0], QStringLiteral("2005-06-15"));
        QVERIFY(QFileInfo(notAFolder).isFile());
    }

    // A record is one replacement of the file, and its bytes are those of three writes of one key
    // each, score, name, date, whatever the file held before.
    // clang-format off
    void recordIsOneReplacement_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("start");
        // Lines in code page 932, each ended by CR LF unless said otherwise.
        const auto cp932 = [](const QStringList &lines, const char *end = "\r\n") {
            QByteArray b;
            for (const QString &l : lines)
                b += basKBN_API::toCodePage(l) + end;
            return b;
        };
        QTest::newRow("no file") << false << QByteArray();
        QTest::newRow("an empty file") << true << QByteArray();
        QTest::newRow("other levels only") << true << cp932({QStringLiteral("[中級]"), QStringLiteral("スコア= 5")});
        QTest::newRow("some keys of the level")
            << true << cp932({QStringLiteral("[初級]"), QStringLiteral("スコア= 1"), "; c", QStringLiteral("[上級]")});
        QTest::newRow("a previous record") << true
                                           << cp932({QStringLiteral("[初級]"), QStringLiteral("スコア= 800"),
                                                     QStringLiteral("名前=古い"), QStringLiteral("日時=2001-01-01")});
        QTest::newRow("LF only, no last line end")
            << true
            << cp932({QStringLiteral("[初級]"), QStringLiteral("スコア= 800")}, "\n") + cp932({QStringLiteral("名前=古い")}, "");
        QTest::newRow("blanks and quotes")
            << true
            << cp932({QStringLiteral(" [ 初級 ] "), QStringLiteral("スコア = \"800\""), QStringLiteral("名前 = '古い' "),
                      "[ABC]", "abc=1"});
        QTest::newRow("UTF-8 with its mark") << true << QByteArray("\xEF\xBB\xBF")
                                                           + QStringLiteral("[初級]\r\nスコア= 800\r\n").toUtf8();
        QStringEncoder utf16(QStringConverter::Utf16LE);
        const QString utf16Text = QStringLiteral("[初級]\r\nスコア= 800\r\n名前=古い\r\n");
        QTest::newRow("UTF-16 with its mark") << true << QByteArray("\xFF\xFE") + QByteArray(utf16.encode(utf16Text));
    }
    // clang-format on
    void recordIsOneReplacement()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, start);
        QTemporaryDir one, three;
        const QString path = one.filePath(QStringLiteral("hakoron.ini"));
        const QString byKeys = three.filePath(QStringLiteral("hakoron.ini"));
        if (present) {
            writeBytes(path, start);
            writeBytes(byKeys, start);
        }
        HighScoreTable t;
        NameBox box(QStringLiteral("花子"));
        recordHighScore(t, 0, 865, path, box.ask(), fixedDay(June15));
        basKBN_API::PutIni(QStringLiteral("初級"), QStringLiteral("スコア"), QStringLiteral(" 865"), byKeys);
        basKBN_API::PutIni(QStringLiteral("初級"), QStringLiteral("名前"), QStringLiteral("花子"), byKeys);
        basKBN_API::PutIni(QStringLiteral("初級"), QStringLiteral("日時"), QStringLiteral("2005-06-15"), byKeys);
        QCOMPARE(readAll(path), readAll(byKeys));
        QCOMPARE(QDir(one.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hakoron.ini")});
    }

    // Another copy stores into the same file after this one loaded it, before 終了 or while the
    // name box is open. A higher best of its own it keeps, and this copy shows it.
    void anotherCopyStoredMeanwhile_data()
    {
        QTest::addColumn<int>("otherLevel");
        QTest::addColumn<int>("otherScore");
        QTest::addColumn<bool>("duringNameBox");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("oursKept");
        QTest::newRow("a higher best before 終了") << 0 << 950 << false << false << false;
        QTest::newRow("a higher best while the name is typed") << 0 << 950 << true << true << false;
        QTest::newRow("a lower best meanwhile") << 0 << 800 << true << true << true;
        QTest::newRow("the same best meanwhile") << 0 << 900 << true << true << true;
        QTest::newRow("another level meanwhile") << 1 << 950 << true << true << true;
    }
    void anotherCopyStoredMeanwhile()
    {
        QFETCH(int, otherLevel);
        QFETCH(int, otherScore);
        QFETCH(bool, duringNameBox);
        QFETCH(bool, asked);
        QFETCH(bool, oursKept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        HighScoreTable ours;
        loadHighScores(ours, path);
        HighScoreTable other;
        const auto otherRecords = [&] {
            NameBox box(QStringLiteral("乙"));
            recordHighScore(other, int16_t(otherLevel), otherScore, path, box.ask(), fixedDay(June15.addDays(1)));
        };
        if (!duringNameBox)
            otherRecords();
        bool opened = false;
        recordHighScore(
            ours, 0, 900, path,
            [&](const QString &, const QString &, const QString &) {
                opened = true;
                if (duringNameBox)
                    otherRecords();
                return QStringLiteral("甲");
            },
            fixedDay(June15));
        QCOMPARE(opened, asked);

        HighScoreTable inFile;
        loadHighScores(inFile, path);
        const size_t o = size_t(otherLevel);
        QVERIFY(inFile.HiScore[o] >= otherScore);
        if (oursKept) {
            QCOMPARE(inFile.HiScore[0], 900);
            QCOMPARE(inFile.HiName[0], QStringLiteral("甲"));
            QCOMPARE(inFile.HiDate[0], QStringLiteral("2005-06-15"));
        }
        if (otherLevel != 0 || !oursKept) {
            QCOMPARE(inFile.HiScore[o], otherScore);
            QCOMPARE(inFile.HiName[o], QStringLiteral("乙"));
            QCOMPARE(inFile.HiDate[o], QStringLiteral("2005-06-16"));
        }
        // The listing shows what the file holds.
        QCOMPARE(highScoreListing(ours), highScoreListing(inFile));
    }

    // A record that could not be stored (a FIFO at the lock) goes into the file with the next
    // record, of any level, unless the file holds a higher one by then; a later score on its level
    // is judged against it, as the list shows it. When the next store fails too, its box names
    // the record still waiting, and only ours.
    // clang-format off
    void unsavedRecordGoesWithTheNext_data()
    {
        QTest::addColumn<int>("meanwhile"); // 初級 stored by another copy once the FIFO is gone; 0: none
        QTest::addColumn<bool>("fifoAgain"); // the FIFO back for the next record
        QTest::addColumn<int>("level");      // of the next game
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("beginner"); // 初級 in the file afterwards
        QTest::addColumn<bool>("stillWaiting"); // the box of the next store names 初級 900 甲
        QTest::newRow("the next record on another level") << 0 << false << 1 << 500 << true << 900 << false;
        QTest::newRow("a higher one on the same level") << 0 << false << 0 << 950 << true << 950 << false;
        QTest::newRow("a score between the file's and the unsaved one") << 0 << false << 0 << 850 << false << 800 << false;
        QTest::newRow("another copy stored a higher one meanwhile") << 950 << false << 1 << 500 << true << 950 << false;
        QTest::newRow("another copy stored a lower one meanwhile") << 850 << false << 1 << 500 << true << 900 << false;
        QTest::newRow("another copy stored the same score meanwhile") << 900 << false << 1 << 500 << true << 900 << false;
        QTest::newRow("the FIFO still there at the next record") << 0 << true << 1 << 500 << true << 800 << true;
        QTest::newRow("the FIFO back after another copy's higher one") << 950 << true << 1 << 500 << true << 950 << false;
    }
    // clang-format on
    void unsavedRecordGoesWithTheNext()
    {
        QFETCH(int, meanwhile);
        QFETCH(bool, fifoAgain);
        QFETCH(int, level);
        QFETCH(int, score);
        QFETCH(bool, asked);
        QFETCH(int, beginner);
        QFETCH(bool, stillWaiting);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        writeAll(path, QStringLiteral("[初級]\r\nスコア= 800\r\n名前=古い\r\n日時=2001-01-01\r\n"));
        const QByteArray lock = QFile::encodeName(path + QStringLiteral(".lock"));
        QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
        HighScoreTable t;
        loadHighScores(t, path);
        NameBox first(QStringLiteral("甲"));
        QVERIFY(recordHighScore(t, 0, 900, path, first.ask(), fixedDay(June15)).failed());
        QCOMPARE(::unlink(lock.constData()), 0);
        if (meanwhile) {
            HighScoreTable other;
            NameBox box(QStringLiteral("乙"));
            recordHighScore(other, 0, meanwhile, path, box.ask(), fixedDay(June15.addDays(1)));
        }
        if (fifoAgain)
            QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
        NameBox next(QStringLiteral("丙"));
        const RecordOutcome outcome =
            recordHighScore(t, int16_t(level), score, path, next.ask(), fixedDay(June15.addDays(2)));
        QCOMPARE(outcome.recorded, asked);
        QCOMPARE(outcome.failed(), fifoAgain);
        QCOMPARE(outcome.alsoNotKept.size(), stillWaiting ? 1 : 0);
        if (stillWaiting) {
            const UnsavedRecord &w = outcome.alsoNotKept.first();
            QCOMPARE(QStringList({QString::number(w.level), QString::number(w.score), w.name}),
                     QStringList({"0", "900", "甲"}));
        }
        HighScoreTable inFile;
        loadHighScores(inFile, path);
        QCOMPARE(inFile.HiScore[0], beginner);
        if (beginner == 900) {
            QCOMPARE(inFile.HiName[0], QStringLiteral("甲"));
            QCOMPARE(inFile.HiDate[0], QStringLiteral("2005-06-15"));
        }
        if (level == 1)
            QCOMPARE(inFile.HiScore[1], fifoAgain ? 0 : score);
        // What the list shows is what the file holds, but for a record still waiting.
        if (asked && !fifoAgain)
            QCOMPARE(highScoreListing(t), highScoreListing(inFile));
        QCOMPARE(t.HiScore[0], std::max({beginner, 900, level == 0 ? score : 0}));
        for (size_t i = 0; i < 3; ++i)
            QCOMPARE(t.unsaved[i], t.HiScore[i] > inFile.HiScore[i]);
    }

    // A full disk at any byte of the new file (here the file-size limit, which fails the write at
    // that byte as a full disk does): the old file stays whole, no temporary file is left, and the
    // record stands in memory.
    void fullDiskAtAnyByte_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("a previous record") << true;
        QTest::newRow("no file yet") << false;
    }
    void fullDiskAtAnyByte()
    {
        QFETCH(bool, present);
        const QString start = QStringLiteral("; mine\r\n[初級]\r\nスコア= 800\r\n名前=古い\r\n日時=2001-01-01\r\n"
                                             "[上級]\r\nスコア= 3\r\n");
        QTemporaryDir whole;
        const QString wholePath = whole.filePath(QStringLiteral("hakoron.ini"));
        if (present)
            writeAll(wholePath, start);
        const QByteArray old = readAll(wholePath);
        HighScoreTable t;
        NameBox box(QStringLiteral("名無しの権兵衛"));
        recordHighScore(t, 0, 865, wholePath, box.ask(), fixedDay(June15));
        const QByteArray written = readAll(wholePath);
        QVERIFY(written != old);

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        for (qsizetype limit = 0; limit <= written.size(); ++limit) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
            if (present)
                writeAll(path, start);
            HighScoreTable table;
            rlimit tight = saved;
            tight.rlim_cur = rlim_t(limit);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
            const RecordOutcome outcome = recordHighScore(table, 0, 865, path, box.ask(), fixedDay(June15));
            setrlimit(RLIMIT_FSIZE, &saved);
            const bool fits = limit == written.size();
            QCOMPARE(outcome.failed(), !fits);
            QCOMPARE(QFile::exists(path), present || fits);
            QCOMPARE(readAll(path), fits ? written : old);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QFile::exists(path) ? QStringList{QStringLiteral("hakoron.ini")} : QStringList());
            QCOMPARE(table.HiScore[0], 865);
            QCOMPARE(table.HiName[0], QStringLiteral("名無しの権兵衛"));
        }
        std::signal(SIGXFSZ, oldHandler);
    }

    // A record survives a restart and lists its date; the spaces round its name last for the run.
    void recordSurvivesARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        HighScoreTable t;
        NameBox box(QStringLiteral(" 太郎 "));
        recordHighScore(t, 1, 865, path, box.ask(), fixedDay(June15));
        QVERIFY(highScoreListing(t).contains(QStringLiteral("\r\n　 太郎  865点\r\n　2005-06-15\r\n")));
        HighScoreTable restarted;
        loadHighScores(restarted, path);
        t.HiName[1] = QStringLiteral("太郎");
        QCOMPARE(highScoreListing(restarted), highScoreListing(t));
    }

    // clang-format off
    void listing_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("text");
        const QString rest = QStringLiteral("中級：\r\n　 0点\r\n　\r\n　\r\n"
                                            "上級：\r\n　 0点\r\n　\r\n　\r\n");
        QTest::newRow("no records") << 0 << "" << ""
                                    << "初級：\r\n　 0点\r\n　\r\n　\r\n" + rest;
        QTest::newRow("one record") << 865 << "名無しの権兵衛" << "2005-06-15"
                                    << "初級：\r\n　名無しの権兵衛 865点\r\n　2005-06-15\r\n　\r\n" + rest;
        QTest::newRow("date written by hand") << 7 << "x" << "2005/6/5"
                                              << "初級：\r\n　x 7点\r\n　2005-06-05\r\n　\r\n" + rest;
        QTest::newRow("not a date") << 7 << "x" << "昨日" << "初級：\r\n　x 7点\r\n　昨日\r\n　\r\n" + rest;
        QTest::newRow("no date on the 30th of February") << 7 << "x" << "2005-02-30"
                                                        << "初級：\r\n　x 7点\r\n　2005-02-30\r\n　\r\n" + rest;
        QTest::newRow("negative score") << -5 << "x" << "" << "初級：\r\n　x-5点\r\n　\r\n　\r\n" + rest;
    }
    // clang-format on
    void listing()
    {
        QFETCH(int, score);
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(QString, text);
        HighScoreTable t;
        t.HiScore[0] = score;
        t.HiName[0] = name;
        t.HiDate[0] = date;
        QCOMPARE(highScoreListing(t), text);
    }
};

QTEST_GUILESS_MAIN(TestHighScores)
#include "test_high_scores.moc"
