// SPDX-License-Identifier: MIT
#include "Profile.h"

#include "ProfileStore.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace basKBN_API {

namespace {

constexpr char CodePageName[] = "windows-31j";
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView Utf16Bom("\xFF\xFE");
constexpr QByteArrayView Utf16BigEndianBom("\xFE\xFF");

enum class Code { Cp932, Utf8, Utf16 };

Code codeOf(QByteArrayView content)
{
    if (content.startsWith(Utf16Bom) || content.startsWith(Utf16BigEndianBom))
        return Code::Utf16;
    return content.startsWith(Utf8Bom) ? Code::Utf8 : Code::Cp932;
}

// The parser works on code units: bytes for code page 932 and UTF-8, 16-bit units for UTF-16.
template <typename U>
using Units = std::basic_string_view<U>;
template <typename U>
using UnitString = std::basic_string<U>;

bool isLeadByte(uchar c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isTrailByte(uchar c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Linux input methods type these in their JIS form; code page 932 holds the look-alike.
char16_t cp932Twin(char16_t c)
{
    switch (c) {
    case 0x301C: return 0xFF5E; // wave dash
    case 0x2016: return 0x2225; // double vertical line
    case 0x2212: return 0xFF0D; // minus sign
    case 0x2014: return 0x2015; // em dash: the JIS reading of 0x815C
    case 0x00A2: return 0xFFE0; // cent
    case 0x00A3: return 0xFFE1; // pound
    case 0x00AC: return 0xFFE2; // not sign
    default: return c;
    }
}

// ICU's windows-31j exchanges three control codes (0x1A, 0x1C, 0x7F), where Windows keeps every
// control code on its own byte. Exchanging them once more on the way in undoes it both ways;
// none of the three is ever part of a two-byte character.
char16_t icuControl(char16_t c)
{
    switch (c) {
    case 0x1A: return 0x1C;
    case 0x1C: return 0x7F;
    case 0x7F: return 0x1A;
    default: return c;
    }
}

char icuControlByte(char c)
{
    switch (c) {
    case 0x1A: return 0x7F;
    case 0x1C: return 0x1A;
    case 0x7F: return 0x1C;
    default: return c;
    }
}

// What a text becomes before encoding: a line break would start a new line in the file; in code
// page 932 the JIS forms become their twins, and the control codes ICU exchanges are set up for it.
QString mended(QStringView text, Code code)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
            out += QLatin1Char('?'); // half a pair is no character at all
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QLatin1Char(' ');
        } else {
            out += code == Code::Cp932 ? QChar(icuControl(cp932Twin(c.unicode()))) : c;
        }
    }
    return out;
}

// How one file is read and written: its code, and for code page 932 ICU's converters, opened
// once for all the work on the file and only when a character needs them.
class Coding {
public:
    explicit Coding(Code c)
        : code(c)
    {
    }
    const Code code;
    QStringEncoder &encoder()
    {
        if (!encoder_)
            encoder_.emplace(CodePageName, QStringEncoder::Flag::Stateless);
        encoder_->resetState();
        return *encoder_;
    }
    QStringDecoder &decoder()
    {
        if (!decoder_)
            decoder_.emplace(CodePageName, QStringDecoder::Flag::Stateless);
        decoder_->resetState();
        return *decoder_;
    }

private:
    std::optional<QStringEncoder> encoder_;
    std::optional<QStringDecoder> decoder_;
};

// text as mended for code page 932.
QByteArray encodeCp932(const QString &text, Coding &coding)
{
    QStringEncoder &encoder = coding.encoder();
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    // Something has no form here. ICU writes FC FC (no character of the code page) for most such
    // characters but drops the default-ignorable ones (zero-width space, soft hyphen, variation
    // selectors) without a trace, so each character is tried on its own and a failure becomes "?".
    // The error flag cannot tell which: it stays set for good once raised.
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray one = encoder.encode(QStringView(text).sliced(i, n));
        out += one.isEmpty() || one == "\xFC\xFC" ? QByteArray("?") : one;
        i += n;
    }
    return out;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

QString decodeCp932(QByteArrayView bytes, Coding &coding)
{
    // Each ASCII byte is its own character in this code page, as Windows has it.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QByteArray exchanged = bytes.toByteArray();
    for (char &c : exchanged)
        c = icuControlByte(c);
    // Stateless: a lead byte cut off at the end is dropped, not kept waiting for more input.
    return coding.decoder().decode(exchanged);
}

std::string encode8(QStringView text, Coding &coding)
{
    // ASCII is the same in both codes, but for the control codes ICU exchanges.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QString t = mended(text, ascii ? Code::Utf8 : coding.code);
    const QByteArray b = coding.code == Code::Utf8 || ascii ? t.toUtf8() : encodeCp932(t, coding);
    return b.toStdString();
}

std::u16string encode16(QStringView text)
{
    const QString t = mended(text, Code::Utf16);
    return t.toStdU16String();
}

QString decodeUnits(Units<char> units, Coding &coding)
{
    const QByteArrayView b(units.data(), qsizetype(units.size()));
    if (coding.code != Code::Utf8)
        return decodeCp932(b, coding);
    // A U+FEFF that a value begins with is the value's own: the file's mark lies before it.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return utf8.decode(b);
}

QString decodeUnits(Units<char16_t> units, Coding &)
{
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
}

template <typename U>
uint32_t unit(U c)
{
    return uint32_t(std::make_unsigned_t<U>(c));
}

// What the Windows profile functions trim around names and values: tab to carriage return,
// the end-of-file mark and the space.
template <typename U>
bool isBlank(U c)
{
    const uint32_t u = unit(c);
    return u == ' ' || (u >= 0x09 && u <= 0x0D) || u == 0x1A;
}

template <typename U>
Units<U> trimmed(Units<U> b)
{
    while (!b.empty() && isBlank(b.front()))
        b.remove_prefix(1);
    while (!b.empty() && isBlank(b.back()))
        b.remove_suffix(1);
    return b;
}

template <typename U>
bool isQuote(U c)
{
    return c == U('"') || c == U('\'');
}

// One pair of the same quotes around the whole value goes, as the Windows functions read it.
template <typename U>
Units<U> unquoted(Units<U> v)
{
    if (v.size() >= 2 && isQuote(v.front()) && v.front() == v.back())
        return v.substr(1, v.size() - 2);
    return v;
}

// A value that would lose its quotes on reading gets one more pair, so it reads back as given.
template <typename U>
UnitString<U> guarded(UnitString<U> v)
{
    const Units<U> t = trimmed(Units<U>(v));
    if (unquoted(t).size() == t.size())
        return v;
    return U('"') + v + U('"');
}

template <typename U>
U foldedAscii(U c)
{
    return c >= U('a') && c <= U('z') ? U(c - U('a') + U('A')) : c;
}

// Windows compares names in UTF-16, each unit raised to its upper case: full-width letters,
// Greek and Cyrillic match in either case as ASCII letters do, and so do the code page's two
// codes of one character (a row of NEC's and one of IBM's).
bool sameLetters(QStringView a, QStringView b)
{
    if (a.isEmpty() || a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && QChar::toUpper(a[i].unicode()) != QChar::toUpper(b[i].unicode()))
            return false;
    return true;
}

size_t utf8Length(uint32_t lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// The character the units make, or "" when they make none: bytes that are no character of the
// code decode to the same replacement marks, which must not make two names match.
template <typename U>
QString characterIn(Units<U> units, Coding &coding)
{
    const QString c = decodeUnits(units, coding);
    return c.contains(QChar(0xFFFD)) || c.contains(QChar(0x1A)) ? QString() : c;
}

// Characters are compared one by one; every letter has the same length in either case, in each
// of the codes. In code page 932 the second byte of a character can look like a letter, so the
// bytes of a character are taken together.
template <typename U>
bool sameName(Units<U> a, Units<U> b, Coding &coding)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const uint32_t c = unit(a[i]);
        if (c < 0x80 && unit(b[i]) < 0x80) {
            if (foldedAscii(a[i]) != foldedAscii(b[i]))
                return false;
            continue;
        }
        size_t n = 1;
        if (coding.code == Code::Cp932 && isLeadByte(uchar(c)))
            n = 2;
        else if (coding.code == Code::Utf8)
            n = utf8Length(c);
        n = std::min(n, a.size() - i);
        const Units<U> x = a.substr(i, n);
        const Units<U> y = b.substr(i, n);
        if (x != y && !sameLetters(characterIn(x, coding), characterIn(y, coding)))
            return false;
        i += n - 1;
    }
    return true;
}

// The first "]" that is not the second byte of a Japanese character, or the end.
template <typename U>
size_t closingBracket(Units<U> b, Code code)
{
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i] == U(']'))
            return i;
        if (code == Code::Cp932 && isLeadByte(uchar(b[i])) && i + 1 < b.size() && isTrailByte(uchar(b[i + 1])))
            ++i;
    }
    return b.size();
}

struct Line {
    size_t begin = 0;
    size_t end = 0;  // before the line end
    size_t next = 0; // after it
};

// CR LF, LF and a lone CR all end a line; the last line may have no end.
template <typename U>
bool nextLine(Units<U> c, size_t &pos, Line &line)
{
    if (pos >= c.size())
        return false;
    size_t i = pos;
    while (i < c.size() && c[i] != U('\r') && c[i] != U('\n'))
        ++i;
    line.begin = pos;
    line.end = i;
    if (i < c.size())
        i += (c[i] == U('\r') && i + 1 < c.size() && c[i + 1] == U('\n')) ? 2 : 1;
    line.next = pos = i;
    return true;
}

enum class Kind { Other, Header, Key };

template <typename U>
struct Parsed {
    Kind kind = Kind::Other;
    Units<U> name;
    size_t valueAt = 0; // offset in the line, for a key
};

template <typename U>
Parsed<U> parse(Units<U> line, Code code)
{
    Parsed<U> p;
    const Units<U> t = trimmed(line);
    if (t.empty() || t[0] == U(';'))
        return p;
    if (t[0] == U('[')) {
        const Units<U> inner = t.substr(1);
        p.kind = Kind::Header;
        p.name = trimmed(inner.substr(0, closingBracket(inner, code)));
        return p;
    }
    const size_t eq = line.find(U('='));
    if (eq == Units<U>::npos)
        return p;
    p.kind = Kind::Key;
    p.name = trimmed(line.substr(0, eq));
    p.valueAt = eq + 1;
    return p;
}

struct Place {
    bool sectionFound = false;
    bool keyFound = false;
    size_t valueBegin = 0;
    size_t valueEnd = 0;
    size_t insertAt = 0;           // where a missing key or section goes
    bool insertNeedsBreak = false; // the line before insertAt has no line end
};

// Only the first section of a name counts, and in it the first line of the key.
template <typename U>
Place locate(Units<U> c, Units<U> section, Units<U> key, Coding &coding)
{
    Place p;
    size_t pos = 0;
    Line line;
    bool inSection = false;
    while (nextLine(c, pos, line)) {
        const Parsed<U> x = parse(c.substr(line.begin, line.end - line.begin), coding.code);
        if (x.kind == Kind::Header) {
            if (inSection)
                break;
            if (sameName(x.name, section, coding)) {
                inSection = p.sectionFound = true;
                p.insertAt = line.next;
                p.insertNeedsBreak = line.next == line.end;
            }
        } else if (inSection && x.kind == Kind::Key) {
            p.insertAt = line.next;
            p.insertNeedsBreak = line.next == line.end;
            if (sameName(x.name, key, coding)) {
                p.keyFound = true;
                p.valueBegin = line.begin + x.valueAt;
                p.valueEnd = line.end;
                break;
            }
        }
    }
    if (!p.sectionFound) {
        p.insertAt = c.size();
        p.insertNeedsBreak = !c.empty() && c.back() != U('\r') && c.back() != U('\n');
    }
    return p;
}

template <typename U>
QString readIn(Units<U> body, Coding &coding, const UnitString<U> &section, const UnitString<U> &key, int32_t length)
{
    if (section.empty() || key.empty())
        return {};
    const Place p = locate<U>(body, section, key, coding);
    if (!p.keyFound)
        return {};
    Units<U> value = unquoted(trimmed(body.substr(p.valueBegin, p.valueEnd - p.valueBegin)));
    // No character takes more than four units: decode enough for length of them and one more.
    const uint64_t room = 4 * uint64_t(length) + 4;
    if (value.size() > room)
        value = value.substr(0, size_t(room));
    return leftCharacters(CutNull(decodeUnits(value, coding)).toString(), length);
}

template <typename U>
UnitString<U> writeIn(Units<U> body, Coding &coding, const UnitString<U> &section, const UnitString<U> &key,
                      const UnitString<U> &value)
{
    if (section.empty() || key.empty())
        return UnitString<U>(body);
    const UnitString<U> lineEnd{U('\r'), U('\n')};
    const UnitString<U> v = guarded(value);
    const Place p = locate<U>(body, section, key, coding);
    UnitString<U> out;
    out.reserve(body.size() + section.size() + key.size() + v.size() + 10);
    if (p.keyFound) {
        out += body.substr(0, p.valueBegin);
        out += v;
        out += body.substr(p.valueEnd);
        return out;
    }
    out += body.substr(0, p.insertAt);
    if (p.insertNeedsBreak)
        out += lineEnd;
    if (!p.sectionFound)
        out += U('[') + section + U(']') + lineEnd;
    out += key + U('=') + v + lineEnd;
    out += body.substr(p.insertAt);
    return out;
}

// A UTF-16 file past its mark: its units, and an odd last byte kept aside as it is.
struct Utf16Body {
    QByteArrayView mark;
    std::u16string units;
    QByteArrayView odd;
};

int lowByte(QByteArrayView mark) { return mark == Utf16BigEndianBom ? 1 : 0; }

Utf16Body utf16Body(QByteArrayView content)
{
    Utf16Body body;
    body.mark = content.first(Utf16Bom.size());
    const QByteArrayView b = content.sliced(Utf16Bom.size());
    const int low = lowByte(body.mark);
    body.units.resize(size_t(b.size() / 2));
    for (size_t i = 0; i < body.units.size(); ++i)
        body.units[i] = char16_t(uchar(b[2 * i + low]) | uchar(b[2 * i + 1 - low]) << 8);
    body.odd = b.sliced(b.size() - b.size() % 2);
    return body;
}

QByteArray utf16File(const Utf16Body &body, const std::u16string &units)
{
    QByteArray out(body.mark.size() + 2 * qsizetype(units.size()) + body.odd.size(), Qt::Uninitialized);
    char *d = out.data();
    std::memcpy(d, body.mark.data(), size_t(body.mark.size()));
    d += body.mark.size();
    const int low = lowByte(body.mark);
    for (const char16_t u : units) {
        d[low] = char(u & 0xFF);
        d[1 - low] = char(u >> 8);
        d += 2;
    }
    if (!body.odd.isEmpty())
        *d = body.odd.front();
    return out;
}

qsizetype markSize(Code code) { return code == Code::Utf8 ? Utf8Bom.size() : 0; }

Units<char> bytesBody(QByteArrayView content, Code code)
{
    const qsizetype start = markSize(code);
    return Units<char>(content.data() + start, size_t(content.size() - start));
}

// The names of a read of several values, each encoded once: the table asks nine values of three
// sections and three keys.
template <typename U>
class Encoded {
public:
    Encoded(qsizetype names, std::function<UnitString<U>(QStringView)> encode)
        : encode_(std::move(encode))
    {
        // Room for every name, so that the strings handed out stay where they are.
        names_.reserve(size_t(2 * names));
    }
    const UnitString<U> &operator()(QStringView name)
    {
        for (const auto &[text, units] : names_)
            if (text == name)
                return units;
        return names_.emplace_back(name, encode_(name)).second;
    }

private:
    std::function<UnitString<U>(QStringView)> encode_;
    std::vector<std::pair<QStringView, UnitString<U>>> names_;
};

} // namespace

QStringView CutNull(QStringView text)
{
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.first(at);
}

QString leftCharacters(const QString &text, qsizetype count)
{
    qsizetype i = 0;
    for (qsizetype n = 0; i < text.size() && n < count; ++n)
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    return i == text.size() ? text : text.first(i);
}

QByteArray toCodePage(QStringView text)
{
    Coding coding(Code::Cp932);
    return encodeCp932(mended(text, Code::Cp932), coding);
}

QString fromCodePage(QByteArrayView bytes)
{
    Coding coding(Code::Cp932);
    return decodeCp932(bytes, coding);
}

QString readProfileValue(QByteArrayView content, QStringView section, QStringView key, int32_t length)
{
    return readProfileValues(content, {{section, key}}, length).value(0);
}

QList<QString> readProfileValues(QByteArrayView content, const QList<ValueName> &names, int32_t length)
{
    QList<QString> values(names.size());
    // No file yet: nothing to find, and no code page converter to load for it.
    if (length <= 0 || content.isEmpty())
        return values;
    Coding coding(codeOf(content));
    if (coding.code == Code::Utf16) {
        const Utf16Body body = utf16Body(content);
        Encoded<char16_t> named(names.size(), [](QStringView name) { return encode16(name); });
        for (qsizetype i = 0; i < names.size(); ++i)
            values[i] = readIn<char16_t>(body.units, coding, named(names[i].section), named(names[i].key), length);
        return values;
    }
    const Units<char> body = bytesBody(content, coding.code);
    Encoded<char> named(names.size(), [&](QStringView name) { return encode8(name, coding); });
    for (qsizetype i = 0; i < names.size(); ++i)
        values[i] = readIn<char>(body, coding, named(names[i].section), named(names[i].key), length);
    return values;
}

QByteArray writeProfileValue(QByteArrayView content, QStringView section, QStringView key, QStringView value)
{
    return writeProfileValues(content, section, {{key, value}});
}

QByteArray writeProfileValues(QByteArrayView content, QStringView section, const QList<KeyValue> &values)
{
    Coding coding(codeOf(content));
    if (coding.code == Code::Utf16) {
        const Utf16Body body = utf16Body(content);
        const std::u16string s = encode16(section);
        std::u16string out = body.units;
        for (const KeyValue &kv : values)
            out = writeIn<char16_t>(out, coding, s, encode16(kv.key), encode16(CutNull(kv.value)));
        return utf16File(body, out);
    }
    const std::string s = encode8(section, coding);
    std::string out(bytesBody(content, coding.code));
    for (const KeyValue &kv : values)
        out = writeIn<char>(out, coding, s, encode8(kv.key, coding), encode8(CutNull(kv.value), coding));
    return content.first(markSize(coding.code)).toByteArray() + QByteArray(out.data(), qsizetype(out.size()));
}

QString GetIni(const QString &section, const QString &key, int32_t length, const QString &file)
{
    QByteArray content;
    if (length <= 0 || !readProfile(file, content))
        return {};
    return readProfileValue(content, section, key, length);
}

void PutIni(const QString &section, const QString &key, const QString &value, const QString &file)
{
    updateProfile(file, [&](const QByteArray &content) { return writeProfileValue(content, section, key, value); });
}

} // namespace basKBN_API
