// SPDX-License-Identifier: MIT
// The merge sounds: the waves beside the built program, the wave reader, and
// the real player on ALSA. ALSA_CONFIG_PATH gives ALSA a configuration of our
// own whose default device is the file plugin writing into a pipe; the test
// reads the pipe at a sound card's pace, so the player runs at real time
// with no card and no sound server.
#include "Files.h"
#include "Sound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray riff(const QByteArray &chunks)
{
    QByteArray out("RIFF");
    out.append(4, '\0');
    qToLittleEndian<quint32>(quint32(4 + chunks.size()), out.data() + 4);
    return out + "WAVE" + chunks;
}

QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out(id);
    out.append(4, '\0');
    qToLittleEndian<quint32>(quint32(body.size()), out.data() + 4);
    out += body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

QByteArray format(int tag, int channels, int rate, int bits)
{
    QByteArray f(16, '\0');
    qToLittleEndian<quint16>(quint16(tag), f.data());
    qToLittleEndian<quint16>(quint16(channels), f.data() + 2);
    qToLittleEndian<quint32>(quint32(rate), f.data() + 4);
    qToLittleEndian<quint32>(quint32(rate * channels * bits / 8), f.data() + 8);
    qToLittleEndian<quint16>(quint16(channels * bits / 8), f.data() + 12);
    qToLittleEndian<quint16>(quint16(bits), f.data() + 14);
    return f;
}

QByteArray samples(const QString &path)
{
    const std::optional<Wave> w = ::readWave(readAll(path));
    return w ? w->frames : QByteArray();
}

const QString BinDir = QStringLiteral(HAKORON_BIN_DIR "/");
constexpr int BytesPerSecond = 22050 * 2; // the game's waves: 16-bit mono at 22050 Hz

// A pipe that an ALSA device of our own configuration writes into, drained at a sound card's
// pace. Each read is kept with the moment it was made.
class PacedDevice {
public:
    // The device named name; before: more configuration ahead of it.
    explicit PacedDevice(const char *name = "default", const char *before = "")
    {
        path_ = dir_.filePath(QStringLiteral("played"));
        ok_ = mkfifo(QFile::encodeName(path_).constData(), 0600) == 0;
        // Both ends, so neither the plugin's open nor its writes wait for a reader;
        // one page of pipe is about 46 ms of sound.
        fd_ = ok_ ? ::open(QFile::encodeName(path_).constData(), O_RDWR | O_NONBLOCK) : -1;
        ok_ = fd_ >= 0 && fcntl(fd_, F_SETPIPE_SZ, 4096) >= 0;
        QFile conf(dir_.filePath(QStringLiteral("asound.conf")));
        ok_ = ok_ && conf.open(QIODevice::WriteOnly)
           && conf.write(QStringLiteral("%1\npcm.!%2 { type file slave.pcm { type null } file \"%3\" format raw }\n")
                             .arg(QLatin1String(before), QLatin1String(name), path_)
                             .toUtf8())
                  > 0;
        conf.close();
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(conf.fileName()));
        clock_.start();
        reader_ = std::thread([this] { drain(); });
    }
    ~PacedDevice()
    {
        stop_ = true;
        reader_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return ok_; }
    qint64 now() const { return clock_.elapsed(); }
    QByteArray played() const
    {
        std::lock_guard lock(mutex_);
        return played_;
    }
    // Bytes read within [from, to) ms.
    qsizetype readBetween(qint64 from, qint64 to) const
    {
        std::lock_guard lock(mutex_);
        qsizetype n = 0;
        for (const auto &[at, bytes] : reads_)
            n += at >= from && at < to ? bytes : 0;
        return n;
    }
    // What was played, once nothing more has come for 200 ms.
    QByteArray settled() const
    {
        for (qsizetype last = -1; played().size() != last;) {
            last = played().size();
            QThread::msleep(200);
        }
        return played();
    }
    bool waitFor(qsizetype bytes, int ms) const
    {
        QElapsedTimer t;
        t.start();
        while (played().size() < bytes && t.elapsed() < ms)
            QThread::msleep(5);
        return played().size() >= bytes;
    }

private:
    void drain()
    {
        char buf[441];
        while (!stop_) {
            const qint64 allowed = clock_.elapsed() * BytesPerSecond / 1000 - taken_;
            const ssize_t n = allowed > 0 ? ::read(fd_, buf, size_t(std::min<qint64>(allowed, sizeof buf))) : 0;
            if (n > 0) {
                std::lock_guard lock(mutex_);
                played_.append(buf, n);
                reads_.emplace_back(clock_.elapsed(), n);
                taken_ += n;
            } else {
                if (n == 0 || errno == EAGAIN)
                    taken_ = std::max(taken_, clock_.elapsed() * BytesPerSecond / 1000 - 441); // an idle card
                QThread::msleep(2);
            }
        }
    }

    QTemporaryDir dir_;
    QString path_;
    int fd_ = -1;
    bool ok_ = false;
    QElapsedTimer clock_;
    qint64 taken_ = 0;
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    QByteArray played_;
    std::vector<std::pair<qint64, qsizetype>> reads_;
    std::thread reader_;
};

// What is written to stderr while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(2);
        dup2(file_.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    QByteArray restore()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
        file_.seek(0);
        return file_.readAll();
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace

class TestSound : public QObject {
    Q_OBJECT
private slots:
    // The paths the player resolves hold 16-bit mono waves that grow with the chain level.
    void wavesBesideTheProgram()
    {
        const QStringList files = soundFiles(BinDir);
        QCOMPARE(files.size(), 3);
        QCOMPARE(files[0], BinDir + QStringLiteral("wav/1.wav"));
        qsizetype previous = 0;
        for (const QString &path : files) {
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            const std::optional<Wave> w = ::readWave(f.readAll());
            QVERIFY2(w, qPrintable(path));
            QCOMPARE(w->bits, 16);
            QCOMPARE(w->channels, 1);
            QCOMPARE(w->rate * w->bits / 8 * w->channels, BytesPerSecond);
            QCOMPARE(w->frames.size() + 44, f.size()); // nothing but the header besides the samples
            QVERIFY(w->frames.size() > previous);
            previous = w->frames.size();
        }
    }

    // clang-format off
    void readWave_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("bits"); // 0: not a wave the player takes
        QTest::addColumn<QByteArray>("frames");

        const QByteArray mono16 = format(1, 1, 22050, 16);
        const QByteArray pcm("\x01\x02\x03\x04\x05\x06", 6);
        QTest::newRow("plain") << riff(chunk("fmt ", mono16) + chunk("data", pcm)) << 16 << pcm;
        QTest::newRow("other chunks first, odd one padded")
            << riff(chunk("LIST", "abc") + chunk("fmt ", mono16) + chunk("fact", "wxyz") + chunk("data", pcm)) << 16
            << pcm;
        QTest::newRow("stereo 8-bit") << riff(chunk("fmt ", format(1, 2, 8000, 8)) + chunk("data", pcm)) << 8 << pcm;
        QTest::newRow("24-bit keeps whole frames")
            << riff(chunk("fmt ", format(1, 1, 48000, 24)) + chunk("data", pcm.left(5))) << 24 << pcm.left(3);
        QTest::newRow("data cut short by the file's end")
            << riff(chunk("fmt ", mono16) + chunk("data", pcm)).chopped(3) << 16 << pcm.left(2);
        QTest::newRow("float samples") << riff(chunk("fmt ", format(3, 1, 22050, 32)) + chunk("data", pcm)) << 0
                                       << QByteArray();
        QTest::newRow("12-bit") << riff(chunk("fmt ", format(1, 1, 22050, 12)) + chunk("data", pcm)) << 0
                                << QByteArray();
        QTest::newRow("no channels") << riff(chunk("fmt ", format(1, 0, 22050, 16)) + chunk("data", pcm)) << 0
                                     << QByteArray();
        QTest::newRow("samples before the format")
            << riff(chunk("data", pcm) + chunk("fmt ", mono16)) << 0 << QByteArray();
        QTest::newRow("short format chunk") << riff(chunk("fmt ", mono16.left(14)) + chunk("data", pcm)) << 0
                                            << QByteArray();
        QTest::newRow("no samples") << riff(chunk("fmt ", mono16) + chunk("data", {})) << 0 << QByteArray();
        QTest::newRow("no data chunk") << riff(chunk("fmt ", mono16)) << 0 << QByteArray();
        QTest::newRow("not RIFF") << QByteArray("RIFX").append(riff(chunk("fmt ", mono16)).mid(4)) << 0
                                  << QByteArray();
        QTest::newRow("empty") << QByteArray() << 0 << QByteArray();
    }
    // clang-format on
    void readWave()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, bits);
        QFETCH(QByteArray, frames);
        const std::optional<Wave> w = ::readWave(file);
        QCOMPARE(bool(w), bits != 0);
        if (w) {
            QCOMPARE(w->bits, bits);
            QCOMPARE(w->frames, frames);
        }
    }

    // Sound 1, then sound 3 while 1 still plays, then the window thread
    // sleeps as in a merge's pause: the device gets the start of 1, then all
    // of 3 from its start and nothing more of 1, and it gets it during the sleep.
    void realPlayerReplacesAndPlaysThroughAPause()
    {
        const QByteArray one = samples(BinDir + QStringLiteral("wav/1.wav"));
        const QByteArray three = samples(BinDir + QStringLiteral("wav/3.wav"));
        QVERIFY(!one.isEmpty() && !three.isEmpty());
        PacedDevice device;
        QVERIFY(device.ok());
        StderrCapture err;
        qint64 sleepFrom = 0, sleepTo = 0;
        {
            ThreadedSoundPlayer player(BinDir);
            player.open();
            player.play(1);
            QVERIFY(device.waitFor(BytesPerSecond / 10, 5000)); // 100 ms of sound 1 played
            player.play(3);
            sleepFrom = device.now();
            QThread::msleep(600);
            sleepTo = device.now();
        }
        QCOMPARE(err.restore(), QByteArray());

        const QByteArray played = device.settled();
        const qsizetype ofOne = played.size() - three.size();
        QVERIFY2(ofOne >= BytesPerSecond / 10 && ofOne < one.size(), qPrintable(QString::number(ofOne)));
        QVERIFY(played.left(ofOne) == one.left(ofOne));
        QVERIFY(played.mid(ofOne) == three);
        // The pipe holds 46 ms: most of the sleep's 600 ms went to the device while the sleeper slept.
        QVERIFY2(device.readBetween(sleepFrom, sleepTo) >= BytesPerSecond * 3 / 10,
                 qPrintable(QString::number(device.readBetween(sleepFrom, sleepTo))));
    }

    // A broken wave and a missing one are silent, the good one plays, and one line says what was broken.
    void brokenAndMissingWaves()
    {
        QTemporaryDir app;
        QVERIFY(QDir(app.path()).mkpath(QStringLiteral("wav")));
        QVERIFY(QFile::copy(BinDir + QStringLiteral("wav/3.wav"), app.filePath(QStringLiteral("wav/3.wav"))));
        QFile broken(app.filePath(QStringLiteral("wav/1.wav")));
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("RIFF....WAVEjunk") > 0);
        broken.close();
        const QByteArray three = samples(BinDir + QStringLiteral("wav/3.wav"));

        PacedDevice device;
        QVERIFY(device.ok());
        StderrCapture err;
        {
            ThreadedSoundPlayer player(app.path() + QLatin1Char('/'));
            player.play(1);
            player.play(2);
            QThread::msleep(200);
            player.play(3);
            QVERIFY(device.waitFor(three.size(), 5000));
        }
        const QByteArray played = device.settled();
        const QByteArray said = err.restore();
        QCOMPARE(said.count('\n'), 1);
        QVERIFY2(said.contains("wav/1.wav"), said.constData());
        QCOMPARE(played.size(), three.size());
        QVERIFY(played == three);
    }

    // Where the default device cannot be opened, ALSA's "pulse" device plays, and nothing is said.
    void pulseWhereTheDefaultFails()
    {
        const QByteArray two = samples(BinDir + QStringLiteral("wav/2.wav"));
        PacedDevice device("pulse", "pcm.!default { type hw card 99 }");
        QVERIFY(device.ok());
        StderrCapture err;
        {
            ThreadedSoundPlayer player(BinDir);
            player.play(2);
            QVERIFY(device.waitFor(two.size(), 5000));
        }
        QCOMPARE(err.restore(), QByteArray());
        QVERIFY(device.settled() == two);
    }

    // Without a device the game plays on: every call returns, and one line says there is no sound.
    void noDevice()
    {
        QTemporaryDir dir;
        QFile conf(dir.filePath(QStringLiteral("asound.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write("pcm.!default { type hw card 99 }\n") > 0);
        conf.close();
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(conf.fileName()));
        StderrCapture err;
        {
            ThreadedSoundPlayer player(BinDir);
            for (int n : {1, 2, 3, 1})
                player.play(n);
            QThread::msleep(100);
            player.play(2);
        }
        const QByteArray said = err.restore();
        QCOMPARE(said.count('\n'), 1);
        QVERIFY2(said.startsWith("hakoron: no sound"), said.constData());
    }
};

QTEST_GUILESS_MAIN(TestSound)
#include "test_sound.moc"
