// SPDX-License-Identifier: MIT
// Opens a web address with the desktop's handler.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

// What an attempt to open came to. The shell's "open" answers with a number:
// above 32 a handler took the address, 0 is out of memory or resources, and
// the codes between are failures; xdg-open's exits name the failures.
enum class Opening {
    Opened,        // a handler took the address
    ShortOfMemory, // a process could not be made
    BadSyntax,     // xdg-open's exit 1
    NotFound,      // no handler installed, or xdg-open's exit 2
    NoTool,        // xdg-open's exit 3: nothing to open it with
    Failed,        // xdg-open's exit 4, or any other exit, or a crash
    BrokeDown,     // the attempt itself went wrong
};

class UrlOpener {
public:
    using Verdict = std::function<void(Opening)>;
    virtual ~UrlOpener() = default;
    // Starts opening url and returns at once. The verdict comes later from
    // the event loop, and only while context still exists.
    virtual void open(const QString &url, QObject *context, Verdict verdict) = 0;

protected:
    // Hands the verdict to context's thread through the event loop.
    static void deliver(QObject *context, Verdict verdict, Opening result);
};

// The desktop's handler (xdg-open), started without a shell in the program's
// folder. Its exit within the verdict wait is the outcome; one still running
// after that is taken as a browser that opened the page. Handlers belong to
// no window: closing the window or destroying the opener lets them run on,
// neither waited for nor killed, and each is reaped when it ends.
class DesktopOpener final : public UrlOpener {
public:
    explicit DesktopOpener(QString program = QStringLiteral("xdg-open"),
                           std::chrono::milliseconds verdictWait = std::chrono::milliseconds(2000));
    void open(const QString &url, QObject *context, Verdict verdict) override;
    // Handlers started here that have not ended yet.
    int running() const;

private:
    void judge(QProcess *process, const QPointer<QObject> &receiver, const Verdict &verdict);

    QString program_;
    std::chrono::milliseconds verdictWait_;
    std::vector<QPointer<QProcess>> running_;
};
