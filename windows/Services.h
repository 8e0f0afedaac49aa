// SPDX-License-Identifier: MIT
// The outside world as the windows reach it; tests hand in stand-ins.
#pragma once

#include "GameHost.h"
#include "HighScores.h"
#include "Sound.h"
#include "UrlOpener.h"

struct Services {
    RandomSource &random;
    const Clock &clock;
    SoundOutput &sound;
    UrlOpener &opener;
    Records &records;
};
