// SPDX-License-Identifier: MIT
// Qt's own texts that the game's windows show, in Japanese: the standard
// buttons of the message boxes and the name box, and the name box's context
// menu. The game carries these few itself rather than Qt's whole catalogue of
// translations (qt6-translations-l10n, 13.7 MB for one 130 kB file).
#pragma once

#include <QTranslator>

class QtTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
