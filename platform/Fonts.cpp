// SPDX-License-Identifier: MIT
#include "Fonts.h"

#include <QFontDatabase>

#include <array>
#include <cmath>

// Builds a QFont from a FontSpec: japaneseFont takes the families from faceFamilies, which narrows
// its candidates through installedFamilies on first use, and the size from pixelsForPoints, where
// 9 points give 12 pixels and 10 give 13 (13.33 rounded).
int pixelsForPoints(double points) { return int(std::lround(points * 96.0 / 72.0)); }

QStringList installedFamilies(const QStringList &wanted, const QStringList &installed)
{
    QStringList found;
    for (const QString &family : wanted)
        if (installed.contains(family, Qt::CaseInsensitive))
            found << family;
    return found.isEmpty() ? wanted : found;
}

const QStringList &faceFamilies(Face face)
{
    // Built on the first call, so the QGuiApplication must exist by then; fonts installed later go
    // unseen.
    static const std::array<QStringList, 2> lists = [] {
        const QStringList installed = QFontDatabase::families();
        return std::array{installedFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                                             QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")},
                                            installed),
                          installedFamilies({QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho"),
                                             QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP")},
                                            installed)};
    }();
    // The index follows the order of the array above: Gothic first, Mincho second.
    return lists[face == Face::Gothic ? 0 : 1];
}

QFont japaneseFont(const FontSpec &want)
{
    QFont font;
    font.setFamilies(faceFamilies(want.face));
    // Qt takes only sizes above zero, so points must be at least 0.375.
    font.setPixelSize(pixelsForPoints(want.points));
    font.setBold(want.bold);
    font.setItalic(want.italic);
    font.setUnderline(want.underline);
    return font;
}
