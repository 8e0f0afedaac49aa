// SPDX-License-Identifier: MIT
#include "Random.h"

#include <QDateTime>

namespace {
// Each step can be undone, so different inputs never give the same output.
quint64 mix(quint64 z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
constexpr quint64 Golden = 0x9e3779b97f4a7c15ULL;
} // namespace

void MixingRandom::reseed(quint64 clock)
{
    // Counted before use, so equal clock readings still feed different values to mix.
    ++reseeds_;
    state_ = mix(state_ ^ mix(clock + reseeds_ * Golden));
}

double MixingRandom::next()
{
    // The odd step takes state_ through all 2^64 values before one repeats.
    state_ += Golden;
    return double(mix(state_) >> 11) * 0x1.0p-53; // 53 bits: always below 1
}

quint64 SystemClock::ticks() const { return quint64(QDateTime::currentMSecsSinceEpoch()); }

QDate SystemClock::today() const { return QDate::currentDate(); }
