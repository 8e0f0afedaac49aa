// SPDX-License-Identifier: MIT
#include "QtTexts.h"

#include <cstring>

namespace {

struct Text {
    const char *context;
    const char *source;
    const char16_t *japanese;
};

// QPlatformTheme names the standard buttons everywhere but on GNOME, whose theme
// names OK and Cancel itself; OK stays OK in Japanese.
constexpr Text Texts[] = {
    {"QPlatformTheme", "&Yes", u"はい(&Y)"},      {"QPlatformTheme", "&No", u"いいえ(&N)"},
    {"QPlatformTheme", "Cancel", u"キャンセル"},  {"QGnomeTheme", "&Cancel", u"キャンセル(&C)"},
    {"QLineEdit", "&Undo", u"元に戻す(&U)"},      {"QLineEdit", "&Redo", u"やり直す(&R)"},
    {"QLineEdit", "Cu&t", u"切り取り(&T)"},       {"QLineEdit", "&Copy", u"コピー(&C)"},
    {"QLineEdit", "&Paste", u"貼り付け(&P)"},     {"QLineEdit", "Delete", u"削除"},
    {"QLineEdit", "Select All", u"すべてを選択"},
};

} // namespace

QString QtTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return {};
    for (const Text &t : Texts)
        if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, sourceText) == 0)
            return QString::fromUtf16(t.japanese);
    return {};
}
