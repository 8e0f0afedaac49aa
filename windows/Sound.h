// Wave playback for the merges.
#pragma once

#include <QString>
#include <QStringList>

class QThread;
class SoundWorker;

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts wave n (1..3) and returns at once; it replaces one still playing.
    virtual void play(int n) = 0;
};

// AppDir + "wav/1.wav" .. "wav/3.wav".
QStringList SoundFiles(const QString &appDir);

// Plays from a thread of its own: the game's pauses block the window
// thread, and the sound must go on through them.
class ThreadedSoundPlayer final : public SoundOutput {
public:
    explicit ThreadedSoundPlayer(const QString &appDir);
    ~ThreadedSoundPlayer() override;
    void play(int n) override;

private:
    QThread *thread_;
    SoundWorker *worker_;
};
