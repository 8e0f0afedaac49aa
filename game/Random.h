// SPDX-License-Identifier: MIT
// The real random source and clock of the program.
#pragma once

#include "GameHost.h"

// A reseed mixes the clock into the running state instead of restarting
// from it, so two reseeds within one clock reading never replay a sequence.
class MixingRandom final : public RandomSource {
public:
    void reseed(quint64 clock) override;
    double next() override;

private:
    quint64 state_ = 0x853c49e6748fea9bULL;
    quint64 reseeds_ = 0;
};

class SystemClock final : public Clock {
public:
    quint64 ticks() const override;
    QDate today() const override;
};
