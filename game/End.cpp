// SPDX-License-Identifier: MIT
#include "End.h"

namespace basAmida {

void EndGame(GameState &s, GameHost &host, GameEnd end)
{
    // Stopped before the modal result window opens, so the timer does not keep ticking the game
    // behind it.
    host.setTimerEnabled(false);
    s.Game.GameCleared = end == GameEnd::Cleared ? True : False;
    const bool cleared = s.Game.GameCleared;
    host.showResult(cleared ? QStringLiteral("ゲームクリア！") : QStringLiteral("ゲームオーバー"), cleared);
}

} // namespace basAmida
