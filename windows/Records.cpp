/*
 * Shows no boxes: the offered name is returned as is.
 */
#include "Records.h"

void ShowHighScoreList(QWidget *, const HighScoreTable &) {}

QString AskNameBox(QWidget *, const QString &, const QString &, const QString &offered) { return offered; }
