// The high-score boxes: the list, and the name box of a new best.
#pragma once

#include "HighScores.h"

class QWidget;

void ShowHighScoreList(QWidget *parent, const HighScoreTable &table);
// The modal name box; the field's text, or "" for Cancel.
QString AskNameBox(QWidget *parent, const QString &prompt, const QString &title, const QString &offered);
