// libFuzzer target for the profile reader and writer and the high-score texts built on them.
//
// Input: byte 0 picks section and key, byte 1 the read length, byte 2 the number n of value bytes;
// the next n bytes are the value as UTF-16 (lone surrogates and all); the rest is the file.
//
// Besides not crashing, it holds the writer to its promises: the value reads back as a fresh file
// would give it, no other value changes, no line is removed or added beyond the key's own, and a
// second identical write changes nothing.
#include "HighScores.h"
#include "Profile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

qsizetype lineEnds(QByteArrayView b)
{
    return b.count('\r') + b.count('\n');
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
    const QByteArray fresh = content.startsWith("\xEF\xBB\xBF") ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    const QString expected = readProfileValue(writeProfileValue(fresh, section, key, value), section, key, Whole);
    require(!expected.contains(QLatin1Char('\r')) && !expected.contains(QLatin1Char('\n')), "a value holds no break");
    require(!expected.contains(QChar(0)), "a value holds no NUL");
    for (size_t i = 0; i < 9; ++i) {
        const QString now = readProfileValue(after, Sections[i / 3], Keys[i % 3], Whole);
        require(now == (i == pick ? expected : before[i]), i == pick ? "the value reads back" : "other values stay");
    }

    // What changed lies within one line, and at most a header and a key line (with a break) came in.
    qsizetype head = 0;
    const qsizetype shorter = std::min(content.size(), after.size());
    while (head < shorter && content[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && content[content.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const QByteArrayView removed = QByteArrayView(content).sliced(head, content.size() - head - tail);
    require(lineEnds(removed) == 0, "no line is removed");
    const qsizetype added = lineEnds(after) - lineEnds(content);
    require(added >= 0 && added <= 6, "no more than the key's own lines come in");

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
    return 0;
}
