#include "Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace basKBN_API {

namespace {

constexpr char CodePageName[] = "windows-31j";
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView LineEnd("\r\n");

enum class Code { Cp932, Utf8 };

Code codeOf(QByteArrayView content) { return content.startsWith(Utf8Bom) ? Code::Utf8 : Code::Cp932; }

bool isLeadByte(uchar c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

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

// What a text becomes before encoding: a line break would start a new line in the file.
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
            out += code == Code::Cp932 ? QChar(cp932Twin(c.unicode())) : c;
        }
    }
    return out;
}

QByteArray encode(QStringView text, Code code)
{
    const QString t = mended(text, code);
    if (code == Code::Utf8)
        return t.toUtf8();
    QStringEncoder encoder(CodePageName, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(t);
    if (!encoder.hasError())
        return bytes;
    // A character the code page lacks comes out as the pair FC FC, which is no character of it.
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        if (!isLeadByte(c) || i + 1 == bytes.size()) {
            out += char(c);
        } else if (c == 0xFC && uchar(bytes[i + 1]) == 0xFC) {
            out += '?';
            ++i;
        } else {
            out += bytes.sliced(i, 2);
            ++i;
        }
    }
    return out;
}

QString decode(QByteArrayView bytes, Code code)
{
    if (code == Code::Utf8)
        return QString::fromUtf8(bytes);
    // Stateless: a lead byte cut off at the end is dropped, not kept waiting for more input.
    QStringDecoder decoder(CodePageName, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimmed(QByteArrayView b)
{
    qsizetype from = 0;
    qsizetype to = b.size();
    while (from < to && isBlank(b[from]))
        ++from;
    while (to > from && isBlank(b[to - 1]))
        --to;
    return b.sliced(from, to - from);
}

bool isTrailByte(uchar c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// The first "]" that is not the second byte of a Japanese character, or the end.
qsizetype closingBracket(QByteArrayView b, Code code)
{
    for (qsizetype i = 0; i < b.size(); ++i) {
        const uchar c = uchar(b[i]);
        if (c == ']')
            return i;
        if (code == Code::Cp932 && isLeadByte(c) && i + 1 < b.size() && isTrailByte(uchar(b[i + 1])))
            ++i;
    }
    return b.size();
}

struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;  // before the line end
    qsizetype next = 0; // after it
};

// CR LF, LF and a lone CR all end a line; the last line may have no end.
bool nextLine(QByteArrayView c, qsizetype &pos, Line &line)
{
    if (pos >= c.size())
        return false;
    const char *d = c.data();
    const qsizetype n = c.size();
    qsizetype i = pos;
    while (i < n && d[i] != '\r' && d[i] != '\n')
        ++i;
    line.begin = pos;
    line.end = i;
    if (i < n)
        i += (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n') ? 2 : 1;
    line.next = pos = i;
    return true;
}

enum class Kind { Other, Header, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QByteArrayView name;
    qsizetype valueAt = 0; // offset in the line, for a key
};

Parsed parse(QByteArrayView line, Code code)
{
    Parsed p;
    const QByteArrayView t = trimmed(line);
    if (t.isEmpty() || t[0] == ';')
        return p;
    if (t[0] == '[') {
        const QByteArrayView inner = t.sliced(1);
        p.kind = Kind::Header;
        p.name = trimmed(inner.first(closingBracket(inner, code)));
        return p;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return p;
    p.kind = Kind::Key;
    p.name = trimmed(line.first(eq));
    p.valueAt = eq + 1;
    return p;
}

struct Place {
    bool sectionFound = false;
    bool keyFound = false;
    qsizetype valueBegin = 0;
    qsizetype valueEnd = 0;
    qsizetype insertAt = 0;       // where a missing key or section goes
    bool insertNeedsBreak = false; // the line before insertAt has no line end
};

// Only the first section of a name counts, and in it the first line of the key.
Place locate(QByteArrayView c, QByteArrayView section, QByteArrayView key, Code code)
{
    Place p;
    const qsizetype start = code == Code::Utf8 ? Utf8Bom.size() : 0;
    qsizetype pos = start;
    Line line;
    bool inSection = false;
    while (nextLine(c, pos, line)) {
        const Parsed x = parse(c.sliced(line.begin, line.end - line.begin), code);
        if (x.kind == Kind::Header) {
            if (inSection)
                break;
            if (x.name == section) {
                inSection = p.sectionFound = true;
                p.insertAt = line.next;
                p.insertNeedsBreak = line.next == line.end;
            }
        } else if (inSection && x.kind == Kind::Key) {
            p.insertAt = line.next;
            p.insertNeedsBreak = line.next == line.end;
            if (x.name == key) {
                p.keyFound = true;
                p.valueBegin = line.begin + x.valueAt;
                p.valueEnd = line.end;
                break;
            }
        }
    }
    if (!p.sectionFound) {
        p.insertAt = c.size();
        p.insertNeedsBreak = c.size() > start && c.back() != '\r' && c.back() != '\n';
    }
    return p;
}

QStringView beforeNull(QStringView text)
{
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.first(at);
}

bool readWhole(const QString &file, QByteArray &content)
{
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > MaxProfileSize)
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    content = f.readAll(); // a regular file of a size checked above
    return content.size() <= MaxProfileSize && f.error() == QFileDevice::NoError;
}

} // namespace

QString CutNull(const QString &text) { return beforeNull(text).toString(); }

QString leftCharacters(const QString &text, qsizetype count)
{
    qsizetype i = 0;
    for (qsizetype n = 0; i < text.size() && n < count; ++n)
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    return text.first(i);
}

QByteArray toCodePage(QStringView text) { return encode(text, Code::Cp932); }

QString fromCodePage(QByteArrayView bytes) { return decode(bytes, Code::Cp932); }

QString readProfileValue(QByteArrayView content, QStringView section, QStringView key, int32_t length)
{
    if (length <= 0)
        return {};
    const Code code = codeOf(content);
    const QByteArray s = encode(section, code);
    const QByteArray k = encode(key, code);
    if (s.isEmpty() || k.isEmpty())
        return {};
    const Place p = locate(content, s, k, code);
    if (!p.keyFound)
        return {};
    QByteArrayView value = content.sliced(p.valueBegin, p.valueEnd - p.valueBegin);
    // No character takes more than four bytes: decode enough for length of them and one more.
    const qint64 room = 4 * qint64(length) + 4;
    if (value.size() > room)
        value = value.first(room);
    return leftCharacters(CutNull(decode(value, code)), length);
}

QByteArray writeProfileValue(QByteArrayView content, QStringView section, QStringView key, QStringView value)
{
    const Code code = codeOf(content);
    const QByteArray s = encode(section, code);
    const QByteArray k = encode(key, code);
    if (s.isEmpty() || k.isEmpty())
        return content.toByteArray();
    const QByteArray v = encode(beforeNull(value), code);
    const Place p = locate(content, s, k, code);
    QByteArray out;
    out.reserve(content.size() + s.size() + k.size() + v.size() + 10);
    if (p.keyFound) {
        out += content.first(p.valueBegin);
        out += v;
        out += content.sliced(p.valueEnd);
        return out;
    }
    out += content.first(p.insertAt);
    if (p.insertNeedsBreak)
        out += LineEnd;
    if (!p.sectionFound) {
        out += '[' + s + ']';
        out += LineEnd;
    }
    out += k + '=' + v;
    out += LineEnd;
    out += content.sliced(p.insertAt);
    return out;
}

QString GetIni(const QString &section, const QString &key, int32_t length, const QString &file)
{
    QByteArray content;
    if (length <= 0 || !readWhole(file, content))
        return {};
    return readProfileValue(content, section, key, length);
}

void PutIni(const QString &section, const QString &key, const QString &value, const QString &file)
{
    const QFileInfo info(file);
    QByteArray old;
    // A file we cannot read whole is left alone rather than replaced by a stub.
    if (info.exists() && !readWhole(file, old))
        return;
    const QByteArray updated = writeProfileValue(old, section, key, value);
    if (updated == old)
        return;
    if (!info.exists())
        QDir().mkpath(info.absolutePath());
    // The old file is replaced only once the new one is complete on disk.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    // A short write (a full disk, a size limit) raises no error in QSaveFile: commit would keep half a file.
    if (out.write(updated) != updated.size() || !out.flush()) {
        out.cancelWriting();
        return;
    }
    out.commit();
}

} // namespace basKBN_API
