// SPDX-License-Identifier: MIT
#include "Fonts.h"

#include <QFontDatabase>

#include <array>
#include <cmath>

int PixelsForPoints(double points) { return int(std::lround(points * 96.0 / 72.0)); }

QStringList InstalledFamilies(const QStringList &wanted, const QStringList &installed)
{
    QStringList found;
    for (const QString &family : wanted)
        if (installed.contains(family, Qt::CaseInsensitive))
            found << family;
    return found.isEmpty() ? wanted : found;
}

const QStringList &FaceFamilies(Face face)
{
    static const std::array<QStringList, 2> lists = [] {
        const QStringList installed = QFontDatabase::families();
        return std::array{
            InstalledFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                               QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")},
                              installed),
            InstalledFamilies({QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho"), QStringLiteral("IPAPMincho"),
                               QStringLiteral("Noto Serif CJK JP")},
                              installed)};
    }();
    return lists[face == Face::Gothic ? 0 : 1];
}

QFont JapaneseFont(const FontSpec &want)
{
    QFont font;
    font.setFamilies(FaceFamilies(want.face));
    font.setPixelSize(PixelsForPoints(want.points));
    font.setBold(want.bold);
    font.setItalic(want.italic);
    font.setUnderline(want.underline);
    return font;
}
