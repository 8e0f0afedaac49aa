#include "HighScores.h"

// Placeholder until the profile file is read and written.
void LoadHighScores(HighScoreTable &, const QString &) {}

void RecordHighScore(HighScoreTable &, int16_t, int32_t, const QString &, const AskName &, const Today &) {}

QString HighScoreListing(const HighScoreTable &) { return {}; }
