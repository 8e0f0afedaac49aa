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

QStringList SoundFiles(const QString &appDir)
{
    QStringList files;
    for (int n = 1; n <= 3; ++n)
        files << appDir + QStringLiteral("wav/%1.wav").arg(n);
    return files;
}

std::optional<Wave> ReadWave(const QByteArray &file)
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
#define HAKORON_ALSA_CALLS(X)                                                                                        \
    X(snd_lib_error_set_handler)                                                                                     \
    X(snd_strerror)                                                                                                  \
    X(snd_pcm_open)                                                                                                  \
    X(snd_pcm_set_params)                                                                                            \
    X(snd_pcm_prepare)                                                                                               \
    X(snd_pcm_drop)                                                                                                  \
    X(snd_pcm_drain)                                                                                                 \
    X(snd_pcm_writei)                                                                                                \
    X(snd_pcm_wait)                                                                                                  \
    X(snd_pcm_recover)                                                                                               \
    X(snd_pcm_close)

struct Alsa {
#define HAKORON_FIELD(f) decltype(&::f) f = nullptr;
    HAKORON_ALSA_CALLS(HAKORON_FIELD)
#undef HAKORON_FIELD
};

// Kept loaded for the rest of the run: its plugins may leave threads and
// exit handlers behind.
std::optional<Alsa> LoadAlsa(std::string &why)
{
    void *lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        why = dlerror();
        return std::nullopt;
    }
    Alsa alsa;
#define HAKORON_LOAD(f)                                                                                              \
    if (!(alsa.f = reinterpret_cast<decltype(&::f)>(dlsym(lib, #f)))) {                                              \
        why = "libasound.so.2 has no " #f;                                                                           \
        return std::nullopt;                                                                                         \
    }
    HAKORON_ALSA_CALLS(HAKORON_LOAD)
#undef HAKORON_LOAD
    return alsa;
}

// ALSA's own messages would fill stderr with a dozen lines where there is no card.
void Quiet(const char *, int, const char *, int, const char *, ...) {}

snd_pcm_format_t FormatOf(int bits)
{
    switch (bits) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    default:
        return SND_PCM_FORMAT_S32_LE;
    }
}

bool SameFormat(const Wave *a, const Wave *b)
{
    return a && b && a->channels == b->channels && a->rate == b->rate && a->bits == b->bits;
}

constexpr unsigned LatencyUs = 40000; // heard soon, and no gaps on a busy machine

} // namespace

ThreadedSoundPlayer::ThreadedSoundPlayer(const QString &appDir)
    : files_(SoundFiles(appDir))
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

void ThreadedSoundPlayer::play(int n)
{
    if (n < 1 || n > 3)
        return;
    open();
    {
        std::lock_guard lock(mutex_);
        asked_ = n;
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
    bool said = false;
    auto say = [&said](const std::string &what) {
        if (!std::exchange(said, true))
            std::fprintf(stderr, "hakoron: %s\n", what.c_str());
    };

    std::string why;
    const std::optional<Alsa> alsa = LoadAlsa(why);
    if (!alsa) {
        say("no sound: " + why);
        return;
    }
    alsa->snd_lib_error_set_handler(Quiet);
    // Non-blocking: a device held by another program must not hold this thread.
    // "pulse" reaches a PulseAudio or PipeWire server where ALSA's default
    // does not lead to it (PipeWire without its ALSA plugin).
    snd_pcm_t *pcm = nullptr;
    if (const int err = alsa->snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        err < 0 && alsa->snd_pcm_open(&pcm, "pulse", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        say(std::string("no sound: ALSA's default device: ") + alsa->snd_strerror(err));
        return;
    }

    std::array<std::optional<Wave>, 3> waves;
    for (int i = 0; i < 3; ++i) {
        QFile file(files_[i]);
        if (!file.exists())
            continue; // a missing wave is silent
        if (file.open(QIODevice::ReadOnly))
            waves[i] = ReadWave(file.readAll());
        if (!waves[i])
            say(files_[i].toStdString() + " is no PCM wave; it stays silent");
    }

    const Wave *set = nullptr; // the format the device is set up for
    auto start = [&](int n) -> const Wave * {
        alsa->snd_pcm_drop(pcm); // what is still buffered of the last sound goes
        const Wave *wave = waves[n - 1] ? &*waves[n - 1] : nullptr;
        if (!wave)
            return nullptr;
        const int err = SameFormat(set, wave)
                            ? alsa->snd_pcm_prepare(pcm)
                            : alsa->snd_pcm_set_params(pcm, FormatOf(wave->bits), SND_PCM_ACCESS_RW_INTERLEAVED,
                                                       unsigned(wave->channels), unsigned(wave->rate), 1, LatencyUs);
        set = err < 0 ? nullptr : wave;
        if (err < 0)
            say(std::string("no sound: ALSA's default device takes no ") + std::to_string(wave->bits) + "-bit "
                + std::to_string(wave->rate) + " Hz wave: " + alsa->snd_strerror(err));
        return set;
    };

    const Wave *playing = nullptr;
    qsizetype at = 0; // bytes of it handed to the device
    for (;;) {
        const int n = next(playing == nullptr);
        if (n < 0)
            break;
        if (n > 0) {
            playing = start(n);
            at = 0;
        }
        if (!playing)
            continue;
        // A slice at a time, so a new sound never waits behind a long write.
        const qsizetype frame = playing->channels * playing->bits / 8;
        const qsizetype slice = std::min<qsizetype>((playing->frames.size() - at) / frame, playing->rate / 50);
        const snd_pcm_sframes_t done = alsa->snd_pcm_writei(pcm, playing->frames.constData() + at, snd_pcm_uframes_t(slice));
        if (done == -EAGAIN) {
            alsa->snd_pcm_wait(pcm, 20); // short, so a new sound is not kept waiting
        } else if (done < 0) {
            if (alsa->snd_pcm_recover(pcm, int(done), 1) < 0)
                playing = nullptr;
        } else if ((at += done * frame) >= playing->frames.size()) {
            alsa->snd_pcm_drain(pcm); // returns at once: the device plays out the rest and stops
            playing = nullptr;
        }
    }
    alsa->snd_pcm_drop(pcm);
    alsa->snd_pcm_close(pcm);
}
