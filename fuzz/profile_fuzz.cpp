// SPDX-License-Identifier: MIT
// libFuzzer target for the profile reader and writer and the high-score texts built on them, on
// the bytes (the store under them has a target of its own, store_fuzz.cpp).
//
// Input: byte 0 picks section and key, byte 1 the read length, byte 2 the number n of value bytes;
// the next n bytes are the value as UTF-16 (lone surrogates and all); the rest is the file.
//
// It holds the writer to its promises: the value reads back as a fresh file would give it (in
// UTF-8 and UTF-16 files as given, or without the blanks at its ends), no other value changes, no
// line is removed or added beyond the key's own, and a second identical write changes nothing;
// several values read or written at once are what one read or write after another gives.
#include "HighScores.h"
#include "Profile.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using namespace basKBN_API;

namespace {

const std::array<QString, 3> Sections{QStringLiteral("初級"), QStringLiteral("中級"), QStringLiteral("上級")};
const std::array<QString, 3> Keys{QStringLiteral("スコア"), QStringLiteral("名前"), QStringLiteral("日時")};
constexpr int32_t Whole = 1000;

void require(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

bool isUtf16(QByteArrayView b) { return b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF"); }

// The file's code units: 16-bit ones in a UTF-16 file, where a byte 0A may be half of 上.
std::u16string unitsOf(QByteArrayView b)
{
    std::u16string u;
    if (isUtf16(b)) {
        const int low = b[0] == '\xFE' ? 1 : 0;
        for (qsizetype i = 2; i + 1 < b.size(); i += 2)
            u += char16_t(uchar(b[i + low]) | uchar(b[i + 1 - low]) << 8);
    } else {
        for (const char c : b)
            u += char16_t(uchar(c));
    }
    return u;
}

size_t lineEnds(std::u16string_view u)
{
    size_t n = 0;
    for (const char16_t c : u)
        n += c == u'\r' || c == u'\n';
    return n;
}

// What changed lies within one line, and at most a header and a key line (with a break) came in.
void requireOneLineChanged(QByteArrayView before, QByteArrayView after)
{
    const std::u16string a = unitsOf(before);
    const std::u16string b = unitsOf(after);
    size_t head = 0;
    const size_t shorter = std::min(a.size(), b.size());
    while (head < shorter && a[head] == b[head])
        ++head;
    size_t tail = 0;
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    require(lineEnds(std::u16string_view(a).substr(head, a.size() - head - tail)) == 0, "no line is removed");
    const size_t ends = lineEnds(b);
    require(ends >= lineEnds(a) && ends <= lineEnds(a) + 6, "no more than the key's own lines come in");
}

// A value as a UTF-8 or UTF-16 file must give it back: cut at NUL, breaks and half pairs mended.
QString asStored(const QString &value)
{
    QString v = CutNull(value).toString();
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i].isHighSurrogate() && i + 1 < v.size() && v[i + 1].isLowSurrogate())
            ++i;
        else if (v[i].isSurrogate())
            v[i] = QLatin1Char('?');
        else if (v[i] == QLatin1Char('\r') || v[i] == QLatin1Char('\n'))
            v[i] = QLatin1Char(' ');
    }
    return v;
}

QString blanksTrimmed(const QString &v)
{
    qsizetype from = 0;
    qsizetype to = v.size();
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || (c >= QChar(9) && c <= QChar(13)) || c == QChar(0x1A);
    };
    while (from < to && blank(v[from]))
        ++from;
    while (to > from && blank(v[to - 1]))
        --to;
    return v.sliced(from, to - from);
}

void onTheBytes(const QByteArray &content, size_t pick, int32_t length, const QString &value)
{
    const QString &section = Sections[pick / 3];
    const QString &key = Keys[pick % 3];
    std::array<QString, 9> before;
    for (size_t i = 0; i < 9; ++i) {
        before[i] = readProfileValue(content, Sections[i / 3], Keys[i % 3], Whole);
        require(readProfileValue(content, Sections[i / 3], Keys[i % 3], length) == leftCharacters(before[i], length),
                "a short read is the start of a long one");
    }

    const QByteArray after = writeProfileValue(content, section, key, value);

    // As a file that held nothing else would give it back, in the same code.
    QByteArray fresh;
    if (content.startsWith("\xEF\xBB\xBF"))
        fresh = "\xEF\xBB\xBF";
    else if (isUtf16(content))
        fresh = content.first(2);
    const QString expected = readProfileValue(writeProfileValue(fresh, section, key, value), section, key, Whole);
    require(!expected.contains(QLatin1Char('\r')) && !expected.contains(QLatin1Char('\n')), "a value holds no break");
    require(!expected.contains(QChar(0)), "a value holds no NUL");
    if (!fresh.isEmpty()) {
        const QString stored = asStored(value);
        require(expected == stored || expected == blanksTrimmed(stored),
                "a value reads back, but for blanks at its ends");
    }
    for (size_t i = 0; i < 9; ++i) {
        const QString now = readProfileValue(after, Sections[i / 3], Keys[i % 3], Whole);
        require(now == (i == pick ? expected : before[i]), i == pick ? "the value reads back" : "other values stay");
    }
    requireOneLineChanged(content, after);
    require(writeProfileValue(after, section, key, value) == after, "the same write twice changes nothing");

    // At once as one after another: the nine values, and the three keys of a record.
    QList<basKBN_API::ValueName> names;
    for (size_t i = 0; i < 9; ++i)
        names << basKBN_API::ValueName{Sections[i / 3], Keys[i % 3]};
    const QList<QString> all = readProfileValues(content, names, Whole);
    for (size_t i = 0; i < 9; ++i)
        require(all[qsizetype(i)] == before[i], "values read at once are those read one by one");
    const QString other = value.left(5);
    QByteArray oneByOne = writeProfileValue(content, section, Keys[0], value);
    oneByOne = writeProfileValue(oneByOne, section, Keys[1], other);
    oneByOne = writeProfileValue(oneByOne, section, Keys[2], value);
    require(writeProfileValues(content, section, {{Keys[0], value}, {Keys[1], other}, {Keys[2], value}}) == oneByOne,
            "keys written at once are those written one by one");

    // The high-score texts over whatever was read.
    HighScoreTable table;
    for (size_t i = 0; i < 3; ++i) {
        table.HiScore[i] = scoreFromText(before[i * 3]);
        table.HiName[i] = nameFromAnswer(before[i * 3 + 1]);
        table.HiDate[i] = before[i * 3 + 2];
        require(scoreFromText(signedNumber(table.HiScore[i])) == table.HiScore[i], "a stored score reads back");
    }
    require(highScoreListing(table).count(QStringLiteral("\r\n")) == 12, "the listing has twelve lines");
    require(leftCharacters(nameFromAnswer(value), 10) == nameFromAnswer(value), "a name has at most 10 characters");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const size_t pick = data[0] % 9;
    const int32_t length = data[1] % 24;
    const size_t valueBytes = std::min<size_t>(data[2], size - 3) & ~size_t(1);
    QString value(qsizetype(valueBytes / 2), Qt::Uninitialized);
    std::memcpy(value.data(), data + 3, valueBytes);
    const QByteArray content(reinterpret_cast<const char *>(data + 3 + valueBytes), qsizetype(size - 3 - valueBytes));
    onTheBytes(content, pick, length, value);
    return 0;
}
