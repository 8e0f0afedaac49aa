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

// What an attempt to open came to, in the shell's terms: a code above 32 is
// success, 0 is out of memory or resources, any other code is a failure;
// error is set when the attempt itself broke down.
struct OpenResult {
    int code = 0;
    bool error = false;
};

class UrlOpener {
public:
    using Verdict = std::function<void(OpenResult)>;
    virtual ~UrlOpener() = default;
    // Starts opening url and returns at once. The verdict comes later from
    // the event loop, and only while context still exists.
    virtual void open(const QString &url, QObject *context, Verdict verdict) = 0;

protected:
    // Hands the verdict to context's thread through the event loop.
    static void deliver(QObject *context, Verdict verdict, OpenResult result);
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

    static constexpr int Opened = 33;

private:
    void judge(QProcess *process, const QPointer<QObject> &receiver, const Verdict &verdict);

    QString program_;
    std::chrono::milliseconds verdictWait_;
    std::vector<QPointer<QProcess>> running_;
};
