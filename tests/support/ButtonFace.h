// SPDX-License-Identifier: MIT
// Checks that a coloured button shows one flat face: every pixel inside the
// style's edge and around the caption is exactly the colour.
#pragma once

#include "Widgets.h"

#include <QImage>
#include <QPushButton>
#include <QString>
#include <QStyle>

// Empty when the face is flat in colour; otherwise the first pixel that is not.
inline QString FaceMismatch(QPushButton *button, const QColor &colour)
{
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect face = shot.rect().adjusted(FaceInset, FaceInset, -FaceInset, -FaceInset);
    // The caption, with room for antialiasing around its glyphs.
    const QFontMetrics fm(button->font());
    const QRect caption = QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter,
                                              fm.size(Qt::TextShowMnemonic, button->text()), shot.rect())
                              .adjusted(-3, -3, 3, 3);
    int checked = 0;
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x) {
            if (caption.contains(x, y))
                continue;
            ++checked;
            if (shot.pixel(x, y) != colour.rgb())
                return QStringLiteral("(%1, %2) is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(shot.pixel(x, y)).name(), colour.name());
        }
    if (checked < face.width() * face.height() / 3)
        return QStringLiteral("only %1 face pixels lie outside the caption").arg(checked);
    return {};
}
