// SPDX-License-Identifier: MIT
// Reads 16-bit little-endian samples on stdin (parec --raw) until it ends and
// prints one line per burst of sound, "burst FIRST LAST": when the first and
// the last block louder than the threshold arrived, on the monotonic clock in
// microseconds. A burst ends after 150 ms of quiet.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace {
long long nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
constexpr int Threshold = 1000; // the waves peak near 11000; the null sink's silence is 0
constexpr long long Quiet = 150000;
} // namespace

int main()
{
    long long first = -1, last = -1;
    int16_t buf[1024];
    auto report = [&] {
        if (first >= 0)
            std::printf("burst %lld %lld\n", first, last);
        std::fflush(stdout);
        first = last = -1;
    };
    for (;;) {
        const ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0)
            break;
        const long long t = nowUs();
        bool loud = false;
        for (ssize_t i = 0; i < n / 2 && !loud; ++i)
            loud = buf[i] > Threshold || buf[i] < -Threshold;
        if (first >= 0 && t - last > Quiet)
            report();
        if (loud) {
            if (first < 0)
                first = t;
            last = t;
        }
    }
    report();
    return 0;
}
