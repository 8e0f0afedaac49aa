// Opens a web address with the desktop's handler.
#pragma once

#include <QPointer>
#include <QProcess>
#include <QString>

#include <chrono>
#include <vector>

// What an attempt to open came to, in the shell's terms: a code above 32 is
// success, 0 is out of memory or resources, any other code is a failure;
// error is set when the attempt itself broke down.
struct OpenResult {
    int code = 0;
    bool error = false;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual OpenResult open(const QString &url) = 0;
};

// The desktop's handler (xdg-open), started without a shell in the program's
// folder. It waits a little for the handler's verdict; one still running
// after that is taken as a browser that opened the page.
class DesktopOpener final : public UrlOpener {
public:
    explicit DesktopOpener(QString program = QStringLiteral("xdg-open"),
                           std::chrono::milliseconds verdictWait = std::chrono::milliseconds(2000));
    OpenResult open(const QString &url) override;
    // Handlers started here that have not ended yet.
    int running() const;

    static constexpr int Opened = 33;

private:
    QString program_;
    std::chrono::milliseconds verdictWait_;
    // Never deleted while they run: that would kill the browser they became.
    std::vector<QPointer<QProcess>> running_;
};
