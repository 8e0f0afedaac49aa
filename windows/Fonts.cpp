/*
 * Builds a QFont from a requested face, point size and style, offering Qt an ordered list of
 * families to fall back through.
 */
#include "Fonts.h"

#include <QStringList>

#include <cmath>

// 9 points make exactly 12 pixels; 10 points make 13.33, rounded to 13.
int PixelsForPoints(double points) { return int(std::lround(points * 96.0 / 72.0)); }

QFont JapaneseFont(const FontSpec &want)
{
    static const QStringList gothic{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                                    QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
    static const QStringList mincho{QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho"),
                                    QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP")};
    QFont font;
    font.setFamilies(want.face == Face::Gothic ? gothic : mincho);
    font.setPixelSize(PixelsForPoints(want.points));
    font.setBold(want.bold);
    font.setItalic(want.italic);
    font.setUnderline(want.underline);
    return font;
}
