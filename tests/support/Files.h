// SPDX-License-Identifier: MIT
// Files the tests make and read, with Qt alone, so that a fixture never leans
// on the code under test.
#pragma once

#include <QFile>
#include <QStringEncoder>
#include <QtTest>

// Code page 932 with the control codes on their own bytes, as Windows has
// them (ICU's converter exchanges three of them).
inline QByteArray cp932(const QString &text)
{
    QStringEncoder e("windows-31j");
    QByteArray b;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool control = i < text.size() && (text[i].unicode() < 0x20 || text[i].unicode() == 0x7F);
        if (!control && i < text.size())
            continue;
        b += e.encode(QStringView(text).sliced(from, i - from));
        if (control)
            b += char(text[i].unicode());
        from = i + 1;
    }
    Q_ASSERT(!e.hasError());
    return b;
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}
