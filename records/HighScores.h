// SPDX-License-Identifier: MIT
// The best score of each level with its player's name and date.
// Kept here, free of game headers, so the records layer stands alone.
#pragma once

#include "ProfileStore.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

struct HighScoreTable {
    std::array<int32_t, 3> HiScore{};
    std::array<QString, 3> HiName;
    std::array<QString, 3> HiDate;
    // A record of this run that the file does not hold yet: the next record stores it too.
    std::array<bool, 3> unsaved{};
};

// What kept the profile file from being read at loading: its records are then missing from the
// list, which the player is told.
struct LoadOutcome {
    basKBN_API::Failure notRead = basKBN_API::Failure::None; // None also when there is no file
    QString file;
    bool failed() const { return notRead != basKBN_API::Failure::None; }
};

// Where the high scores are read from and where a new best is written; "" for nowhere.
struct ProfileFiles {
    QString read;
    QString write;
};

// The run's best scores, as the list shows them and the result window records into them, and
// where they are kept.
struct Records {
    HighScoreTable table; // HiScore, HiName, HiDate by level
    ProfileFiles files;
    LoadOutcome loaded; // what kept the file from being read at start-up, told at the first activation
};

// Fills the table from the profile file at path, read once; missing values give 0 and "", and so
// does a file that cannot be read, which the outcome tells.
LoadOutcome loadHighScores(HighScoreTable &table, const QString &path,
                           basKBN_API::FileCalls &calls = basKBN_API::systemCalls());

// The name box: returns the field's text, or "" for Cancel.
using AskName = std::function<QString(const QString &prompt, const QString &title, const QString &offered)>;
using Today = std::function<QDate()>;

// A record the file does not hold.
struct UnsavedRecord {
    int16_t level = 0;
    int32_t score = 0;
    QString name;
};

// What became of a score at "終了".
struct RecordOutcome {
    bool recorded = false; // a new best: the name was asked and the table holds it
    // Why the file does not hold the record; None when it does, or when there was none.
    basKBN_API::Failure notKept = basKBN_API::Failure::None;
    int error = 0; // the failing call's errno, when there was one
    int16_t level = 0;
    int32_t score = 0;
    QString name;
    QString file; // "" when there is nowhere to keep one
    // The records of earlier games that waited for this one and are still not kept with it.
    QList<UnsavedRecord> alsoNotKept;
    bool failed() const { return notKept != basKBN_API::Failure::None; }
};

// How a record reaches the file: by default through the system's calls, at once. The window runs
// the store (the wait for another copy's lock and the write) off its own thread, so that it goes
// on painting for the seconds a big file on a slow disk may take.
struct StoreAccess {
    basKBN_API::FileCalls *calls = nullptr;                      // null: the system's
    std::function<void(const std::function<void()> &store)> run; // empty: at once
};

// The result window's "終了": records score when it reaches the level's best, the three keys in
// one replacement of the file. Other copies may share the file: where it holds a higher best
// than the table, of any level, the table takes that record, so a score below a best that
// another copy stored meanwhile is not asked a name for, and never written over it. A record
// that cannot be stored stays in the table for the run, and the outcome says why; the next
// record, of any level, stores it with its own in the same replacement, unless the file holds
// a higher one by then. An empty path is nowhere to store it. A path that does not exist yet
// starts from the content of seed, when seed names a file.
RecordOutcome recordHighScore(HighScoreTable &table, int16_t level, int32_t score, const QString &path,
                              const AskName &askName, const Today &today, const QString &seed = QString(),
                              const StoreAccess &access = StoreAccess());

// "初級", "中級" or "上級".
QString levelName(int16_t level);

// The text of the high-score list box: twelve lines, each ended by CR LF.
QString highScoreListing(const HighScoreTable &table);

// A stored score: the number the text begins with (blanks before it skipped), rounded half to even,
// held to 32 bits; 0 when there is none.
int32_t scoreFromText(QStringView text);
// The signed form: a blank before a number of 0 or more.
QString signedNumber(int32_t n);
// The name the answer of the name box gives.
QString nameFromAnswer(const QString &answer);
