// SPDX-License-Identifier: MIT
// The game's own modality: while a dialog runs, the windows behind it take no
// input; a press on one of them brings the dialog back and in front; the
// dialogs go down with the window they belong to and come back with it; and
// the dialog's result comes back as QDialog::exec() gives it.
#include "Modal.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A window with a button and a shortcut that count what reaches them.
struct Owner {
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("b"), &window);
    QShortcut *shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+G")), &window);
    int clicks = 0;
    int shortcuts = 0;

    Owner()
    {
        window.resize(300, 200);
        button->setGeometry(10, 10, 80, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        window.show();
        window.activateWindow();
    }
};

class DoneAtOnce final : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent *) override { done(3); }
};

// Runs the dialog modal, with the test's steps run inside it once it shows. Its own timer, not
// the tests' ModalAnswers, which find the dialog by the topModal() tested here. The dialog is
// done whatever the checks find, so that a failure ends the call.
int runModal(QDialog &dialog, std::function<void()> steps)
{
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        const bool active = QTest::qWaitForWindowActive(&dialog);
        if (active)
            steps();
        dialog.done(7);
        QVERIFY(active);
    });
    return execModal(dialog);
}

} // namespace

class TestModal : public QObject {
    Q_OBJECT

private slots:
    // A click, a key and a shortcut on the window behind reach nothing; the click
    // brings the dialog back in front. Afterwards the window takes them again.
    void windowBehindTakesNoInput()
    {
        Owner owner;
        QVERIFY(QTest::qWaitForWindowActive(&owner.window));
        QDialog dialog(&owner.window);
        const int result = runModal(dialog, [&] {
            QCOMPARE(topModal(), &dialog);
            owner.window.activateWindow();
            QTRY_VERIFY(owner.window.isActiveWindow() || dialog.isActiveWindow());
            QTest::mouseClick(owner.button, Qt::LeftButton);
            QTest::keyClick(&owner.window, Qt::Key_G, Qt::AltModifier);
            QTest::keyClick(owner.button, Qt::Key_Space);
            QTRY_VERIFY(dialog.isActiveWindow());
            QCOMPARE(owner.clicks, 0);
            QCOMPARE(owner.shortcuts, 0);
        });
        QCOMPARE(result, 7);
        QVERIFY(!topModal());
        QTest::mouseClick(owner.button, Qt::LeftButton);
        QCOMPARE(owner.clicks, 1);
    }

    // A box opened from a dialog blocks the dialog too, and a press on it brings
    // the box back, not the dialog.
    void boxOverADialog()
    {
        Owner owner;
        QDialog dialog(&owner.window);
        auto *inDialog = new QPushButton(QStringLiteral("d"), &dialog);
        int dialogClicks = 0;
        connect(inDialog, &QPushButton::clicked, [&] { ++dialogClicks; });
        runModal(dialog, [&] {
            QDialog box(&dialog);
            runModal(box, [&] {
                QCOMPARE(topModal(), &box);
                dialog.activateWindow();
                QTest::mouseClick(inDialog, Qt::LeftButton);
                QTRY_VERIFY(box.isActiveWindow());
                QCOMPARE(dialogClicks, 0);
            });
            QCOMPARE(topModal(), &dialog);
            QTest::mouseClick(inDialog, Qt::LeftButton);
            QCOMPARE(dialogClicks, 1);
        });
    }

    // Minimised with the window they belong to, and back with it.
    void dialogsFollowTheirWindow()
    {
        Owner owner;
        QDialog dialog(&owner.window);
        runModal(dialog, [&] {
            owner.window.windowHandle()->setWindowStates(Qt::WindowMinimized);
            QTRY_VERIFY(dialog.isMinimized());
            owner.window.windowHandle()->setWindowStates(Qt::WindowNoState);
            QTRY_VERIFY(!dialog.isMinimized());
            QTRY_VERIFY(dialog.isActiveWindow());
        });
    }

    // A dialog that is done as it shows ends the call instead of waiting for ever.
    void doneAsItShows()
    {
        Owner owner;
        DoneAtOnce dialog(&owner.window);
        QCOMPARE(execModal(dialog), 3);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!topModal());
    }
};

QTEST_MAIN(TestModal)
#include "test_modal.moc"
