// SPDX-License-Identifier: MIT
#include "Sound.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <alsa/asoundlib.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <pthread.h>
#include <string>
#include <utility>

QStringList soundFiles(const QString &appDir)
{
    QStringList files;
    for (int n = 1; n <= 3; ++n)
        files << appDir + QStringLiteral("wav/%1.wav").arg(n);
    return files;
}

std::optional<Wave> readWave(const QByteArray &file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    Wave wave;
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > file.size())
                return std::nullopt;
            const char *f = file.constData() + body;
            wave.channels = qFromLittleEndian<quint16>(f + 2);
            wave.rate = int(qFromLittleEndian<quint32>(f + 4));
            wave.bits = qFromLittleEndian<quint16>(f + 14);
            const bool pcm = qFromLittleEndian<quint16>(f) == 1;
            const bool bits = wave.bits == 8 || wave.bits == 16 || wave.bits == 24 || wave.bits == 32;
            if (!pcm || !bits || wave.channels < 1 || wave.channels > 8 || wave.rate < 1000 || wave.rate > 384000)
                return std::nullopt;
        } else if (id == "data") {
            if (wave.channels == 0)
                return std::nullopt; // no format before the samples
            const qsizetype frame = wave.channels * wave.bits / 8;
            const qsizetype bytes = std::min(size, file.size() - body);
            wave.frames = file.mid(body, bytes / frame * frame);
            if (wave.frames.isEmpty())
                return std::nullopt;
            return wave;
        }
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    return std::nullopt;
}

namespace {

// The ALSA calls the player makes, looked up when the sound thread starts:
// linked, the library and its plugins would load before the first paint.
#define HAKORON_ALSA_CALLS(X)                                                                                          \
    X(snd_lib_error_set_handler)                                                                                       \
    X(snd_strerror)                                                                                                    \
    X(snd_pcm_open)                                                                                                    \
    X(snd_pcm_set_params)                                                                                              \
    X(snd_pcm_prepare)                                                                                                 \
    X(snd_pcm_drop)                                                                                                    \
    X(snd_pcm_drain)                                                                                                   \
    X(snd_pcm_writei)                                                                                                  \
    X(snd_pcm_wait)                                                                                                    \
    X(snd_pcm_recover)                                                                                                 \
    X(snd_pcm_close)

struct Alsa {
#define HAKORON_FIELD(f) decltype(&::f) f = nullptr;
    HAKORON_ALSA_CALLS(HAKORON_FIELD)
#undef HAKORON_FIELD
};

// Kept loaded for the rest of the run: its plugins may leave threads and
// exit handlers behind.
std::optional<Alsa> loadAlsa(std::string &why)
{
    void *lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        why = dlerror();
        return std::nullopt;
    }
    Alsa alsa;
#define HAKORON_LOAD(f)                                                                                                \
    if (!(alsa.f = reinterpret_cast<decltype(&::f)>(dlsym(lib, #f)))) {                                                \
        why = "libasound.so.2 has no " #f;                                                                             \
        return std::nullopt;                                                                                           \
    }
    HAKORON_ALSA_CALLS(HAKORON_LOAD)
#undef HAKORON_LOAD
    return alsa;
}

// ALSA's own messages would fill stderr with a dozen lines where there is no card.
void quiet(const char *, int, const char *, int, const char *, ...) {}

snd_pcm_format_t formatOf(int bits)
{
    switch (bits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    default: return SND_PCM_FORMAT_S32_LE;
    }
}

bool sameFormat(const Wave *a, const Wave *b)
{
    return a && b && a->channels == b->channels && a->rate == b->rate && a->bits == b->bits;
}

constexpr unsigned LatencyUs = 40000; // heard soon, and no gaps on a busy machine

// The first trouble of a run, in one line on stderr; the rest would only repeat it.
class OneLine {
public:
    void operator()(const std::string &what)
    {
        if (!std::exchange(said_, true))
            std::fprintf(stderr, "hakoron: %s\n", what.c_str());
    }

private:
    bool said_ = false;
};

using Waves = std::array<std::optional<Wave>, 3>;

// A missing wave is silent; one that is there but no PCM wave is said.
Waves readWaves(const QStringList &files, OneLine &say)
{
    Waves waves;
    for (size_t i = 0; i < waves.size(); ++i) {
        QFile file(files[qsizetype(i)]);
        if (!file.exists())
            continue;
        if (file.open(QIODevice::ReadOnly))
            waves[i] = readWave(file.readAll());
        if (!waves[i])
            say(files[qsizetype(i)].toStdString() + " is no PCM wave; it stays silent");
    }
    return waves;
}

// The playback stream: ALSA's library, the open device and the format it is
// set up for.
class AlsaStream {
public:
    ~AlsaStream()
    {
        if (!pcm_)
            return;
        alsa_->snd_pcm_drop(pcm_);
        alsa_->snd_pcm_close(pcm_);
    }

    // Loads the library and opens the device; false, with the reason, when
    // there is no sound to be had.
    bool open(OneLine &say)
    {
        std::string why;
        alsa_ = loadAlsa(why);
        if (!alsa_) {
            say("no sound: " + why);
            return false;
        }
        alsa_->snd_lib_error_set_handler(quiet);
        // Non-blocking: a device held by another program must not hold this thread.
        // "pulse" reaches a PulseAudio or PipeWire server where ALSA's default
        // does not lead to it (PipeWire without its ALSA plugin).
        if (const int err = alsa_->snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
            err < 0 && alsa_->snd_pcm_open(&pcm_, "pulse", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm_ = nullptr;
            say(std::string("no sound: ALSA's default device: ") + alsa_->snd_strerror(err));
            return false;
        }
        return true;
    }

    // Drops what is still buffered of the last sound and sets the device up
    // for wave; the wave to feed, or none when there is none or the device
    // takes no such format.
    const Wave *start(const Wave *wave, OneLine &say)
    {
        alsa_->snd_pcm_drop(pcm_);
        if (!wave)
            return nullptr;
        const int err = sameFormat(set_, wave)
                          ? alsa_->snd_pcm_prepare(pcm_)
                          : alsa_->snd_pcm_set_params(pcm_, formatOf(wave->bits), SND_PCM_ACCESS_RW_INTERLEAVED,
                                                      unsigned(wave->channels), unsigned(wave->rate), 1, LatencyUs);
        set_ = err < 0 ? nullptr : wave;
        if (err < 0)
            say(std::string("no sound: ALSA's default device takes no ") + std::to_string(wave->bits) + "-bit "
                + std::to_string(wave->rate) + " Hz wave: " + alsa_->snd_strerror(err));
        return set_;
    }

    // Hands the device the next slice of wave from byte at, a slice at a
    // time so a new sound never waits behind a long write. False once the
    // wave is all handed over or the device has failed.
    bool feed(const Wave &wave, qsizetype &at)
    {
        const qsizetype frame = wave.channels * wave.bits / 8;
        const qsizetype slice = std::min<qsizetype>((wave.frames.size() - at) / frame, wave.rate / 50);
        const snd_pcm_sframes_t done =
            alsa_->snd_pcm_writei(pcm_, wave.frames.constData() + at, snd_pcm_uframes_t(slice));
        if (done == -EAGAIN) {
            alsa_->snd_pcm_wait(pcm_, 20); // short, so a new sound is not kept waiting
            return true;
        }
        if (done < 0)
            return alsa_->snd_pcm_recover(pcm_, int(done), 1) >= 0;
        if ((at += done * frame) < wave.frames.size())
            return true;
        alsa_->snd_pcm_drain(pcm_); // returns at once: the device plays out the rest and stops
        return false;
    }

private:
    std::optional<Alsa> alsa_;
    snd_pcm_t *pcm_ = nullptr;
    const Wave *set_ = nullptr;
};

} // namespace

ThreadedSoundPlayer::ThreadedSoundPlayer(const QString &appDir)
    : files_(soundFiles(appDir))
{
}

ThreadedSoundPlayer::~ThreadedSoundPlayer()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void ThreadedSoundPlayer::open()
{
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void ThreadedSoundPlayer::play(int wave)
{
    if (wave < 1 || wave > 3)
        return;
    open();
    {
        std::lock_guard lock(mutex_);
        asked_ = wave;
    }
    wake_.notify_one();
}

int ThreadedSoundPlayer::next(bool wait)
{
    std::unique_lock lock(mutex_);
    if (wait)
        wake_.wait(lock, [this] { return quit_ || asked_ != 0; });
    return quit_ ? -1 : std::exchange(asked_, 0);
}

void ThreadedSoundPlayer::run()
{
    pthread_setname_np(pthread_self(), "sound");
    OneLine say;
    AlsaStream stream;
    if (!stream.open(say))
        return;
    const Waves waves = readWaves(files_, say);

    const Wave *playing = nullptr;
    qsizetype at = 0; // bytes of it handed to the device
    for (;;) {
        const int n = next(playing == nullptr);
        if (n < 0)
            break;
        if (n > 0) {
            const std::optional<Wave> &wave = waves[size_t(n - 1)];
            playing = stream.start(wave ? &*wave : nullptr, say);
            at = 0;
        }
        if (playing && !stream.feed(*playing, at))
            playing = nullptr;
    }
}
