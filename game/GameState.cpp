// SPDX-License-Identifier: MIT
#include "GameState.h"

#include <QImageReader>

QImage readPng(const QString &path)
{
    // Named and not guessed: guessing loads every image plugin to ask it first.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

namespace {
QImage loadSheet(const QString &path)
{
    const QImage img = readPng(path);
    return img.isNull() ? QImage(175, 25, QImage::Format_RGB32) : img.convertToFormat(QImage::Format_RGB32);
}
} // namespace

ScreenState::ScreenState()
    : picAMD(BoardInnerWidth, BoardInnerHeight, QImage::Format_RGB32)
    , picDices(loadSheet(QStringLiteral(":/assets/dices.png")))
    , picDice_Kage(loadSheet(QStringLiteral(":/assets/dice_kage.png")))
{
    picAMD.fill(Qt::white);
    // Sprite 0 is permanent and the template of every other die.
    Sprite &first = kDise[0];
    first.Loaded = true;
    first.Left = 32;
    first.Top = 32;
    first.Picture = QImage(DieSize, DieSize, QImage::Format_RGB32);
    first.Picture.fill(Qt::white);
    const int tops[3] = {352, 368, 384};
    for (int n = 0; n < 3; ++n)
        lblScr[n].Top = tops[n];
    lbldeld.fill(QStringLiteral("0"));
}
