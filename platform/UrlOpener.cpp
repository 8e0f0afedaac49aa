// SPDX-License-Identifier: MIT
#include "UrlOpener.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace {
// An exit of xdg-open: 0 is success, 1 to 4 name their failure; any other exit, or a crash,
// is a failed action.
Opening exitVerdict(int status, QProcess::ExitStatus how)
{
    if (how != QProcess::NormalExit)
        return Opening::Failed;
    switch (status) {
    case 0: return Opening::Opened;
    case 1: return Opening::BadSyntax;
    case 2: return Opening::NotFound;
    case 3: return Opening::NoTool;
    default: return Opening::Failed;
    }
}
} // namespace

void UrlOpener::deliver(QObject *context, Verdict verdict, Opening result)
{
    if (context)
        QMetaObject::invokeMethod(
            context, [verdict = std::move(verdict), result] { verdict(result); }, Qt::QueuedConnection);
}

DesktopOpener::DesktopOpener(QString program, std::chrono::milliseconds verdictWait)
    : program_(std::move(program))
    , verdictWait_(verdictWait)
{
}

int DesktopOpener::running() const
{
    return int(
        std::count_if(running_.begin(), running_.end(), [](const QPointer<QProcess> &p) { return !p.isNull(); }));
}

namespace {

// Owned by no one and deleted only once it has ended: deleting a running
// QProcess kills it, and xdg-open often becomes the browser.
QProcess *handlerProcess(const QString &path, const QString &url)
{
    auto *process = new QProcess;
    process->setProgram(path);
    process->setArguments({url});
    process->setWorkingDirectory(QCoreApplication::applicationDirPath());
    // A browser that inherits these must not hold pipes of ours.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    return process;
}

} // namespace

// The first of the handler's exit, its failure to start and the end of the
// wait decides; a process that cannot be made (fork, pipes) is short of
// resources, and the attempt going wrong otherwise has broken down.
void DesktopOpener::judge(QProcess *process, const QPointer<QObject> &receiver, const Verdict &verdict)
{
    auto *wait = new QTimer(process);
    wait->setSingleShot(true);
    wait->setInterval(verdictWait_);
    auto decided = std::make_shared<bool>(false);
    auto decide = [receiver, verdict, wait, decided](Opening r) {
        if (std::exchange(*decided, true))
            return;
        wait->stop();
        deliver(receiver, verdict, r);
    };
    QObject::connect(wait, &QTimer::timeout, process, [decide] { decide(Opening::Opened); });
    QObject::connect(process, &QProcess::finished, process, [process, decide](int status, QProcess::ExitStatus how) {
        decide(exitVerdict(status, how));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, decide](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            decide(Opening::ShortOfMemory);
            process->deleteLater();
        } else if (e != QProcess::Crashed) { // a crash is judged by its exit
            decide(Opening::BrokeDown);
        }
    });
    wait->start();
}

// Not installed is not found; an exception breaks the attempt down.
void DesktopOpener::open(const QString &url, QObject *context, Verdict verdict)
{
    const QPointer<QObject> receiver(context);
    try {
        const QString path = QStandardPaths::findExecutable(program_);
        if (path.isEmpty()) {
            deliver(receiver, verdict, Opening::NotFound);
            return;
        }
        QProcess *process = handlerProcess(path, url);
        std::erase_if(running_, [](const QPointer<QProcess> &p) { return p.isNull(); });
        running_.emplace_back(process);
        judge(process, receiver, verdict);
        process->start();
    } catch (const std::exception &) {
        deliver(receiver, verdict, Opening::BrokeDown);
    }
}
