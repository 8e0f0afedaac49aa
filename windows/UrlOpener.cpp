#include "UrlOpener.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <exception>
#include <memory>

namespace {
// The shell's "file not found" and xdg-open's "the action failed".
constexpr int NotFound = 2;
constexpr int ActionFailed = 4;
} // namespace

DesktopOpener::DesktopOpener(QString program, std::chrono::milliseconds verdictWait)
    : program_(std::move(program))
    , verdictWait_(verdictWait)
{
}

// How xdg-open's outcome reads in the shell's terms:
// - not installed: 2, file not found;
// - installed but no process could be made (fork, pipes): 0, out of resources;
// - exit 0: success; still running after the wait: success too, since xdg-open
//   stays as long as a browser it started itself;
// - exit 1 to 4 (syntax, file not found, no tool, action failed) lie in the
//   shell's failure range and pass as they are; any other exit or a crash: 4;
// - the wait itself going wrong, or an exception: an error.
int DesktopOpener::running() const
{
    return int(std::count_if(running_.begin(), running_.end(), [](const QPointer<QProcess> &p) { return !p.isNull(); }));
}

OpenResult DesktopOpener::open(const QString &url)
{
    try {
        const QString path = QStandardPaths::findExecutable(program_);
        if (path.isEmpty())
            return {NotFound, false};

        auto process = std::make_unique<QProcess>();
        process->setProgram(path);
        process->setArguments({url});
        process->setWorkingDirectory(QCoreApplication::applicationDirPath());
        // A browser that inherits these must not hold pipes of ours.
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start();
        if (!process->waitForStarted())
            return {0, false};
        if (!process->waitForFinished(int(verdictWait_.count()))) {
            if (process->error() != QProcess::Timedout)
                return {0, true};
            // Deleting it would kill the browser; it goes when it ends.
            QProcess *running = process.release();
            QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
            std::erase_if(running_, [](const QPointer<QProcess> &p) { return p.isNull(); });
            running_.emplace_back(running);
            return {Opened, false};
        }
        const int status = process->exitCode();
        if (process->exitStatus() != QProcess::NormalExit)
            return {ActionFailed, false};
        if (status == 0)
            return {Opened, false};
        return {status >= 1 && status <= 32 ? status : ActionFailed, false};
    } catch (const std::exception &) {
        return {0, true};
    }
}
