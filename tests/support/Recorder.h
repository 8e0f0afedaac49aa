// SPDX-License-Identifier: MIT
// The null front end: a GameHost that does nothing but write down, in
// order, every effect the rules ask for. Pauses and yields return at once.
#pragma once

#include "GameHost.h"
#include "GameState.h"

#include <QStringList>

#include <cmath>

#include <deque>
#include <functional>

// Hands out scripted values; a reseed changes nothing, but every call is
// written down in order: "reseed <clock>", "next".
class ScriptedRandom final : public RandomSource {
public:
    std::deque<double> values;
    QStringList calls;
    int drawn = 0;
    void reseed(quint64 clock) override { calls << QStringLiteral("reseed %1").arg(clock); }
    double next() override
    {
        calls << QStringLiteral("next");
        ++drawn;
        if (values.empty()) // unscripted: wander over every lane and face
            return std::fmod(drawn * 0.381966, 1.0);
        const double v = values.front();
        values.pop_front();
        return v;
    }
    // The value Int(6 r) turns into k.
    static double slot(int k) { return (k + 0.5) / 6; }
    // The values NewDice draws for a die of this face and lane.
    void die(int face, int lane)
    {
        values.push_back(slot(face - 1));
        values.push_back(slot(lane));
    }
};

class FixedClock final : public Clock {
public:
    quint64 value = 1000;
    QDate date{2005, 6, 15};
    quint64 ticks() const override { return value; }
    QDate today() const override { return date; }
};

class Recorder : public GameHost {
public:
    QStringList log; // "sound 1", "sleep 300", "yield", "refresh board", ...
    bool enabled = true;
    int interval = 60;
    QStringList headlines;
    int menusOpened = 0, menusClosed = 0;
    bool answerRestart = true;
    ScriptedRandom rng;
    RandomSource *realRandom = nullptr; // in place of rng when set
    FixedClock clk;
    // Run at a yield point or in a pause, as pending events would.
    std::function<void()> onYield, onSleep;

    void refresh(Surface what) override
    {
        yieldsInARow_ = 0;
        static const char *names[] = {"board", "sprites", "panel", "popups", "main"};
        log << QStringLiteral("refresh %1").arg(QLatin1String(names[int(what)]));
    }
    void doEvents() override
    {
        // A loop of the rules that only yields would fill the log until memory runs out.
        if (++yieldsInARow_ > 100000)
            qFatal("100000 yields without a refresh: a loop of the rules never ends");
        log << QStringLiteral("yield");
        if (onYield)
            onYield();
    }
    void sleep(int ms) override
    {
        log << QStringLiteral("sleep %1").arg(ms);
        if (onSleep)
            onSleep();
    }
    void playSound(Sound sound) override { log << QStringLiteral("sound %1").arg(int(sound)); }
    bool timerEnabled() const override { return enabled; }
    void setTimerEnabled(bool on) override
    {
        enabled = on;
        log << (on ? QStringLiteral("timer on") : QStringLiteral("timer off"));
    }
    void setTimerInterval(int ms) override
    {
        interval = ms;
        log << QStringLiteral("interval %1").arg(ms);
    }
    void showResult(const QString &headline, bool showTally) override
    {
        headlines << headline;
        log << QStringLiteral("result %1 %2").arg(headline).arg(showTally ? "tally" : "no tally");
    }
    void openLevelMenu() override
    {
        ++menusOpened;
        log << QStringLiteral("menu");
    }
    void closeLevelMenu() override { ++menusClosed; }
    bool askRestart() override
    {
        log << QStringLiteral("ask restart");
        return answerRestart;
    }
    RandomSource &random() override { return realRandom ? *realRandom : rng; }
    const Clock &clock() const override { return clk; }

    // Only the entries that start with one of these words.
    QStringList only(const QStringList &kinds) const
    {
        QStringList out;
        for (const QString &entry : log)
            for (const QString &k : kinds)
                if (entry.startsWith(k + QLatin1Char(' ')) || entry == k)
                    out << entry;
        return out;
    }

private:
    int yieldsInARow_ = 0;
};
