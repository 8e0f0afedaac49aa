// SPDX-License-Identifier: MIT
#include "HighScores.h"

#include "Profile.h"

#include <QChar>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

using basKBN_API::FileCalls;
using basKBN_API::readProfile;
using basKBN_API::readProfileValues;
using basKBN_API::updateProfile;
using basKBN_API::writeProfileValues;

namespace {

const std::array<QString, 3> Sections{QStringLiteral("初級"), QStringLiteral("中級"), QStringLiteral("上級")};
const QString ScoreKey = QStringLiteral("スコア");
const QString NameKey = QStringLiteral("名前");
const QString DateKey = QStringLiteral("日時");
const QString StockName = QStringLiteral("名無しの権兵衛");
constexpr int32_t ValueLength = 10;
constexpr qsizetype NameLength = 10;

const QString CrLf = QStringLiteral("\r\n");
const QChar IdeographicSpace(0x3000);

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A date written by hand as 2005/6/15 lists as 2005-06-15; other texts list as they are.
QString listedDate(const QString &stored)
{
    for (const QString &form : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
        const QDate d = QDate::fromString(stored, form);
        if (d.isValid())
            return dateText(d);
    }
    return stored;
}

HighScoreTable tableIn(QByteArrayView content)
{
    QList<basKBN_API::ValueName> names;
    for (const QString &section : Sections)
        names << basKBN_API::ValueName{section, ScoreKey} << basKBN_API::ValueName{section, NameKey}
              << basKBN_API::ValueName{section, DateKey};
    const QList<QString> values = readProfileValues(content, names, ValueLength);
    HighScoreTable t;
    for (size_t i = 0; i < Sections.size(); ++i) {
        t.HiScore[i] = scoreFromText(values[qsizetype(3 * i)]);
        t.HiName[i] = values[qsizetype(3 * i + 1)];
        t.HiDate[i] = values[qsizetype(3 * i + 2)];
    }
    return t;
}

// A level whose best in the file is higher than the one this copy knows shows the file's record,
// and a record of ours below it no longer waits to be stored.
void takeHigherBests(HighScoreTable &table, const HighScoreTable &stored)
{
    for (size_t i = 0; i < Sections.size(); ++i) {
        if (stored.HiScore[i] > table.HiScore[i]) {
            table.HiScore[i] = stored.HiScore[i];
            table.HiName[i] = stored.HiName[i];
            table.HiDate[i] = stored.HiDate[i];
            table.unsaved[i] = false;
        }
    }
}

// One level's record as it goes into the file.
struct Entry {
    size_t level;
    int32_t score;
    QString name;
    QString date;
};

} // namespace

int32_t scoreFromText(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    const qsizetype from = i;
    qsizetype digits = 0;
    for (; i < n && isDigit(text[i]); ++i)
        ++digits;
    if (i < n && text[i] == QLatin1Char('.'))
        for (++i; i < n && isDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return 0;
    bool tinyExponent = false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        const bool minus = j < n && text[j] == QLatin1Char('-');
        if (j < n && (text[j] == QLatin1Char('+') || minus))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
            tinyExponent = minus;
        }
    }
    const QByteArray number = text.sliced(from, i - from).toLatin1();
    double v = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v);
    Q_UNUSED(end);
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    if (error == std::errc::result_out_of_range)
        return tinyExponent ? 0 : (negative ? Min : Max);
    if (error != std::errc())
        return 0;
    const double r = std::nearbyint(negative ? -v : v); // the default rounding: halves to even
    if (r >= double(Max))
        return Max;
    if (r <= double(Min))
        return Min;
    return int32_t(r);
}

QString signedNumber(int32_t n) { return n >= 0 ? QLatin1Char(' ') + QString::number(n) : QString::number(n); }

QString nameFromAnswer(const QString &answer)
{
    // Trimmed only to tell an empty answer; the spaces typed are kept.
    if (answer.trimmed().isEmpty())
        return StockName;
    return basKBN_API::leftCharacters(answer, NameLength);
}

LoadOutcome loadHighScores(HighScoreTable &table, const QString &path, FileCalls &calls)
{
    // One reading of the file for all nine values, so a record another copy stores meanwhile
    // comes in whole or not at all.
    LoadOutcome outcome;
    outcome.file = path;
    QByteArray content;
    if (!readProfile(path, content, calls, &outcome.notRead))
        content.clear();
    table = tableIn(content);
    return outcome;
}

QString levelName(int16_t level)
{
    return level >= 0 && size_t(level) < Sections.size() ? Sections[size_t(level)] : QString();
}

RecordOutcome recordHighScore(HighScoreTable &table, int16_t level, int32_t score, const QString &path,
                              const AskName &askName, const Today &today, const QString &seed,
                              const StoreAccess &access)
{
    RecordOutcome outcome;
    if (level < 0 || size_t(level) >= Sections.size())
        return outcome;
    const size_t l = size_t(level);
    FileCalls &calls = access.calls ? *access.calls : basKBN_API::systemCalls();
    // Another copy sharing the file may have stored a higher best since we loaded it; then the
    // name box need not open for a score that can no longer be kept.
    QByteArray content;
    if (!path.isEmpty() && readProfile(path, content, calls))
        takeHigherBests(table, tableIn(content));
    if (table.HiScore[l] > score)
        return outcome;
    table.HiScore[l] = score;
    table.HiName[l] =
        nameFromAnswer(askName(QStringLiteral("御名前を入力してください"), QStringLiteral("ハイスコア"), StockName));
    table.unsaved[l] = true;
    outcome.recorded = true;
    outcome.level = level;
    outcome.score = score;
    outcome.name = table.HiName[l];
    outcome.file = path;
    // The records of earlier games that could not be stored go with this one, as the list shows them.
    QList<Entry> entries;
    for (size_t i = 0; i < Sections.size(); ++i)
        if (i != l && table.unsaved[i])
            entries << Entry{i, table.HiScore[i], table.HiName[i], table.HiDate[i]};
    entries << Entry{l, score, outcome.name, dateText(today())};
    // All in one replacement of the file, each judged against the file as it is under the lock.
    QByteArray last; // the file as the store saw it last, the other levels' records in it
    basKBN_API::StoreResult result;
    const auto change = [&](const QByteArray &now) {
        // A player's first record keeps the other levels of the shipped file it was read from.
        QByteArray base = now;
        if (base.isEmpty() && !seed.isEmpty() && seed != path && !basKBN_API::fileExists(path, calls)
            && !readProfile(seed, base, calls))
            base.clear();
        last = base;
        const HighScoreTable stored = tableIn(base);
        QByteArray updated = base;
        for (const Entry &e : entries) {
            if (stored.HiScore[e.level] > e.score)
                continue;
            updated = writeProfileValues(updated, Sections[e.level],
                                         {{ScoreKey, signedNumber(e.score)}, {NameKey, e.name}, {DateKey, e.date}});
        }
        return updated == base ? now : updated;
    };
    const auto store = [&] { result = updateProfile(path, change, calls); };
    if (access.run)
        access.run(store);
    else
        store();
    const bool failed = result.update == basKBN_API::Update::Failed;
    if (failed) {
        outcome.notKept = result.failure;
        outcome.error = result.error;
    }
    const HighScoreTable stored = tableIn(last);
    const bool kept = stored.HiScore[l] <= score;
    takeHigherBests(table, stored);
    for (const Entry &e : entries) {
        if (!failed)
            table.unsaved[e.level] = false;
        else if (e.level != l && table.unsaved[e.level])
            outcome.alsoNotKept << UnsavedRecord{int16_t(e.level), e.score, e.name};
    }
    // The table takes the clock anew rather than the file's date.
    if (kept)
        table.HiDate[l] = dateText(today());
    return outcome;
}

QString highScoreListing(const HighScoreTable &table)
{
    QString text;
    for (size_t i = 0; i < Sections.size(); ++i) {
        text += Sections[i] + QStringLiteral("：") + CrLf;
        text += IdeographicSpace + table.HiName[i] + signedNumber(table.HiScore[i]) + QStringLiteral("点") + CrLf;
        text += IdeographicSpace + listedDate(table.HiDate[i]) + CrLf;
        text += IdeographicSpace + CrLf;
    }
    return text;
}
