// libFuzzer target for the profile reader and writer and the high-score texts built on them, on
// the bytes and through a real file.
//
// Input: byte 0 picks section and key, byte 1 the read length, byte 2 the number n of value bytes,
// byte 3 the number m of operations (up to 16); the next n bytes are the value as UTF-16 (lone surrogates
// and all), the next m bytes the operations; the rest is the file.
//
// On the bytes it holds the writer to its promises: the value reads back as a fresh file would
// give it (in UTF-8 and UTF-16 files as given, or without the blanks at its ends), no other value
// changes, no line is removed or added beyond the key's own, and a second identical write changes
// nothing. Then the file is written to a temporary folder and the operations run on it one by one
// (reads, single-key writes, records, loads): the file always holds what the same steps give on
// the bytes, and no lock or temporary file is left beside it.
#include "HighScores.h"
#include "Profile.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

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
    QString v = CutNull(value);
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
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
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

    // The high-score texts over whatever was read.
    HighScoreTable table;
    for (size_t i = 0; i < 3; ++i) {
        table.HiScore[i] = scoreFromText(before[i * 3]);
        table.HiName[i] = nameFromAnswer(before[i * 3 + 1]);
        table.HiDate[i] = before[i * 3 + 2];
        require(scoreFromText(signedNumber(table.HiScore[i])) == table.HiScore[i], "a stored score reads back");
    }
    require(HighScoreListing(table).count(QStringLiteral("\r\n")) == 12, "the listing has twelve lines");
    require(leftCharacters(nameFromAnswer(value), 10) == nameFromAnswer(value), "a name has at most 10 characters");
}

// Files on a memory file system where there is one: every write syncs.
const QTemporaryDir &folder()
{
    static const QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                       ? QStringLiteral("/dev/shm/hakoron-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/hakoron-fuzz-XXXXXX"));
    return dir;
}

HighScoreTable tableOf(QByteArrayView content)
{
    HighScoreTable t;
    for (size_t i = 0; i < 3; ++i) {
        t.HiScore[i] = scoreFromText(readProfileValue(content, Sections[i], Keys[0], 10));
        t.HiName[i] = readProfileValue(content, Sections[i], Keys[1], 10);
        t.HiDate[i] = readProfileValue(content, Sections[i], Keys[2], 10);
    }
    return t;
}

bool sameTable(const HighScoreTable &a, const HighScoreTable &b)
{
    return a.HiScore == b.HiScore && a.HiName == b.HiName && a.HiDate == b.HiDate;
}

// Each operation byte: the low two bits say which, the rest its section, key, level or score.
void throughAFile(const QByteArray &content, int32_t length, const QString &value, QByteArrayView ops)
{
    require(folder().isValid(), "a temporary folder");
    const QString path = folder().filePath(QStringLiteral("hakoron.ini"));
    QFile::remove(path);
    std::optional<QByteArray> model; // none: no file
    if (!content.isEmpty()) {
        QFile f(path);
        require(f.open(QIODevice::WriteOnly) && f.write(content) == content.size(), "the file is written");
        model = content;
    }
    HighScoreTable table;
    LoadHighScores(table, path);
    const auto store = [&](const QByteArray &updated) {
        if (updated != model.value_or(QByteArray()))
            model = updated;
    };
    for (const char op : ops) {
        const uint8_t arg = uint8_t(op) >> 2;
        const QString &section = Sections[arg % 9 / 3];
        const QString &key = Keys[arg % 3];
        const QByteArray now = model.value_or(QByteArray());
        switch (uint8_t(op) & 3) {
        case 0:
            require(GetIni(section, key, length, path)
                        == (model ? readProfileValue(now, section, key, length) : QString()),
                    "a read of the file is a read of its bytes");
            break;
        case 1:
            PutIni(section, key, value, path);
            store(writeProfileValue(now, section, key, value));
            break;
        case 2: {
            const size_t l = arg % 3;
            const int32_t score = int32_t(arg / 3) * 100 - 300;
            const QDate day = QDate(2005, 6, 15).addDays(arg);
            const int32_t inFile = scoreFromText(readProfileValue(now, Sections[l], Keys[0], 10));
            const int32_t best = std::max(table.HiScore[l], inFile);
            const auto answer = [&](const QString &, const QString &, const QString &) { return value; };
            RecordHighScore(table, int16_t(l), score, path, answer, [day] { return day; });
            if (best <= score) {
                QByteArray out = writeProfileValue(now, Sections[l], Keys[0], signedNumber(score));
                out = writeProfileValue(out, Sections[l], Keys[1], nameFromAnswer(value));
                store(writeProfileValue(out, Sections[l], Keys[2], day.toString(Qt::ISODate)));
            }
            const HighScoreTable stored = tableOf(model.value_or(QByteArray()));
            for (size_t i = 0; i < 3; ++i)
                require(table.HiScore[i] >= stored.HiScore[i], "after a record no best listed is below the file's");
            break;
        }
        default:
            LoadHighScores(table, path);
            require(sameTable(table, tableOf(now)), "loading gives the file's records");
            break;
        }
        QFile f(path);
        require(model ? f.open(QIODevice::ReadOnly) && f.readAll() == *model : !f.exists(),
                "the file holds what the bytes give");
        const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
        const QStringList left = QDir(folder().path()).entryList(all);
        require(left.size() == (model ? 1 : 0), "no lock or temporary file is left");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const size_t pick = data[0] % 9;
    const int32_t length = data[1] % 24;
    const size_t valueBytes = std::min<size_t>(data[2], size - 4) & ~size_t(1);
    const size_t opBytes = std::min<size_t>(data[3] % 17, size - 4 - valueBytes);
    QString value(qsizetype(valueBytes / 2), Qt::Uninitialized);
    std::memcpy(value.data(), data + 4, valueBytes);
    const QByteArrayView ops(reinterpret_cast<const char *>(data + 4 + valueBytes), qsizetype(opBytes));
    const QByteArray content(reinterpret_cast<const char *>(data + 4 + valueBytes + opBytes),
                             qsizetype(size - 4 - valueBytes - opBytes));
    onTheBytes(content, pick, length, value);
    if (!ops.isEmpty())
        throughAFile(content, length, value, ops);
    return 0;
}
