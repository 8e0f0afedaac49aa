// The high-score boxes: the list, and the name box of a new best.
#pragma once

#include "HighScores.h"

class QWidget;

void ShowHighScoreList(QWidget *parent, const HighScoreTable &table);
