// SPDX-License-Identifier: MIT
// The player's clicks and keys while a record is stored, on the X11 platform, whose event queue
// is the one that holds them (an Xvfb of the test's own, clicked into with xdotool): they wait for
// the store and are acted on afterwards, as the windows then stand, and a press of 終了 that
// waited starts no second name box and no second store.
#include "FakeServices.h"
#include "Modals.h"
#include "PrivateX.h"
#include "frmMSG.h"

#include <QApplication>
#include <QInputDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// A real click or key, through the X server, as the player makes it.
bool xdotool(const QStringList &args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

// Another copy holding the lock beside path until released, or for 20 s.
class OtherCopy {
public:
    explicit OtherCopy(const QString &path)
        : thread_([this, path] {
            const basKBN_API::ProfileLock lock(path, std::chrono::milliseconds(0));
            held_ = true;
            for (int i = 0; i < 4000 && !release_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        })
    {
        while (!held_)
            QThread::msleep(1);
    }
    ~OtherCopy()
    {
        release();
        thread_.join();
    }
    void release() { release_ = true; }

private:
    std::atomic<bool> held_ = false, release_ = false;
    std::thread thread_;
};

bool clickAt(const QWidget *w)
{
    const QPoint p = w->mapToGlobal(w->rect().center());
    return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

class TestStoreInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // While another copy holds the lock, Enter on the result window and a click on a button of the
    // window behind it come in: nothing is done with them during the wait; afterwards the click is,
    // the result window having closed, and the Enter finds 終了 already pressed.
    void inputWaitsForTheStore()
    {
        QTemporaryDir dir;
        GameState s;
        FakeServices fakes;
        s.Game.Score = 865;
        const QString path = dir.filePath(QStringLiteral("hakoron.ini"));
        fakes.records.files = {path, path};

        QWidget owner;
        owner.setGeometry(20, 20, 200, 100);
        QPushButton behind(QStringLiteral("後ろ"), &owner);
        behind.setGeometry(0, 0, 200, 100);
        int clicks = 0;
        connect(&behind, &QPushButton::clicked, [&] { ++clicks; });
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        OtherCopy other(path);

        frmMSG w(s, fakes.services(), &owner);
        w.setHeadline(QStringLiteral("ゲームオーバー"));
        w.setTallyShown(false);
        int clicksInTheStore = -1;
        bool sent = false, tools = true;
        ModalAnswers answers{[&](QDialog *) {
                                 QVERIFY(QTest::qWaitForWindowExposed(&w));
                                 tools = clickAt(control(w, "cmdEND")) && tools;
                             },
                             [&](QDialog *name) {
                                 auto *box = qobject_cast<QInputDialog *>(name);
                                 QVERIFY(box);
                                 box->setTextValue(QStringLiteral("太郎"));
                                 box->accept();
                             }};
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (QApplication::overrideCursor() && !sent) {
                // The store waits, its busy pointer up.
                sent = true;
                tools = xdotool({QStringLiteral("key"), QStringLiteral("Return")}) && clickAt(&behind) && tools;
                QTimer::singleShot(300, [&] {
                    clicksInTheStore = clicks;
                    other.release();
                });
            }
        });
        watch.start(10);
        QCOMPARE(execModal(w), int(QDialog::Accepted));
        QTRY_COMPARE(clicks, 1);
        QTest::qWait(200);
        watch.stop();
        QVERIFY2(tools, "xdotool failed");
        QVERIFY(sent);
        QCOMPARE(clicksInTheStore, 0);
        QCOMPARE(answers.count(), 2); // the window, and one name box
        HighScoreTable stored;
        loadHighScores(stored, path);
        QCOMPARE(stored.HiScore[0], 865);
        QCOMPARE(stored.HiName[0], QStringLiteral("太郎"));
    }
};

int main(int argc, char **argv)
{
    const PrivateX x;
    if (!x.up())
        return 1;
    QApplication app(argc, argv);
    TestStoreInput test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_store_input.moc"
