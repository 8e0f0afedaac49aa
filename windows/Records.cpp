#include "Records.h"

void ShowHighScoreList(QWidget *, const HighScoreTable &) {}
