/*
 * Plays three waves through a worker object living in its own thread. The player only posts calls
 * to the worker's event queue, so load, posted by the constructor, runs ahead of every play, and
 * the window thread never waits for a wave to load.
 */
#include "Sound.h"

#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <array>

// No slash is added: "/game/" gives "/game/wav/1.wav", but "/game" would give "/gamewav/1.wav".
QStringList SoundFiles(const QString &appDir)
{
    QStringList files;
    for (int n = 1; n <= 3; ++n)
        files << appDir + QStringLiteral("wav/%1.wav").arg(n);
    return files;
}

// Lives in the sound thread; the effects are made there, once, at start-up.
class SoundWorker : public QObject {
public:
    void load(const QStringList &files)
    {
        if (QMediaDevices::defaultAudioOutput().isNull())
            return; // no device: silent, and no warning for every wave
        for (int n = 0; n < 3; ++n) {
            if (!QFileInfo::exists(files[n]))
                continue; // a missing wave is silent
            effects_[n] = new QSoundEffect(this);
            effects_[n]->setSource(QUrl::fromLocalFile(files[n]));
        }
    }
    void play(int n)
    {
        // Runs before the range check, so a number outside 1 to 3 still silences the current wave.
        for (QSoundEffect *e : effects_)
            if (e && e->isPlaying())
                e->stop();
        if (n >= 1 && n <= 3 && effects_[n - 1])
            effects_[n - 1]->play();
    }

private:
    std::array<QSoundEffect *, 3> effects_{};
};

ThreadedSoundPlayer::ThreadedSoundPlayer(const QString &appDir)
    : thread_(new QThread)
    , worker_(new SoundWorker)
{
    thread_->setObjectName(QStringLiteral("sound"));
    worker_->moveToThread(thread_);
    // Deletes the worker, and the effects it owns, as the thread finishes.
    QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    const QStringList files = SoundFiles(appDir);
    QMetaObject::invokeMethod(worker_, [w = worker_, files] { w->load(files); });
}

ThreadedSoundPlayer::~ThreadedSoundPlayer()
{
    thread_->quit();
    // The thread must have ended before its object is deleted.
    thread_->wait();
    delete thread_;
}

void ThreadedSoundPlayer::play(int n)
{
    QMetaObject::invokeMethod(worker_, [w = worker_, n] { w->play(n); });
}
