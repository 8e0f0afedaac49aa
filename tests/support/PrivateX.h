// SPDX-License-Identifier: MIT
// An Xvfb of the test's own, on a display it picks itself, with a runtime folder of its own and
// no session bus; the test then runs on Qt's X11 platform, and the server ends with it.
#pragma once

#include <QByteArray>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class PrivateX {
public:
    PrivateX()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        server_ = ::fork();
        if (server_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(fds[1], 3);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
                     nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        QByteArray display = ":";
        char ch;
        while (::read(fds[0], &ch, 1) == 1 && ch != '\n')
            display += ch;
        ::close(fds[0]);
        // In the run's own temporary folder, where one is given.
        const char *tmp = std::getenv("TMPDIR");
        runtime_ = QByteArray(tmp && *tmp ? tmp : "/tmp") + "/hakoron-x-test.XXXXXX";
        if (display.size() < 2 || !::mkdtemp(runtime_.data())) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return;
        }
        qputenv("XDG_RUNTIME_DIR", runtime_);
        qputenv("DISPLAY", display);
        // No session bus: without one, libdbus would launch a bus for the display, which outlives
        // the test (and leaks in libdbus where it cannot).
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + runtime_ + "/no-bus");
        qputenv("QT_QPA_PLATFORM", "xcb");
        up_ = true;
    }
    ~PrivateX()
    {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
        if (up_)
            ::rmdir(runtime_.constData());
    }
    PrivateX(const PrivateX &) = delete;
    PrivateX &operator=(const PrivateX &) = delete;
    bool up() const { return up_; }

private:
    pid_t server_ = -1;
    QByteArray runtime_;
    bool up_ = false;
};
