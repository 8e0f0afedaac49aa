// SPDX-License-Identifier: MIT
// Starts wave 1 and then blocks the main thread the way a merge's pause
// blocks the window thread, printing the moment of play() on the monotonic
// clock in microseconds. bench/sound_pause.sh records what reaches the audio device.
//
//   sound_pause BLOCK_MS APPDIR
#include "Sound.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

long long nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_pause BLOCK_MS APPDIR\n");
        return 2;
    }
    const int block = QString::fromLocal8Bit(argv[1]).toInt();
    QString appDir = QString::fromLocal8Bit(argv[2]);
    if (!appDir.endsWith(QLatin1Char('/')))
        appDir += QLatin1Char('/');

    ThreadedSoundPlayer player(appDir);
    player.open();
    std::this_thread::sleep_for(std::chrono::seconds(1)); // open, as the game is long before its first merge

    const long long t = nowUs();
    player.play(1);
    if (block > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(block));
    std::printf("play %lld\n", t);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return 0;
}
