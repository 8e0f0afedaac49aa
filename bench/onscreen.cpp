// SPDX-License-Identifier: MIT
// Time from starting a program to windows of it being on screen: mapped,
// with the given title, and painted (a point of it shows the given colour).
// Then ends the program. Prints the milliseconds of each target, in the
// order given, on one line; exits 1 on a timeout.
//
//   onscreen TITLE X,Y R,G,B [TITLE X,Y R,G,B ...] -- PROGRAM [ARGS...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts a program and polls the X server until each target window is mapped, titled and painted,
// taking the time from just before the fork. MapNotify events on the root window collect
// candidates, title() matches them to targets, and shows() tests one pixel. The listening is set
// up before the program starts, so its first window cannot be missed.
double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A window may go away between two requests; that is no reason to stop.
int ignoreErrors(Display *, XErrorEvent *) { return 0; }

std::string title(Display *d, Window w)
{
    static const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    std::string out;
    // The length counts 32-bit units, so up to 1024 bytes of title are read. A window that is gone
    // or has no such title gives an empty string.
    if (XGetWindowProperty(d, w, netName, 0, 256, False, utf8, &type, &format, &n, &after, &data) == Success && data) {
        out.assign(reinterpret_cast<char *>(data), n);
        XFree(data);
    }
    return out;
}

bool shows(Display *d, Window w, int x, int y, unsigned rgb)
{
    // Null when the window has gone or the point lies outside it; the caller simply tries again
    // next round.
    XImage *img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return false;
    const unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    // Compares the low 24 bits only, as a pixel may carry further bits above red, green and blue.
    return (p & 0xffffff) == rgb;
}

} // namespace

struct Target {
    std::string title;
    int x = 0, y = 0;
    unsigned rgb = 0;
    Window window = 0;
    double ms = -1;
};

int main(int argc, char **argv)
{
    std::vector<Target> targets;
    int arg = 1;
    for (; arg + 2 < argc && std::strcmp(argv[arg], "--") != 0; arg += 3) {
        Target t;
        unsigned r = 0, g = 0, b = 0;
        t.title = argv[arg];
        std::sscanf(argv[arg + 1], "%d,%d", &t.x, &t.y);
        std::sscanf(argv[arg + 2], "%u,%u,%u", &r, &g, &b);
        // Packed as 0xRRGGBB: 255,192,255 becomes 0xffc0ff.
        t.rgb = r << 16 | g << 8 | b;
        targets.push_back(t);
    }
    // The loop must have stopped exactly on "--" with a program after it; an incomplete group of
    // three ends up here too.
    if (targets.empty() || arg + 1 >= argc || std::strcmp(argv[arg], "--") != 0) {
        std::fprintf(stderr, "usage: onscreen TITLE X,Y R,G,B [TITLE X,Y R,G,B ...] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    char **program = argv + arg + 1;

    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "onscreen: no display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    // Waits until the server has taken the request for events, before the child can map anything.
    XSync(d, False);

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(program[0], program);
        // Leaves without the parent's exit handlers or buffered output, which the child has a copy
        // of.
        _exit(127);
    }

    std::vector<Window> mapped;
    size_t found = 0;
    int status = 1;
    while (msSince(t0) < 30000) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify)
                mapped.push_back(e.xmap.window);
        }
        for (Target &t : targets) {
            // Titles are asked for again each round, since a window may be mapped before it gets
            // its title.
            if (!t.window)
                for (Window w : mapped)
                    if (title(d, w) == t.title)
                        t.window = w;
            // The test for a negative time counts each target once, so found can reach the number
            // of targets only when every one is painted.
            if (t.window && t.ms < 0 && shows(d, t.window, t.x, t.y, t.rgb)) {
                t.ms = msSince(t0);
                ++found;
            }
        }
        if (found == targets.size()) {
            for (const Target &t : targets)
                std::printf("%.1f ", t.ms);
            std::printf("\n");
            status = 0;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "onscreen: the program ended first\n");
            return 1;
        }
        // Half a millisecond between rounds, which also limits how finely the times are measured.
        usleep(500);
    }
    if (status != 0) {
        std::fprintf(stderr, "onscreen: timed out;");
        for (const Target &t : targets)
            std::fprintf(stderr, " %s %s", t.title.c_str(), t.ms >= 0 ? "painted" : t.window ? "mapped" : "not seen");
        std::fprintf(stderr, "\n");
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(d);
    return status;
}
