// SPDX-License-Identifier: MIT
// Wave playback for the merges.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts wav/N.wav (1..3) and returns at once; it replaces one still playing.
    virtual void play(int wave) = 0;
};

// AppDir + "wav/1.wav" .. "wav/3.wav".
QStringList soundFiles(const QString &appDir);

// The samples of an integer PCM wave, in the file's own format.
struct Wave {
    int channels = 0;
    int rate = 0;
    int bits = 0;      // per sample: 8, 16, 24 or 32
    QByteArray frames; // whole frames only
};

// A RIFF WAVE file of integer PCM; nothing for anything else. A data chunk
// cut short by the end of the file keeps the frames that are there.
std::optional<Wave> readWave(const QByteArray &file);

// Plays through ALSA's default device (or its "pulse" device where the
// default cannot be opened) from a thread of its own: the game's
// pauses block the window thread, and the sound must go on through them.
// Nothing is loaded before open(), so the audio library costs the start
// nothing. With no library, no device or no server it stays silent and says
// so in one line on stderr; a missing wave is silent.
class ThreadedSoundPlayer final : public SoundOutput {
public:
    explicit ThreadedSoundPlayer(const QString &appDir);
    ~ThreadedSoundPlayer() override;
    // Starts the sound thread, which loads the library and the waves and
    // opens the device. Called from the window thread; play() calls it too.
    void open();
    void play(int wave) override;

private:
    void run();
    int next(bool wait); // the sound asked for since the last call, or 0; -1 to end

    QStringList files_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int asked_ = 0;
    bool quit_ = false;
    std::thread thread_;
};
