// SPDX-License-Identifier: MIT
// Stand-ins for the outside world of the windows: scripted dice, a fixed
// clock, sounds written down instead of played, an opener that opens nothing.
#pragma once

#include "Recorder.h"
#include "Services.h"

#include <QList>

#include <stdexcept>

class SoundLog final : public SoundOutput {
public:
    QList<int> played;
    void play(int n) override { played << n; }
};

// Gives the outcome a test asks for, or breaks down, and writes down every address it was handed.
class FakeOpener final : public UrlOpener {
public:
    Opening result = Opening::Opened;
    bool throws = false;
    QStringList opened;
    void open(const QString &url, QObject *context, Verdict verdict) override
    {
        opened << url;
        if (throws)
            throw std::runtime_error("the opener broke");
        deliver(context, std::move(verdict), result);
    }
};

struct FakeServices {
    ScriptedRandom random;
    FixedClock clock;
    SoundLog sound;
    FakeOpener opener;
    Records records; // nowhere to keep them unless a test gives files
    Services services() { return Services{random, clock, sound, opener, records}; }
};
