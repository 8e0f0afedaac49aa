// SPDX-License-Identifier: MIT
// libFuzzer target for the profile store, driven through its seam (FileCalls) over a file system
// in memory (MemoryFiles.h), with a fault under each operation.
//
// Input: byte 0 says what is in the file's place (its low three bits), byte 1 the number n of
// value bytes, byte 2 the number m of operations (up to 4); the next n bytes are the value as
// UTF-16, the next 2m bytes the operations, each with a fault; the rest is the file.
//
// The operations (reads, single-key writes, records, loads) run one by one, each over a call that
// fails as the kernel fails it, an interruption, a short write, or another copy holding the lock.
// The file always holds what the same steps give on the bytes, old or new and never a mixture; a
// store fails only for a fault or for what is in the file's place (a FIFO at the lock, a link
// planted in a shared folder, a file of another user, a read-only file), and then says so;
// interruptions and short writes never fail it; no temporary file, open file or lock of ours is
// left; the file's owner never changes; and the seam holds the store to its order of calls.
#include "HighScores.h"
#include "MemoryFiles.h"
#include "Profile.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

using namespace basKBN_API;

namespace {

const std::array<QString, 3> Sections{QStringLiteral("初級"), QStringLiteral("中級"), QStringLiteral("上級")};
const std::array<QString, 3> Keys{QStringLiteral("スコア"), QStringLiteral("名前"), QStringLiteral("日時")};

void require(bool ok, const char *what) { MemoryFiles::require(ok, what); }

HighScoreTable tableOf(QByteArrayView content)
{
    QList<basKBN_API::ValueName> names;
    for (size_t i = 0; i < 9; ++i)
        names << basKBN_API::ValueName{Sections[i / 3], Keys[i % 3]};
    const QList<QString> v = readProfileValues(content, names, 10);
    HighScoreTable t;
    for (size_t i = 0; i < 3; ++i) {
        t.HiScore[i] = scoreFromText(v[qsizetype(3 * i)]);
        t.HiName[i] = v[qsizetype(3 * i + 1)];
        t.HiDate[i] = v[qsizetype(3 * i + 2)];
    }
    return t;
}

bool sameTable(const HighScoreTable &a, const HighScoreTable &b)
{
    return a.HiScore == b.HiScore && a.HiName == b.HiName && a.HiDate == b.HiDate;
}

// What is in the file's place.
// Seeded: an installed game, with no file of the player's yet and the administrator's file read
// for a start.
enum class Place { Plain, NoFolderYet, FifoAtTheLock, OwnLink, PlantedLink, OthersFile, ReadOnly, Seeded };

constexpr uid_t Player = 1000;
constexpr uid_t Other = 2000;
constexpr gid_t Family = 300; // a group of the player's, which the file is shared with
const std::string Home = "/home/p";
const std::string Folder = "/home/p/game";
const std::string File = "/home/p/game/hakoron.ini";
const std::string Data = "/home/p/data";
const std::string Target = "/home/p/data/real.ini"; // where a link at the file leads
const QString Path = QStringLiteral("/home/p/game/hakoron.ini");
const std::string Seed = "/usr/share/hakoron/hakoron.ini";

struct Fault {
    bool any = false;
    MemoryFiles::Call call = MemoryFiles::Open;
    int error = 0;       // 0: a short write
    int holdMs = -1;     // another copy holds the lock this long, or forever (a huge number)
    bool benign = false; // an interruption or a short write, which no store may fail for
};

// A fault byte below 0x80 is none; up to 0xEF one failing call of a kind; up to 0xF7 a held lock;
// above, a failing fchown.
Fault faultOf(uint8_t f)
{
    Fault out;
    if (f < 0x80)
        return out;
    out.any = true;
    if (f >= 0xF0 && f < 0xF8) {
        static constexpr int Holds[] = {100, 1000, 3000, 10000, 29000, 31000, 60000, 1 << 30};
        out.holdMs = Holds[f & 7];
        return out;
    }
    static constexpr int Errors[] = {EINTR, ENOSPC, EIO, EPERM, EACCES, EDQUOT, EROFS, 0};
    out.call = f >= 0xF8 ? MemoryFiles::Fchown : MemoryFiles::Call(((f - 0x80) >> 3) % MemoryFiles::Fchown);
    out.error = Errors[f & 7];
    if (out.error == 0 && out.call != MemoryFiles::Write)
        out.error = EINTR;
    using C = MemoryFiles::Call;
    const bool retried = out.call == C::Open || out.call == C::Read || out.call == C::Write || out.call == C::Fsync
                      || out.call == C::Close || out.call == C::Rename || out.call == C::Unlink || out.call == C::Flock;
    out.benign = out.error == 0 || (out.error == EINTR && retried);
    return out;
}

struct World {
    MemoryFiles files;
    Place place = Place::Plain;
    std::string target = File; // the file that holds the records
    QByteArray seed;           // the administrator's file, when there is one

    World(Place p, const QByteArray &content)
        : place(p)
    {
        files.euid = Player;
        files.egid = Player;
        files.groups = {Family};
        files.add("/", S_IFDIR, 0755, 0);
        files.add("/home", S_IFDIR, 0755, 0);
        files.add(Home, S_IFDIR, 0755, Player);
        files.add(Data, S_IFDIR, 0755, Player);
        const bool shared = p == Place::PlantedLink || p == Place::OthersFile;
        if (p != Place::NoFolderYet)
            files.add(Folder, S_IFDIR, shared ? 01777 : 0755, shared ? 0 : Player);
        if (p == Place::OwnLink || p == Place::PlantedLink) {
            files.add(File, S_IFLNK, 0777, p == Place::PlantedLink ? Other : Player, Target);
            target = Target;
        }
        if (p == Place::FifoAtTheLock)
            files.add(File + ".lock", S_IFIFO, 0644, Player);
        if (p == Place::Seeded) {
            files.add("/usr", S_IFDIR, 0755, 0);
            files.add("/usr/share", S_IFDIR, 0755, 0);
            files.add("/usr/share/hakoron", S_IFDIR, 0755, 0);
            files.add(Seed, S_IFREG, 0644, 0, content.toStdString());
            seed = content;
        }
        if (!content.isEmpty() && p != Place::NoFolderYet && p != Place::Seeded) {
            const MemoryFiles::NodePtr n = files.add(target, S_IFREG, p == Place::ReadOnly ? 0444 : 0664,
                                                     p == Place::OthersFile ? Other : Player, content.toStdString());
            if (n->uid == Player)
                n->gid = Family;
        }
    }

    std::optional<QByteArray> content() const
    {
        const MemoryFiles::NodePtr n = files.at(target);
        if (!n)
            return std::nullopt;
        return QByteArray::fromStdString(n->data);
    }
    // Whether a read of the file sees it: the kernel does not follow a link planted in a sticky folder.
    bool readable() const { return place != Place::PlantedLink; }

    // What keeps a store that changes the file from being made, whatever the faults.
    basKBN_API::Failure blocker() const
    {
        using basKBN_API::Failure;
        const MemoryFiles::NodePtr n = files.at(target);
        switch (place) {
        case Place::FifoAtTheLock: return Failure::LockNotAFile;
        case Place::PlantedLink: return Failure::UnsafeLink;
        case Place::OthersFile: return n && n->uid != Player ? Failure::OthersFile : Failure::None;
        case Place::ReadOnly: return n && (n->mode & 0200) == 0 ? Failure::ReadOnlyFile : Failure::None;
        default: return Failure::None;
        }
    }

    void arm(const Fault &f)
    {
        files.clearFault();
        files.heldLock.clear();
        if (!f.any)
            return;
        if (f.holdMs >= 0) {
            if (place == Place::FifoAtTheLock)
                return;
            const std::string lock = (place == Place::OwnLink ? Target : File) + ".lock";
            if (!files.at(lock) && files.at(Folder) && files.at(std::string(lock).substr(0, lock.rfind('/'))))
                files.add(lock, S_IFREG, 0644, Other);
            files.heldLock = lock;
            files.heldUntil = files.now() + std::chrono::milliseconds(f.holdMs);
            return;
        }
        files.fault(f.call, f.error);
    }
    // The lock that the held lock of a fault stands for is another copy's, which makes it anew.
    bool lockHeldPastTheWait(const Fault &f) const
    {
        return f.holdMs >= 0 && std::chrono::milliseconds(f.holdMs) > basKBN_API::LockWait && !files.heldLock.empty();
    }
};

// Each operation: the low two bits of its byte say which, the rest its section, key, level or
// score; its second byte, the fault under it.
void throughTheStore(Place place, const QByteArray &content, int32_t length, const QString &value, QByteArrayView ops)
{
    using basKBN_API::Failure;
    World w(place, content);
    std::optional<QByteArray> model = w.content();
    HighScoreTable table;
    loadHighScores(table, Path, w.files);
    require(sameTable(table, w.readable() ? tableOf(model.value_or(QByteArray())) : HighScoreTable()),
            "loading gives the file's records");
    for (qsizetype i = 0; i + 1 < ops.size(); i += 2) {
        const uint8_t op = uint8_t(ops[i]);
        const Fault fault = faultOf(uint8_t(ops[i + 1]));
        const uint8_t arg = op >> 2;
        const QString &section = Sections[arg % 9 / 3];
        const QString &key = Keys[arg % 3];
        const QByteArray now = model.value_or(QByteArray());
        const MemoryFiles::NodePtr before = w.files.at(w.target);
        const uid_t owner = before ? before->uid : Player;
        const gid_t group = before ? before->gid : Player;
        const mode_t mode = before ? before->mode : 0;
        const Failure blocker = w.blocker();
        w.files.finalMode = before ? before->mode : 0666 & ~w.files.umask;
        w.arm(fault);
        // What the store came to: Written, Unchanged or a failure; the bytes a write would give.
        bool stored = false;
        bool failed = false;
        Failure why = Failure::None;
        QByteArray wanted = now;
        switch (op & 3) {
        case 0: {
            QByteArray read;
            const bool there = basKBN_API::readProfile(Path, read, w.files);
            if (!w.files.faultFired() && w.readable())
                require(there == model.has_value() && (!there || read == now), "a read of the file is its bytes");
            if (there)
                require(readProfileValue(read, section, key, length) == readProfileValue(now, section, key, length),
                        "a read of the file is a read of its bytes");
            break;
        }
        case 1: {
            wanted = writeProfileValue(now, section, key, value);
            const basKBN_API::StoreResult r = basKBN_API::updateProfile(
                Path, [&](const QByteArray &c) { return writeProfileValue(c, section, key, value); }, w.files);
            stored = r.update == basKBN_API::Update::Written;
            failed = r.update == basKBN_API::Update::Failed;
            why = r.failure;
            require(failed == (why != Failure::None), "a failure says why");
            require(r.update != basKBN_API::Update::Unchanged || wanted == now, "a change is not taken for none");
            break;
        }
        case 2: {
            const size_t l = arg % 3;
            const int32_t score = int32_t(arg / 3) * 100 - 300;
            const QDate day = QDate(2005, 6, 15).addDays(arg);
            const HighScoreTable inFile = w.readable() ? tableOf(now) : HighScoreTable();
            const int32_t best = std::max(table.HiScore[l], inFile.HiScore[l]);
            const HighScoreTable earlier = table; // with the records that wait to be stored
            const auto answer = [&](const QString &, const QString &, const QString &) { return value; };
            const bool seeded = w.place == Place::Seeded;
            const RecordOutcome o = recordHighScore(
                table, int16_t(l), score, Path, answer, [day] { return day; },
                seeded ? QString::fromStdString(Seed) : QString(), StoreAccess{&w.files, {}});
            // A fault may keep the file's own best from this copy's sight before the name box.
            require(o.recorded == (best <= score) || w.files.faultFired() || !w.readable(),
                    "the name is asked for a new best alone");
            // A player's first record starts from the administrator's file, which may hold a higher best.
            const bool fromSeed = seeded && !model;
            const QByteArray base = fromSeed ? w.seed : now;
            const int32_t baseBest = fromSeed ? tableOf(base).HiScore[l] : inFile.HiScore[l];
            if (o.recorded) {
                // The records that waited go in first, then this one, each unless the file holds a higher.
                const HighScoreTable baseTable = tableOf(base);
                QByteArray out = base;
                const auto put = [&](size_t i, int32_t s, const QString &name, const QString &date) {
                    if (baseTable.HiScore[i] <= s)
                        out = writeProfileValues(out, Sections[i],
                                                 {{Keys[0], signedNumber(s)}, {Keys[1], name}, {Keys[2], date}});
                };
                for (size_t i = 0; i < 3; ++i)
                    if (i != l && earlier.unsaved[i])
                        put(i, earlier.HiScore[i], earlier.HiName[i], earlier.HiDate[i]);
                put(l, score, nameFromAnswer(value), day.toString(Qt::ISODate));
                if (out != base)
                    wanted = out;
            }
            if (o.recorded && !w.files.faultFired())
                require(table.HiScore[l] == std::max(score, baseBest), "a record not kept stands in the table");
            failed = o.failed();
            why = o.notKept;
            if (o.recorded && !failed)
                require(table.unsaved == std::array<bool, 3>{},
                        "a record stored takes the records that waited with it");
            if (o.recorded && failed && !w.files.faultFired())
                require(table.unsaved[l] || table.HiScore[l] > score, "a record not stored waits for the next");
            stored = !failed && wanted != now;
            if (w.readable() && !w.files.faultFired())
                for (size_t j = 0; j < 3; ++j)
                    require(table.HiScore[j] >= inFile.HiScore[j], "after a record no best listed is below the file's");
            break;
        }
        default:
            loadHighScores(table, Path, w.files);
            if (!w.files.faultFired())
                require(sameTable(table, w.readable() ? tableOf(now) : HighScoreTable()),
                        "loading gives the file's records");
            break;
        }
        const bool changes = wanted != now;
        if (failed) {
            require(changes || w.files.faultFired() || blocker != Failure::None,
                    "a store that changes nothing fails only for a fault or for what is in the file's place");
            require(w.files.faultFired() || blocker != Failure::None || w.lockHeldPastTheWait(fault),
                    "a store fails only for a fault or for what is in the file's place");
            require(!(fault.benign && w.files.faultFired()) || blocker != Failure::None,
                    "an interruption or a short write never fails a store");
            if (!w.files.faultFired() && blocker != Failure::None)
                require(why == blocker, "the failure is what is in the file's place");
            if (!w.files.faultFired() && blocker == Failure::None)
                require(why == Failure::LockBusy, "a lock held past the wait is told as such");
        } else if (stored) {
            model = wanted;
            require(blocker == Failure::None, "nothing is written through what is in the file's place");
            require(w.files.renamedIn_.empty(), "the folder is synced after the rename");
        }
        require(w.content() == model, "the file holds what the bytes give, old or new");
        if (before && w.files.at(w.target)) {
            const MemoryFiles::Node &after = *w.files.at(w.target);
            require(after.uid == owner, "the file's owner never changes");
            require(after.mode == mode, "the file's mode never changes");
            // Only where the player may not give the group (a fault here) and it had no more than others.
            const bool refused = w.files.faultFired() && fault.call == MemoryFiles::Fchown && fault.error == EPERM;
            require(after.gid == group || (refused && ((mode >> 3) & 07 & ~mode) == 0),
                    "the file's group never changes");
        }
        if (w.place == Place::OwnLink || w.place == Place::PlantedLink)
            require(w.files.at(File) && w.files.at(File)->type == S_IFLNK, "a link stays a link");
        require(w.files.openFiles() == 0, "no file is left open");
        for (const std::string &folder : {Folder, Data})
            for (const std::string &name : w.files.list(folder))
                require(name.find(".tmp-") == std::string::npos, "no temporary file is left");
        // Another user's lock file in a sticky folder is not ours to remove.
        const MemoryFiles::NodePtr lock = w.files.at(w.target + ".lock");
        if (stored && !(w.files.faultFired() && fault.call == MemoryFiles::Unlink) && w.files.heldLock.empty()
            && w.place != Place::FifoAtTheLock)
            require(!lock || lock->uid != Player, "no lock file of ours is left by a store");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const Place place = Place(data[0] & 7);
    const int32_t length = data[0] >> 3;
    const size_t valueBytes = std::min<size_t>(data[1], size - 3) & ~size_t(1);
    const size_t opBytes = std::min<size_t>(2 * (data[2] % 5), size - 3 - valueBytes);
    QString value(qsizetype(valueBytes / 2), Qt::Uninitialized);
    std::memcpy(value.data(), data + 3, valueBytes);
    const QByteArrayView ops(reinterpret_cast<const char *>(data + 3 + valueBytes), qsizetype(opBytes));
    const QByteArray content(reinterpret_cast<const char *>(data + 3 + valueBytes + opBytes),
                             qsizetype(size - 3 - valueBytes - opBytes));
    throughTheStore(place, content, length, value, ops);
    return 0;
}
