// SPDX-License-Identifier: MIT
// A later start hands its message to the copy that holds the lock, over the socket
// in the runtime folder: whole, once, and nothing longer than a token can be; the
// socket is the player's alone, and one left by a killed copy is no obstacle.
#include "SingleCopy.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A holder and what it was told.
struct Holder {
    SingleCopyLock lock;
    QList<QByteArray> told;
    Holder()
    {
        lock.onCalled([this](const QByteArray &message) { told << message; });
    }
};

// Told once the message and then a last word, the holder has read them both.
QList<QByteArray> tellAndEnd(Holder &holder, const QByteArray &message)
{
    SingleCopyLock later;
    if (later.take())
        return {"the later start took the lock"};
    later.callHolder(message);
    later.callHolder("end");
    if (!QTest::qWaitFor([&] { return holder.told.contains("end"); }))
        return {"the last word never came"};
    QTest::qWait(100); // anything still coming in on the first call
    QList<QByteArray> told = holder.told;
    told.removeOne("end");
    return told;
}

} // namespace

class TestSingleCopy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        ::umask(022); // what a desktop session gives its programs
    }

    void cleanup()
    {
        QFile::remove(socketPath());
        QFile::remove(runtime_.filePath("hakoron.lock"));
    }

    void message_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("a launcher's token") << QByteArray("abc-123\nmachine_TIME42") << true;
        QTest::newRow("no token at all") << QByteArray("\n") << true;
        QTest::newRow("as long as a message may be") << QByteArray(4096, 'x') << true;
        QTest::newRow("one byte too long") << QByteArray(4097, 'x') << false;
        QTest::newRow("far too long") << QByteArray(100000, 'x') << false;
    }
    void message()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, delivered);
        Holder holder;
        QVERIFY(holder.lock.take());
        const QList<QByteArray> expected = delivered ? QList<QByteArray>{message} : QList<QByteArray>{};
        QCOMPARE(tellAndEnd(holder, message), expected);
    }

    void socketIsThePlayersOwn()
    {
        Holder holder;
        QVERIFY(holder.lock.take());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(socketPath()).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    // The listening socket, and a later start's call while it is read, are closed in every program
    // the game starts (the browser of the About window's link, say): a browser holding the socket
    // would keep the player's next start from knowing the game had ended.
    void socketStaysOutOfChildren()
    {
        Holder holder;
        QVERIFY(holder.lock.take());
        const QByteArray path = QFile::encodeName(socketPath());
        // A later start's call, still open.
        const int caller = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un to{};
        to.sun_family = AF_UNIX;
        std::memcpy(to.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::connect(caller, reinterpret_cast<const sockaddr *>(&to), sizeof to), 0);
        // The listener and the call it took, both named by the socket's path.
        const auto ours = [&] {
            QList<int> fds;
            for (const QString &entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
                sockaddr_un address{};
                socklen_t size = sizeof address;
                const int fd = entry.toInt();
                if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0
                    && address.sun_family == AF_UNIX && path == address.sun_path)
                    fds << fd;
            }
            return fds;
        };
        QTRY_COMPARE(ours().size(), 2);
        for (int fd : ours())
            QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        ::close(caller);
        QTRY_VERIFY(!holder.told.isEmpty()); // the call is over before its holder goes
    }

    // A copy killed while it listened leaves its socket; the next holder listens in its place.
    void socketLeftByAKilledCopy()
    {
        const QByteArray path = QFile::encodeName(socketPath());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        Holder holder;
        QVERIFY(holder.lock.take());
        QCOMPARE(tellAndEnd(holder, "token"), QList<QByteArray>{"token"});
    }

private:
    QString socketPath() const { return runtime_.filePath("hakoron.socket"); }

    QTemporaryDir runtime_;
};

QTEST_GUILESS_MAIN(TestSingleCopy)
#include "test_single_copy.moc"
