// SPDX-License-Identifier: MIT
// The game's record keeping in a process of its own: copies that share a profile file, and the
// kill check of CI (scripts/ci-crash.sh).
//
//   record_copy record FILE LEVEL SCORE NAME DATE  loads the table, prints "loaded", waits for a
//                                                  line on stdin, records (the name box prints
//                                                  "asking" and waits for another line), prints
//                                                  whether it asked, what the table then holds
//                                                  and why the file does not (0: it does)
//   record_copy hold FILE [SECONDS]                takes the lock beside FILE, prints "held", and
//                                                  waits (SECONDS, then lets go and ends)
//   record_copy churn FILE LEVEL                   records ever higher scores until it is killed
//   record_copy kills FOLDER ROUNDS SECONDS        kills churning copies at random moments and
//                                                  checks the file after every kill
//   record_copy as UID[:GID,...] ...               any of these as the user UID, whose own group is
//                                                  UID and who is also in the groups GID (run by root)
#include "HighScores.h"
#include "Profile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const std::array<QString, 3> Sections{QStringLiteral("初級"), QStringLiteral("中級"), QStringLiteral("上級")};

void say(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

int record(const QString &file, int16_t level, int32_t score, const QString &name, const QDate &date)
{
    HighScoreTable t;
    loadHighScores(t, file);
    say(QStringLiteral("loaded"));
    std::string line;
    std::getline(std::cin, line);
    bool asked = false;
    const RecordOutcome outcome = recordHighScore(
        t, level, score, file,
        [&](const QString &, const QString &, const QString &) {
            // The name box stays open until the next line.
            asked = true;
            say(QStringLiteral("asking"));
            std::getline(std::cin, line);
            return name;
        },
        [&] { return date; });
    const size_t l = size_t(level);
    say(QStringLiteral("%1\t%2\t%3\t%4\t%5")
            .arg(int(asked))
            .arg(t.HiScore[l])
            .arg(t.HiName[l], t.HiDate[l])
            .arg(int(outcome.notKept)));
    return 0;
}

int hold(const QString &file, int seconds)
{
    const basKBN_API::ProfileLock lock(file, std::chrono::seconds(5));
    say(lock.held() ? QStringLiteral("held") : QStringLiteral("not held"));
    if (seconds >= 0) {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        return 0;
    }
    for (;;)
        pause();
}

// Root's copy becomes another user's for good, groups and all: "UID" or "UID:GID,GID".
bool becomeUser(const QString &user)
{
    const uid_t uid = uid_t(user.section(QLatin1Char(':'), 0, 0).toUInt());
    std::vector<gid_t> groups;
    for (const QString &g : user.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        groups.push_back(gid_t(g.toUInt()));
    return setgroups(groups.size(), groups.data()) == 0 && setresgid(uid, uid, uid) == 0
        && setresuid(uid, uid, uid) == 0;
}

// What the churn stores for a score: a name and a date that tell which record they belong to.
QString nameFor(int32_t score) { return QString(score % 10 + 1, QChar(0x540D)); }
QDate dateFor(int32_t score) { return QDate(2000, 1, 1).addDays(score % 3650); }

int churn(const QString &file, int16_t level)
{
    HighScoreTable t;
    loadHighScores(t, file);
    const int32_t first = t.HiScore[size_t(level)] + 1;
    for (int32_t k = first;; ++k) {
        recordHighScore(
            t, level, k, file, [k](const QString &, const QString &, const QString &) { return nameFor(k); },
            [k] { return dateFor(k); });
        if (k == first)
            say(QStringLiteral("ready"));
    }
}

int32_t scoreIn(const QByteArray &content, int16_t level)
{
    return scoreFromText(basKBN_API::readProfileValue(content, Sections[size_t(level)], QStringLiteral("スコア"), 10));
}

// The record as three writes of one key each would leave it.
QByteArray recorded(const QByteArray &base, int16_t level, int32_t score)
{
    const QString &s = Sections[size_t(level)];
    QByteArray out = basKBN_API::writeProfileValue(base, s, QStringLiteral("スコア"), signedNumber(score));
    out = basKBN_API::writeProfileValue(out, s, QStringLiteral("名前"), nameFor(score));
    return basKBN_API::writeProfileValue(out, s, QStringLiteral("日時"), dateFor(score).toString(Qt::ISODate));
}

pid_t spawnChurn(const QString &file, int16_t level, int out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    const QByteArray f = QFile::encodeName(file);
    const QByteArray l = QByteArray::number(level);
    char self[] = "/proc/self/exe";
    char mode[] = "churn";
    char *argv[] = {self, mode, const_cast<char *>(f.constData()), const_cast<char *>(l.constData()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self, &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void killAndReap(pid_t pid)
{
    ::kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

qint64 timeToFirstRecord(const QString &file)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = spawnChurn(file, 0, pipe[1]);
    ::close(pipe[1]);
    pollfd ready{pipe[0], POLLIN, 0};
    const bool started = pid > 0 && ::poll(&ready, 1, 10000) == 1;
    const qint64 us = clock.nsecsElapsed() / 1000;
    if (pid > 0)
        killAndReap(pid);
    ::close(pipe[0]);
    return started ? us : -1;
}

std::optional<QByteArray> contentOf(const QString &file)
{
    if (!QFileInfo::exists(file))
        return std::nullopt;
    QByteArray c;
    if (!basKBN_API::readProfile(file, c))
        return QByteArray("(unreadable)");
    return c;
}

int fail(const QString &why)
{
    say(QStringLiteral("FAIL: ") + why);
    return 1;
}

int kills(const QString &folder, int rounds, int seconds)
{
    const QString file = QDir(folder).filePath(QStringLiteral("hakoron.ini"));
    const QString lockFile = file + QStringLiteral(".lock");
    QByteArray start;
    for (const char *line :
         {"; records", "", "[中級]", "スコア= 500", "名前=中", "日時=2001-02-03", "", "[上級]", "スコア= 7"})
        start += basKBN_API::toCodePage(QString::fromUtf8(line)) + "\r\n";
    // Files a cleanup must leave alone, however old.
    const QStringList decoys{QStringLiteral("hakoron.ini.backup"), QStringLiteral("hakoron.ini.tmp-abc"),
                             QStringLiteral("other.ini.tmp-Ab12Cd"), QStringLiteral("hakoron.ini.tmp-Ab12Cd.x")};
    for (const QString &d : decoys) {
        QFile f(QDir(folder).filePath(d));
        const QDateTime longAgo = QDateTime::currentDateTime().addDays(-2);
        if (!f.open(QIODevice::WriteOnly) || !f.setFileTime(longAgo, QFileDevice::FileModificationTime))
            return fail(QStringLiteral("cannot make ") + d);
    }

    const QRegularExpression ours(QStringLiteral("^hakoron\\.ini\\.tmp-[A-Za-z0-9]{6}$"));

    // How long a churning copy takes to its first record (the fastest of three starts, the
    // first may wait for the disk): the kills spread over three times that.
    qint64 firstRecordUs = -1;
    for (int i = 0; i < 3; ++i) {
        QFile::remove(file);
        const qint64 us = timeToFirstRecord(file);
        if (us < 0)
            return fail(QStringLiteral("a churning copy made no record within 10 s"));
        firstRecordUs = firstRecordUs < 0 ? us : std::min(firstRecordUs, us);
    }
    const qint64 spreadUs = 3 * firstRecordUs;
    // Those copies were killed too, maybe with a temporary of their next record made.
    basKBN_API::removeStaleTemporaries(file, std::chrono::seconds(0));
    QFile::remove(lockFile);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<qint64> moment(0, spreadUs);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    int changed = 0;
    int inStore = 0;   // kills that left the lock file: they came while a record was stored
    int inReplace = 0; // kills that left a temporary file: between its making and its rename
    for (; done < rounds && clock.elapsed() < seconds * 1000; ++done) {
        const int16_t level = int16_t(done % 3);
        if (done % 5 == 0) {
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(start) != start.size())
                return fail(QStringLiteral("cannot write the start file"));
        } else if (done % 5 == 4) {
            QFile::remove(file);
        }
        const std::optional<QByteArray> base = contentOf(file);
        const int32_t best = base ? scoreIn(*base, level) : 0;

        const pid_t pid = spawnChurn(file, level, devNull);
        if (pid <= 0)
            return fail(QStringLiteral("cannot start a churning copy"));
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        killAndReap(pid);

        const std::optional<QByteArray> now = contentOf(file);
        const QString round = QStringLiteral("round %1 (seed %2): ").arg(done).arg(seed);
        if (now != base) {
            if (!now)
                return fail(round + QStringLiteral("the file is gone"));
            const int32_t k = scoreIn(*now, level);
            if (k <= best || *now != recorded(base.value_or(QByteArray()), level, k))
                return fail(round + QStringLiteral("neither the old file nor a whole new record:\n")
                            + QString::fromLatin1(now->toHex(' ')));
            ++changed;
        }

        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const qsizetype temporaries = before.filter(ours).size();
        if (temporaries > 1)
            return fail(round + QStringLiteral("more than one temporary file: ") + before.join(u' '));
        inStore += before.contains(QStringLiteral("hakoron.ini.lock"));
        inReplace += temporaries;
        basKBN_API::removeStaleTemporaries(file, std::chrono::seconds(0));
        QStringList after = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        after.removeOne(QStringLiteral("hakoron.ini"));
        after.removeOne(QStringLiteral("hakoron.ini.lock"));
        if (QSet<QString>(after.begin(), after.end()) != QSet<QString>(decoys.begin(), decoys.end()))
            return fail(round + QStringLiteral("the cleanup left or took the wrong files: ") + after.join(u' '));
        if (contentOf(file) != now)
            return fail(round + QStringLiteral("the cleanup changed the file"));
        // Its holder is dead; gone, it cannot be counted twice.
        QFile::remove(lockFile);
    }
    say(QStringLiteral("kill check: %1 kills in %2 s (seed %3): %4 after a new record, %5 while storing one, "
                       "%6 of them between writing and renaming; first record after %7 ms")
            .arg(done)
            .arg(double(clock.elapsed()) / 1000, 0, 'f', 1)
            .arg(seed)
            .arg(changed)
            .arg(inStore)
            .arg(inReplace)
            .arg(double(firstRecordUs) / 1000, 0, 'f', 1));
    if (done < 100)
        return fail(QStringLiteral("too few kills in the time"));
    if (changed < done / 10 || inStore == 0)
        return fail(QStringLiteral("the kills did not come while records were stored"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    if (args.value(0) == QLatin1String("as") && args.size() > 2) {
        if (!becomeUser(args[1])) {
            std::perror("record_copy: cannot become that user");
            return 2;
        }
        args = args.mid(2);
    }
    const QString mode = args.value(0);
    if (mode == QLatin1String("record") && args.size() == 6)
        return record(args[1], int16_t(args[2].toInt()), args[3].toInt(), args[4],
                      QDate::fromString(args[5], Qt::ISODate));
    if (mode == QLatin1String("hold") && (args.size() == 2 || args.size() == 3))
        return hold(args[1], args.size() == 3 ? args[2].toInt() : -1);
    if (mode == QLatin1String("churn") && args.size() == 3)
        return churn(args[1], int16_t(args[2].toInt()));
    if (mode == QLatin1String("kills") && args.size() == 4)
        return kills(args[1], args[2].toInt(), args[3].toInt());
    std::fputs("usage: record_copy [as UID] record|hold|churn|kills ...\n", stderr);
    return 2;
}
