// SPDX-License-Identifier: MIT
#include "Display.h"

#include "Windowing.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Finds out before Qt starts whether a display would open, and words the line to print if none
// does. saidNoDisplay gathers the environment and arguments, then passes them to noDisplayLine
// with two probes that really connect. noDisplayLine itself touches the system only through those
// probes, so the choice of platform stays apart from the sockets. Between these functions an empty
// string means success and any text is the reason for failure. An X connection that opens leaves
// through the caller's hold.
std::optional<QByteArray> variable(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

// Unset and empty count alike here. Code that tests the optional itself still counts an empty
// value as present.
bool set(const std::optional<QByteArray> &value) { return value && !value->isEmpty(); }

// The folders Qt looks in for platform plugins, its own last.
QStringList platformFolders()
{
    QStringList folders;
    // This value is taken whole as one folder, while each entry of QT_PLUGIN_PATH gets /platforms
    // added: /a:/b gives /a/platforms and /b/platforms.
    if (const QString path = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !path.isEmpty())
        folders << path;
    for (const QString &path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return folders;
}

bool waylandPluginIn(const QStringList &folders)
{
    for (const QString &folder : folders)
        for (const char *name : {"/libqwayland-generic.so", "/libqwayland-egl.so"})
            if (QFileInfo::exists(folder + QLatin1String(name)))
                return true;
    return false;
}

// Why Wayland would not open, or empty where it may.
QString waylandWhy(const DisplaySettings &s, const DisplayProbes &probes)
{
    if (!s.waylandPlugin)
        return QStringLiteral("Qt's Wayland platform (the Debian package qt6-wayland) is not installed");
    if (s.waylandSocket)
        return {}; // a socket handed over by the compositor
    // libwayland's own default; an empty name reaches nothing.
    const QString name = s.waylandDisplay ? QString::fromLocal8Bit(*s.waylandDisplay) : QStringLiteral("wayland-0");
    if (name.isEmpty())
        return QStringLiteral("WAYLAND_DISPLAY is empty");
    // An absolute name is the socket's path already, so XDG_RUNTIME_DIR is not needed for it.
    if (QDir::isAbsolutePath(name))
        return probes.wayland(name);
    if (!set(s.runtimeDir))
        return QStringLiteral("XDG_RUNTIME_DIR, where its socket would be, is not set");
    // With XDG_RUNTIME_DIR=/run/user/1000 and no WAYLAND_DISPLAY the probe gets
    // /run/user/1000/wayland-0.
    return probes.wayland(QString::fromLocal8Bit(*s.runtimeDir) + QLatin1Char('/') + name);
}

QString x11Why(const DisplaySettings &s, const DisplayProbes &probes)
{
    // The probe must not see an empty name: xcb would take that as no name given and read DISPLAY
    // itself.
    return set(s.display) ? probes.x11(*s.display) : QStringLiteral("DISPLAY is not set");
}

QString waylandPart(const DisplaySettings &s, const QString &why)
{
    // Both values go into one arg() call, so a "%2" inside the display's name is not taken for a
    // placeholder.
    if (set(s.waylandDisplay))
        return QStringLiteral("the Wayland display \"%1\" (WAYLAND_DISPLAY): %2")
            .arg(QString::fromLocal8Bit(*s.waylandDisplay), why);
    return QStringLiteral("a Wayland display: ") + why;
}

QString x11Part(const DisplaySettings &s, const QString &why)
{
    if (set(s.display))
        return QStringLiteral("the X display \"%1\" (DISPLAY): %2").arg(QString::fromLocal8Bit(*s.display), why);
    return QStringLiteral("an X display: ") + why;
}

} // namespace

DisplaySettings readDisplaySettings(int argc, char **argv)
{
    DisplaySettings s;
    s.qpaPlatform = variable("QT_QPA_PLATFORM");
    s.display = variable("DISPLAY");
    s.waylandDisplay = variable("WAYLAND_DISPLAY");
    s.waylandSocket = variable("WAYLAND_SOCKET");
    s.sessionType = variable("XDG_SESSION_TYPE");
    s.runtimeDir = variable("XDG_RUNTIME_DIR");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            s.platformArgument = true;
    // Looked for only where Wayland is a candidate.
    if (s.waylandDisplay || s.sessionType == QByteArray("wayland"))
        s.waylandPlugin = waylandPluginIn(platformFolders());
    return s;
}

QString noDisplayLine(const DisplaySettings &s, const DisplayProbes &probes)
{
    if (s.platformArgument)
        return {};
    // An empty QT_QPA_PLATFORM falls through to the automatic choice below.
    if (set(s.qpaPlatform)) {
        // Chosen by hand: each platform of the list in turn; one that is not X11 or Wayland is Qt's to judge.
        QStringList parts;
        for (const QByteArray &entry : s.qpaPlatform->split(';')) {
            const qsizetype colon = entry.indexOf(':'); // xcb:option=value
            const QByteArray name = (colon < 0 ? entry : entry.left(colon)).trimmed();
            QString why;
            if (name == "xcb") {
                // The assignment inside the test keeps the reason for the part added below. The
                // first platform that opens ends the search, whatever failed before it.
                if ((why = x11Why(s, probes)).isEmpty())
                    return {};
                parts << x11Part(s, why);
            } else if (isWaylandPlugin(QString::fromLatin1(name))) {
                if ((why = waylandWhy(s, probes)).isEmpty())
                    return {};
                parts << waylandPart(s, why);
            } else {
                // Earlier failures are dropped here: "xcb;offscreen" with no X server still gives
                // an empty line.
                return {};
            }
        }
        // parts holds at least one entry by now, since each pass of the loop either returned or
        // added one.
        return QStringLiteral("hakoron: cannot open %1 (QT_QPA_PLATFORM=%2).")
            .arg(parts.join(QStringLiteral("; nor ")), QString::fromLocal8Bit(*s.qpaPlatform));
    }
    // An unset sessionType compares unequal, so it needs no check of its own. WAYLAND_DISPLAY
    // counts even when empty, unlike in the tests with set() below.
    const bool waylandFirst = s.waylandDisplay || s.sessionType == QByteArray("wayland");
    QString waylandFailed;
    // Success returns before X is tried, so no X connection is made when Wayland opens.
    if (waylandFirst && (waylandFailed = waylandWhy(s, probes)).isEmpty())
        return {};
    QString x11Failed;
    if (set(s.display) && (x11Failed = x11Why(s, probes)).isEmpty())
        return {};
    // What the player named and would not open, in Qt's order.
    QStringList parts;
    // A session type alone names no display, so a failed try at the default wayland-0 adds nothing
    // here and can end in the general line at the bottom.
    if (waylandFirst && set(s.waylandDisplay))
        parts << waylandPart(s, waylandFailed);
    if (set(s.display))
        parts << x11Part(s, x11Failed);
    // With DISPLAY unset the single part must be the Wayland one, so the advice to install its
    // plugin fits.
    if (parts.size() == 1 && !set(s.display) && !s.waylandPlugin)
        return QStringLiteral("hakoron: WAYLAND_DISPLAY is set, but Qt's Wayland platform (the Debian package "
                              "qt6-wayland) is not installed; install it, or start the game with DISPLAY set for X11.");
    if (!parts.isEmpty())
        return QStringLiteral("hakoron: cannot open %1.").arg(parts.join(QStringLiteral("; nor ")));
    return QStringLiteral("hakoron: no display to open: start the game from a desktop session (X11 or Wayland), "
                          "or with DISPLAY or WAYLAND_DISPLAY set.");
}

namespace {

// Owns the connection. The base's virtual destructor lets a holder that knows only DisplayHold
// close it, and copying is deleted because two owners would disconnect twice.
class XConnection final : public DisplayHold {
public:
    explicit XConnection(xcb_connection_t *c)
        : c_(c)
    {
    }
    ~XConnection() override { xcb_disconnect(c_); }
    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;

private:
    xcb_connection_t *c_;
};

// Lower case, because the text continues a sentence after a colon.
QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)).toLower(); }

// Connects a stream socket to the address; 0 or the errno.
int reach(int family, const sockaddr *address, socklen_t size)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    // errno is saved before close(), which may overwrite it.
    const int result = ::connect(fd, address, size) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

// Why nothing answered at an X display's address, found by connecting as xcb does.
QString x11Unreached(const QByteArray &host, int number)
{
    // A local display: ":9" has an empty host and means the socket /tmp/.X11-unix/X9.
    if (host.isEmpty() || host == "unix") {
        const QString path = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (!QFileInfo::exists(path))
            return QStringLiteral("no X server there (no socket %1)").arg(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copying one byte less than the field holds keeps the last zero of the cleared address as
        // terminator.
        std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
        const int error = reach(AF_UNIX, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        if (error == ECONNREFUSED)
            return QStringLiteral("refused (no X server listens on %1)").arg(path);
        // An error of 0 means the socket accepts connections although xcb's attempt failed; it is
        // worded as a refused connection, since the text for 0 would report success.
        return QStringLiteral("%1 (%2)").arg(errnoText(error ? error : ECONNREFUSED), path);
    }
    // X over TCP listens at 6000 plus the display number, so localhost:10 is reached at port 6010.
    const QByteArray port = QByteArray::number(6000 + number);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found)
        return QStringLiteral("the host %1 is not known").arg(QString::fromLocal8Bit(host));
    const int error = reach(found->ai_family, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    const QString where = QString::fromLocal8Bit(host + ':' + port);
    if (error == ECONNREFUSED)
        return QStringLiteral("refused (no X server listens at %1; a closed ssh forward?)").arg(where);
    return QStringLiteral("%1 (%2)").arg(errnoText(error ? error : ECONNREFUSED), where);
}

// Opens the X display; empty and the connection kept in hold where it opens. The server's
// reason for turning us away, which xcb writes on stderr, is caught and put in the line.
QString openX11(const QByteArray &display, std::unique_ptr<DisplayHold> &hold)
{
    char *host = nullptr;
    int number = 0;
    if (!xcb_parse_display(display.constData(), &host, &number, nullptr))
        return QStringLiteral("not an X display name");
    // xcb_parse_display allocates the host with malloc, so it is copied here and then given back
    // with free().
    const QByteArray hostName(host ? host : "");
    std::free(host);
    int caught[2];
    // Nobody reads the pipe until xcb_connect returns. Non-blocking, a full pipe makes a write
    // fail instead of hanging the start.
    const bool catching = ::pipe2(caught, O_CLOEXEC | O_NONBLOCK) == 0;
    // If the pipe or this copy cannot be made, stderr stays as it is and xcb's words go straight
    // there.
    const int saved = catching ? ::dup(STDERR_FILENO) : -1;
    if (saved >= 0)
        ::dup2(caught[1], STDERR_FILENO);
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    QByteArray said;
    if (catching) {
        // stderr is put back before anything else runs, or later messages would vanish into the
        // pipe.
        if (saved >= 0) {
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
        }
        ::close(caught[1]);
        char buffer[512];
        const ssize_t n = ::read(caught[0], buffer, sizeof buffer);
        if (n > 0)
            said = QByteArray(buffer, int(n)).trimmed();
        ::close(caught[0]);
    }
    // xcb_connect returns an object even on failure, never null, so the error has to be asked for,
    // and a failed connection still needs xcb_disconnect.
    if (xcb_connection_has_error(c) == 0) {
        hold = std::make_unique<XConnection>(c);
        return {};
    }
    xcb_disconnect(c);
    // Words caught on stderr are given as the reason. Only after silence is the address tried
    // again to learn why.
    if (!said.isEmpty()) {
        const QString words = QString::fromLocal8Bit(said).simplified();
        // Without its first letter the word matches both "Authorization" and "authorized".
        if (words.contains(QLatin1String("uthoriz")))
            return QStringLiteral("not authorised (the server says \"%1\"; is XAUTHORITY right?)").arg(words);
        return QStringLiteral("refused by the server (\"%1\")").arg(words);
    }
    return x11Unreached(hostName, number);
}

QString openWayland(const QString &socket)
{
    const QByteArray path = socket.toLocal8Bit();
    sockaddr_un address{};
    // Must come before the copy below. A path that fills the field exactly is refused too, which
    // leaves a zero at the end: with Linux's 108 bytes, 107 is the longest that passes.
    if (path.size() >= int(sizeof address.sun_path))
        return QStringLiteral("the socket's path %1 is too long").arg(socket);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int error = reach(AF_UNIX, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    if (error == 0)
        return {};
    if (error == ENOENT)
        return QStringLiteral("no socket %1").arg(socket);
    if (error == ECONNREFUSED)
        return QStringLiteral("refused (no compositor listens on %1)").arg(socket);
    if (error == EACCES)
        return QStringLiteral("not allowed to open %1").arg(socket);
    return QStringLiteral("%1 (%2)").arg(errnoText(error), socket);
}

} // namespace

bool saidNoDisplay(int argc, char **argv, std::unique_ptr<DisplayHold> &hold)
{
    // The lambda refers to the caller's hold, which is fine as probes lives only for this call.
    // The Wayland probe closes its socket at once and keeps nothing.
    const DisplayProbes probes{[&hold](const QByteArray &display) { return openX11(display, hold); }, openWayland};
    const QString line = noDisplayLine(readDisplaySettings(argc, argv), probes);
    if (line.isEmpty())
        return false;
    hold.reset();
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return true;
}
