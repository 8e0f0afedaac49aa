// The best score of each level with its player's name and date.
// Kept here, free of game headers, so the records layer stands alone.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

struct HighScoreTable {
    std::array<int32_t, 3> HiScore{};
    std::array<QString, 3> HiName;
    std::array<QString, 3> HiDate;
};

// Fills the table from the profile file at path, read once; missing values give 0 and "".
void LoadHighScores(HighScoreTable &table, const QString &path);

// The name box: returns the field's text, or "" for Cancel.
using AskName = std::function<QString(const QString &prompt, const QString &title, const QString &offered)>;
using Today = std::function<QDate()>;

// The result window's "終了": records score when it reaches the level's best, the three keys in
// one replacement of the file. Other copies may share the file: where it holds a higher best
// than the table, of any level, the table takes that record, so a score below a best that
// another copy stored meanwhile is not asked a name for, and never written over it. A write
// that fails (or waits more than a second for the lock) leaves the record in the table alone.
// A path that does not exist yet starts from the content of seed, when seed names a file.
void RecordHighScore(HighScoreTable &table, int16_t level, int32_t score, const QString &path,
                     const AskName &askName, const Today &today, const QString &seed = QString());

// The text of the high-score list box: twelve lines, each ended by CR LF.
QString HighScoreListing(const HighScoreTable &table);

// A stored score: the number the text begins with (blanks before it skipped), rounded half to even,
// held to 32 bits; 0 when there is none.
int32_t scoreFromText(QStringView text);
// The signed form: a blank before a number of 0 or more.
QString signedNumber(int32_t n);
// The name the answer of the name box gives.
QString nameFromAnswer(const QString &answer);
