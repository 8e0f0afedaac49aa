// Starts wave 1 and then blocks the main thread the way a merge's pause
// blocks the window thread, printing the moment of play() on the monotonic
// clock in microseconds. bench/sound_pause.sh records what reaches the audio device.
//
//   sound_pause threaded|window BLOCK_MS APPDIR
//
// threaded: the game's ThreadedSoundPlayer; window: a QSoundEffect owned by
// the blocked thread itself.
#include "Sound.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

long long nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void runFor(int ms)
{
    QTimer::singleShot(ms, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: sound_pause threaded|window BLOCK_MS APPDIR\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const int block = QString::fromLocal8Bit(argv[2]).toInt();
    QString appDir = QString::fromLocal8Bit(argv[3]);
    if (!appDir.endsWith(QLatin1Char('/')))
        appDir += QLatin1Char('/');

    std::unique_ptr<ThreadedSoundPlayer> threaded;
    std::unique_ptr<QSoundEffect> effect;
    if (mode == QStringLiteral("threaded")) {
        threaded = std::make_unique<ThreadedSoundPlayer>(appDir);
    } else {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(SoundFiles(appDir)[0]));
    }
    runFor(1000); // loaded, as the game loads its waves at start-up
    if (effect && effect->status() != QSoundEffect::Ready) {
        std::fprintf(stderr, "wave not ready\n");
        return 1;
    }

    const long long t = nowUs();
    if (threaded)
        threaded->play(1);
    else
        effect->play();
    if (block > 0)
        QThread::msleep(ulong(block));
    std::printf("play %lld\n", t);
    std::fflush(stdout);
    runFor(1500);
    return 0;
}
