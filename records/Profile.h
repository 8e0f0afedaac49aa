// SPDX-License-Identifier: MIT
// The profile file: sections in brackets, key=value lines, CR LF, code page 932.
// Our own reader and writer, reading as the Windows profile functions read; the bytes of every
// line a write does not touch stay as they were.
#pragma once

#include "ProfileStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace basKBN_API {

// At most length characters of key in section of file; "" when any of them is missing.
QString GetIni(const QString &section, const QString &key, int32_t length, const QString &file);
// Stores value under key in section of file, creating what is missing. Failures are silent.
void PutIni(const QString &section, const QString &key, const QString &value, const QString &file);
// The text before its first NUL, or the text itself.
QStringView CutNull(QStringView text);
// The first count characters of text; a character beyond 16 bits counts one and is never split.
QString leftCharacters(const QString &text, qsizetype count);

// The working parts, on the file's bytes, so that tests and the fuzzer need no files.
// A file that begins with a UTF-8 byte-order mark is taken as UTF-8 throughout, one that begins
// with the UTF-16 little-endian mark as UTF-16.
// Section and key are the game's own words: no "=", "]", and no ";" or "[" in front.
// Names match without regard to letter case, full-width letters too; blanks (tab to CR, 0x1A
// and space) around names and values are dropped, and so is one pair of the same quotes (" or ')
// around the whole value.
QString readProfileValue(QByteArrayView content, QStringView section, QStringView key, int32_t length);
// Several values at once, each as readProfileValue gives it; the file's code is worked out once.
struct ValueName {
    QStringView section;
    QStringView key;
};
QList<QString> readProfileValues(QByteArrayView content, const QList<ValueName> &names, int32_t length);
// content with the value stored; equal to content when nothing would change. A value that would
// lose quotes of its own on reading is stored inside one more pair.
QByteArray writeProfileValue(QByteArrayView content, QStringView section, QStringView key, QStringView value);
// Several keys of one section, in order: the bytes that one write after another gives.
struct KeyValue {
    QStringView key;
    QStringView value;
};
QByteArray writeProfileValues(QByteArrayView content, QStringView section, const QList<KeyValue> &values);
// How a text is stored in code page 932: CR and LF as blanks, the JIS forms as their twins,
// control codes on their own bytes, anything else the code page cannot hold as "?".
QByteArray toCodePage(QStringView text);
QString fromCodePage(QByteArrayView bytes);

} // namespace basKBN_API
