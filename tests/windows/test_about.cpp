// SPDX-License-Identifier: MIT
// The About window: its layout and look, the version line, what closes it,
// the messages of the home-page link for each outcome, and how the desktop
// opener reads the handler it starts.
#include "Application.h"
#include "FakeServices.h"
#include "Fonts.h"
#include "Modals.h"
#include "Run.h"
#include "Windowing.h"
#include "frmAmd.h"
#include "frmKBNinfo.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// The About window shown modally over an owner, as the main window's menu command does.
struct Fixture {
    // Members are destroyed in reverse order, so the window goes first, before the opener it
    // refers to and before its owner. In the other order the owner would delete its child window
    // and the unique_ptr would delete it again.
    QWidget owner;
    FakeOpener opener;
    std::unique_ptr<frmKBNinfo> about;
    Fixture()
    {
        owner.setGeometry(40, 40, 300, 300);
        owner.show();
        about = std::make_unique<frmKBNinfo>(opener, &owner);
        // Modality takes effect when a window is shown, so it is set before show(). With show()
        // instead of exec() the constructor returns, and the test drives the window itself.
        about->setWindowModality(Qt::ApplicationModal);
        about->show();
        // A constructor cannot fail the test by returning, so a window that is not exposed only
        // leaves a warning, and the checks that follow still run.
        if (!QTest::qWaitForWindowExposed(about.get()))
            qWarning("the About window was not exposed");
    }
    // The pointer needs no null check: control() ends the whole run with qFatal when no child of
    // that type has that name.
    template <class T = QLabel>
    T *get(const QString &name) const
    {
        return control<T>(*about, name);
    }
    QLabel *link() const { return get(QStringLiteral("Label1")); }
    QPushButton *cmdOK() const { return get<QPushButton>(QStringLiteral("cmdOK")); }
};

const QColor Black(0, 0, 0);

// The text of a failure box, lines joined by CR LF. An empty middle leaves a blank line: the
// failure sentence, two line breaks, then the fallback address.
QString failureText(const QString &middle)
{
    return QStringLiteral("失敗しました。\r\n") + middle + QStringLiteral("\r\n") + frmKBNinfo::FallbackPageAddress();
}

// A stand-in for xdg-open: an executable file with this script.
QString fakeHandler(const QTemporaryDir &dir, const QByteArray &script)
{
    const QString path = dir.filePath(QStringLiteral("fake-open"));
    QFile f(path);
    // An empty path tells the caller that the script could not be written; desktopOpener() checks
    // for it before it starts anything.
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(script + "\n");
    // Closing flushes the script and releases the write handle. Linux refuses to execute a file
    // that is still open for writing.
    f.close();
    // The execute bit lets the kernel start the file directly, by the interpreter its "#!" line
    // names.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. initTestCase() runs once before them all and init() before every row, so
// each row starts from a fresh fixture and the usual version.
class TestAbout : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;

private slots:
    void initTestCase()
    {
        // Test mode moves the standard writable locations to test folders, so the run does not
        // touch the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        setUpApplication(*qApp);
    }
    // The version belongs to the whole application and version() changes it, so it is put back
    // before each test; otherwise the result would depend on the order of the tests.
    void init() { QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0")); }

    // The window's caption, border, buttons, owner and place on the screen.
    void window()
    {
        Fixture f;
        frmKBNinfo &w = *f.about;
        QCOMPARE(w.windowTitle(), QStringLiteral("ハコロンについて"));
        // The client area in screen coordinates: its origin mapped to the screen, with its own
        // size. The caption and the frame lie outside this rectangle.
        QCOMPARE(QRect(w.client()->mapToGlobal(QPoint(0, 0)), w.client()->size()), QRect(156, 129, 267, 175));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.windowType(), Qt::Dialog);
        // The window manager draws nothing; the window draws its caption and no buttons.
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                      Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            QVERIFY(!flags.testFlag(button));
        // Transient for its owner, hence not in the task bar.
        QVERIFY(w.windowHandle());
        // Both native windows exist by now because the fixture has shown both widgets;
        // windowHandle() is null for a widget that has no native window yet.
        QCOMPARE(w.windowHandle()->transientParent(), f.owner.windowHandle());

        // The caption: the title in the active window's colours above the client area.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // RGB32 pixels read back with full alpha, as QColor::rgb() gives them, so the two can be
        // compared directly.
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QMargins frame = CaptionedDialog::frame();
        // The left margin is the thickness of the border, and it serves for the top border too.
        // The bar is what remains of the top margin below that border, less one row.
        const QRect bar(frame.left(), frame.left(), w.width() - frame.left() - frame.right(),
                        frame.top() - frame.left() - 1);
        const QRgb face = w.palette().color(QPalette::Highlight).rgb();
        // At the right end of the bar, halfway down, there is neither title nor button, so the
        // plain caption colour must show.
        QCOMPARE(shot.pixel(bar.right(), bar.center().y()), face);
        // Counts the pixels of the middle row, in the left half, that differ from the caption
        // colour. They belong to the title's glyphs; their exact number depends on the font, so
        // more than five is enough.
        int text = 0;
        for (int x = bar.left(); x < bar.left() + bar.width() / 2; ++x)
            text += shot.pixel(x, bar.center().y()) != face;
        QVERIFY(text > 5);
    }

    void controls_data()
    {
        // Each row holds an object name and the rectangle expected in client coordinates.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("picIcon") << "picIcon" << QRect(12, 8, 36, 36);
        QTest::newRow("lblVersion") << "lblVersion" << QRect(60, 8, 190, 21);
        QTest::newRow("lblDisclaimer") << "lblDisclaimer" << QRect(58, 36, 196, 19);
        QTest::newRow("lblDescription") << "lblDescription" << QRect(60, 62, 199, 18);
        QTest::newRow("Label2") << "Label2" << QRect(58, 86, 202, 18);
        QTest::newRow("Label1") << "Label1" << QRect(57, 116, 204, 21);
        QTest::newRow("cmdOK") << "cmdOK" << QRect(180, 144, 72, 23);
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        Fixture f;
        QWidget *c = f.get<QWidget>(name);
        // geometry() is relative to the parent, so the expected rectangles hold only if the client
        // area is the direct parent.
        QCOMPARE(c->parentWidget(), f.about->client());
        QCOMPARE(c->geometry(), geometry);
        QVERIFY(c->isVisible());
    }

    void texts()
    {
        Fixture f;
        QVERIFY(f.get("lblDisclaimer")->text().contains(QStringLiteral("2005")));
        QCOMPARE(f.get("lblDescription")->text(), QStringLiteral("新感覚落ちゲー"));
        // The platform's name is part of this text, so this check holds only when the test runs on
        // the offscreen platform.
        QCOMPARE(f.get("Label2")->text(), QStringLiteral("動作環境: offscreen, Qt 6.4 以降"));
        // Only the scheme of the two addresses is checked here; the rest may change without
        // touching this test.
        QVERIFY(frmKBNinfo::HomePageAddress().startsWith(QStringLiteral("http")));
        QVERIFY(frmKBNinfo::FallbackPageAddress().startsWith(QStringLiteral("http")));
        QCOMPARE(f.link()->text(), frmKBNinfo::HomePageAddress());
        QCOMPARE(f.cmdOK()->text(), QStringLiteral("OK"));
        QVERIFY(f.cmdOK()->isDefault());
        for (QLabel *l : {f.get("lblDisclaimer"), f.get("lblDescription"), f.get("Label2")})
            QCOMPARE(l->palette().color(QPalette::WindowText), Black);
    }

    // The requirements line names the windowing system the game runs on, not always X11.
    // clang-format off
    void windowingSystemNamed_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("named");
        // The names go to a static function as plain strings, so the lines for X11 and Wayland are
        // checked without running on either. Both Wayland plugin names read as one system, while
        // offscreen passes through unchanged.
        QTest::newRow("xcb") << "xcb" << "X11";
        QTest::newRow("wayland") << "wayland" << "Wayland";
        QTest::newRow("wayland-egl") << "wayland-egl" << "Wayland";
        QTest::newRow("offscreen") << "offscreen" << "offscreen";
    }
    // clang-format on
    void windowingSystemNamed()
    {
        QFETCH(QString, platform);
        QFETCH(QString, named);
        QCOMPARE(frmKBNinfo::requirementsLine(platform), QStringLiteral("動作環境: %1, Qt 6.4 以降").arg(named));
    }

    // Blue, underlined regular Gothic at 9 pt, with the pointing hand over it.
    void link()
    {
        Fixture f;
        QLabel *l = f.link();
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(l->font().families(), faceFamilies(Face::Gothic));
        // 9 points at 96 dpi are 9 * 96 / 72 = 12 pixels.
        QCOMPARE(l->font().pixelSize(), 12);
        QVERIFY(l->font().underline());
        QCOMPARE(l->font().weight(), QFont::Normal);
        QVERIFY(!l->font().italic());
        const QCursor cursor = l->cursor();
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), QPoint(12, 5));
        // QImage comparison takes images of different formats as unequal, so the asset is first
        // brought to the format the cursor's pixmap gives.
        QCOMPARE(cursor.pixmap().toImage(),
                 QImage(QStringLiteral(":/assets/hand.png")).convertToFormat(cursor.pixmap().toImage().format()));
    }

    // The program icon inside a sunken edge two pixels wide.
    void icon()
    {
        Fixture f;
        QWidget *pic = f.get<QWidget>(QStringLiteral("picIcon"));
        const QImage shot = pic->grab().toImage();
        // 32 pixels of icon and two of edge on either side: 32 + 2 * 2 = 36.
        QCOMPARE(shot.size(), QSize(36, 36));
        const QPalette &p = pic->palette();
        // The edge is two nested lines, sampled at opposite corners: dark outside and shadow
        // inside at the top left, light outside and midlight inside at the bottom right. Swapped
        // pairs would make the edge look raised.
        QCOMPARE(shot.pixel(0, 0), p.color(QPalette::Dark).rgb());
        QCOMPARE(shot.pixel(1, 1), p.color(QPalette::Shadow).rgb());
        QCOMPARE(shot.pixel(35, 35), p.color(QPalette::Light).rgb());
        QCOMPARE(shot.pixel(34, 34), p.color(QPalette::Midlight).rgb());
        const QImage icon = QImage(QStringLiteral(":/assets/hakoron.png")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(32, 32));
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (qAlpha(icon.pixel(x, y)) == 255) {
                    // Only fully opaque pixels are compared, since the background shows through
                    // the others. Icon pixel (0, 0) lies at (2, 2) of the control, inside the
                    // edge.
                    ++opaque;
                    QCOMPARE(shot.pixel(x + 2, y + 2), icon.pixel(x, y));
                }
        // Without an opaque pixel the loop would have compared nothing and passed.
        QVERIFY(opaque > 0);
    }

    // A drag on the caption moves the window, by hand where no window manager takes it.
    void captionDrags()
    {
        Fixture f;
        const QPoint before = f.about->pos();
        // Positions are relative to the window. The press at (100, 10) and the move to (130, 50)
        // differ by (30, 40), which is the distance the window must travel. The release is at the
        // same point of the window after it has moved, so it must not add to that distance.
        QTest::mousePress(f.about.get(), Qt::LeftButton, {}, QPoint(100, 10));
        QTest::mouseMove(f.about.get(), QPoint(130, 50));
        QTest::mouseRelease(f.about.get(), Qt::LeftButton, {}, QPoint(130, 50));
        QCOMPARE(f.about->pos(), before + QPoint(30, 40));
        QVERIFY(f.about->isVisible());
    }

    // Major, minor and the fourth field, the revision.
    // clang-format off
    void version_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the program's") << "1.0.0.0" << "ハコロン Ver 1.0.0";
        QTest::newRow("revision is the fourth") << "2.3.4.5" << "ハコロン Ver 2.3.5";
        QTest::newRow("several digits") << "10.20.30.400" << "ハコロン Ver 10.20.400";
        // A missing revision reads as 0.
        QTest::newRow("fields missing") << "3.1" << "ハコロン Ver 3.1.0";
    }
    // clang-format on
    void version()
    {
        QFETCH(QString, version);
        QFETCH(QString, shown);
        // The version is set before the window is made, and the label is read straight after
        // construction, without showing the window.
        QCoreApplication::setApplicationVersion(version);
        FakeOpener opener;
        frmKBNinfo w(opener, nullptr);
        QCOMPARE(control<QLabel>(w, "lblVersion")->text(), shown);
    }

    void keys_data()
    {
        QTest::addColumn<bool>("toButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("okClicks");
        // The window takes Enter before the focused button sees it.
        QTest::newRow("Return at the button") << true << int(Qt::Key_Return) << true << 0;
        QTest::newRow("keypad Enter at the button") << true << int(Qt::Key_Enter) << true << 0;
        QTest::newRow("Return at the window") << false << int(Qt::Key_Return) << true << 0;
        // Escape closes by way of the OK button and so counts one click, while Enter closes the
        // window with no click. The okClicks column keeps the two routes apart.
        QTest::newRow("Escape presses OK") << true << int(Qt::Key_Escape) << true << 1;
        QTest::newRow("Escape at the window") << false << int(Qt::Key_Escape) << true << 1;
        QTest::newRow("Space presses the focused OK") << true << int(Qt::Key_Space) << true << 1;
        QTest::newRow("a letter") << true << int(Qt::Key_A) << false << 0;
        QTest::newRow("Tab") << true << int(Qt::Key_Tab) << false << 0;
        QTest::newRow("F1 at the window") << false << int(Qt::Key_F1) << false << 0;
    }
    void keys()
    {
        QFETCH(bool, toButton);
        QFETCH(int, key);
        QFETCH(bool, closes);
        QFETCH(int, okClicks);
        Fixture f;
        QSignalSpy clicked(f.cmdOK(), &QPushButton::clicked);
        // The two branches have different pointer types, neither of which converts to the other,
        // so one is cast to the common QWidget base.
        QWidget *target = toButton ? static_cast<QWidget *>(f.cmdOK()) : f.about.get();
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(f.about->isVisible(), !closes);
        QCOMPARE(clicked.count(), okClicks);
        // No key may reach the link, even one that closes the window.
        QVERIFY(f.opener.opened.isEmpty());
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("control");
        // The point is in the coordinates of the control named. An empty name stands for the
        // client area and "caption" for the window itself, whose top strip holds the caption.
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("closes");
        QTest::newRow("background between the labels") << "" << QPoint(30, 100) << true;
        QTest::newRow("background in the bottom corner") << "" << QPoint(3, 171) << true;
        // The button begins at x = 180, so this point is ten pixels to its left, on bare
        // background.
        QTest::newRow("background beside the button") << "" << QPoint(170, 155) << true;
        QTest::newRow("icon") << "picIcon" << QPoint(18, 18) << false;
        QTest::newRow("icon edge") << "picIcon" << QPoint(0, 0) << false;
        QTest::newRow("version") << "lblVersion" << QPoint(5, 5) << false;
        QTest::newRow("ownership notice") << "lblDisclaimer" << QPoint(150, 10) << false;
        // The label is 199 pixels wide, so x = 190 is still on it. What counts is the label's
        // rectangle, not the extent of its text.
        QTest::newRow("description, beyond its text") << "lblDescription" << QPoint(190, 9) << false;
        QTest::newRow("requirements") << "Label2" << QPoint(10, 9) << false;
        QTest::newRow("link") << "Label1" << QPoint(10, 10) << false;
        QTest::newRow("OK") << "cmdOK" << QPoint(36, 11) << true;
        QTest::newRow("caption") << "caption" << QPoint(100, 10) << false;
    }
    void clicks()
    {
        // This local name hides the control() helper inside the function, so the lookup below goes
        // through the fixture's get().
        QFETCH(QString, control);
        QFETCH(QPoint, at);
        QFETCH(bool, closes);
        Fixture f;
        QWidget *target = control.isEmpty()     ? f.about->client()
                        : control == u"caption" ? f.about.get()
                                                : f.get<QWidget>(control);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QCOMPARE(f.about->isVisible(), !closes);
    }

    // The link opens on a left-button release inside it, as a click on a
    // control does; a press dragged off it is taken back.
    void linkClick_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("releasedAt");
        QTest::addColumn<bool>("opens");
        const int left = Qt::LeftButton;
        QTest::newRow("left click") << left << QPoint(20, 10) << true;
        QTest::newRow("left, released elsewhere on it") << left << QPoint(200, 20) << true;
        QTest::newRow("right click") << int(Qt::RightButton) << QPoint(20, 10) << false;
        QTest::newRow("middle click") << int(Qt::MiddleButton) << QPoint(20, 10) << false;
        // The label is 204 by 21 pixels, so its last column is 203 and its last row 20. Releases
        // at y = 21 here and x = 204 in the next row are the first points outside it.
        QTest::newRow("left, released below it") << left << QPoint(20, 21) << false;
        QTest::newRow("left, released past its end") << left << QPoint(204, 10) << false;
    }
    void linkClick()
    {
        QFETCH(int, button);
        QFETCH(QPoint, releasedAt);
        QFETCH(bool, opens);
        Fixture f;
        QLabel *link = f.link();
        QTest::mousePress(link, Qt::MouseButton(button), {}, QPoint(20, 10));
        // The release goes to the label that took the press, even when its point lies outside, as
        // it does for a widget that holds the mouse.
        QTest::mouseRelease(link, Qt::MouseButton(button), {}, releasedAt);
        QCoreApplication::processEvents();
        QCOMPARE(f.opener.opened.size(), opens ? 1 : 0);
        QVERIFY(f.about->isVisible());
    }

    // The link's outcomes: success is silent, failures name the fallback, and nothing closes the window.
    // clang-format off
    void outcomes_data()
    {
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        const QString shortOfMemory = QString::fromUtf16(u"システムに\uFF64 メモリまたはリソースが足りません。");
        const QString broke = QStringLiteral("ホームページを開く時にエラーが出ました。");
        const int warning = QMessageBox::Warning;
        const int none = QMessageBox::NoIcon;
        // When no box is expected, the text, icon and title columns are not looked at.
        QTest::newRow("opened") << Opening::Opened << false << false << QString() << none << QString();
        QTest::newRow("bad syntax (1)") << Opening::BadSyntax << false << true << failureText(QString()) << warning
                                        << "ハコロン";
        QTest::newRow("file not found (2)") << Opening::NotFound << false << true << failureText(QString())
                                            << warning << "ハコロン";
        QTest::newRow("no tool (3)") << Opening::NoTool << false << true << failureText(QString()) << warning
                                     << "ハコロン";
        QTest::newRow("failed (4)") << Opening::Failed << false << true << failureText(QString()) << warning
                                    << "ハコロン";
        // The only failure with a middle line of its own, between the failure sentence and the
        // fallback address.
        QTest::newRow("out of resources (0)") << Opening::ShortOfMemory << false << true << failureText(shortOfMemory)
                                              << warning << "ハコロン";
        QTest::newRow("the attempt broke down") << Opening::BrokeDown << false << true << broke << none << QString();
        // The scripted result is deliberately another one: the fake throws before it delivers, so
        // the box must carry the breakdown text and not the one about memory.
        QTest::newRow("the opener threw") << Opening::ShortOfMemory << true << true << broke << none << QString();
    }
    // clang-format on
    void outcomes()
    {
        QFETCH(Opening, opening);
        QFETCH(bool, throws);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, title);
        Fixture f;
        f.opener.result = opening;
        f.opener.throws = throws;
        // Armed before the click, because a modal box runs its own event loop and the test could
        // not answer it from the lines after it.
        ModalAnswers answer{pressing(QMessageBox::Ok)};
        QTest::mouseClick(f.link(), Qt::LeftButton, {}, QPoint(20, 10));
        QCoreApplication::processEvents();
        QCOMPARE(f.opener.opened, QStringList{frmKBNinfo::HomePageAddress()});
        // If no box came up, at(0) returns an empty record whose shown is false, which is what the
        // silent row expects.
        const SeenModal seen = answer.at(0);
        QCOMPARE(seen.shown, shown);
        if (shown) {
            QCOMPARE(seen.text, text);
            QCOMPARE(int(seen.icon), icon);
            QCOMPARE(seen.title, title);
            QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
            QCOMPARE(seen.owner, f.about.get());
        }
        // Also catches a second box after the first was answered, since windows beyond the steps
        // are counted too.
        QCOMPARE(answer.count(), shown ? 1 : 0);
        QVERIFY(f.about->isVisible());
    }

    // A second click opens the address again, whether the first one worked or not.
    void clickedTwice_data()
    {
        QTest::addColumn<Opening>("opening");
        QTest::newRow("opened") << Opening::Opened;
        QTest::newRow("failed") << Opening::NotFound;
    }
    void clickedTwice()
    {
        QFETCH(Opening, opening);
        Fixture f;
        f.opener.result = opening;
        // Two answers are ready, but the row that succeeds must use neither.
        ModalAnswers answers{pressing(QMessageBox::Ok), pressing(QMessageBox::Ok)};
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(f.link(), Qt::LeftButton, {}, QPoint(20, 10));
            QCoreApplication::processEvents();
        }
        QCOMPARE(f.opener.opened.size(), 2);
        QCOMPARE(answers.count(), opening == Opening::NotFound ? 2 : 0);
        QVERIFY(f.about->isVisible());
    }

    // How the handler's exit reads; it is started without a shell.
    void desktopOpener_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<bool>("leftRunning");
        const QByteArray sh = "#!/bin/sh\n";
        QTest::newRow("exit 0 opens") << sh + "exit 0" << Opening::Opened << false;
        QTest::newRow("syntax error") << sh + "exit 1" << Opening::BadSyntax << false;
        QTest::newRow("file not found") << sh + "exit 2" << Opening::NotFound << false;
        QTest::newRow("no tool") << sh + "exit 3" << Opening::NoTool << false;
        QTest::newRow("action failed") << sh + "exit 4" << Opening::Failed << false;
        QTest::newRow("an exit above 32 still fails") << sh + "exit 77" << Opening::Failed << false;
        // $$ is the shell's own process id, so the handler dies by a signal and leaves no exit
        // code to read.
        QTest::newRow("killed") << sh + "kill -9 $$" << Opening::Failed << false;
        // 0.2 seconds is within the 600 ms the opener is given below, so the exit code still
        // decides.
        QTest::newRow("failing after a while") << sh + "sleep 0.2; exit 3" << Opening::NoTool << false;
        // One second outlasts the 600 ms, so the verdict is Opened while the process still runs.
        // exec puts sleep in the shell's place, leaving a single process to wait for.
        QTest::newRow("still running: a browser") << sh + "exec sleep 1" << Opening::Opened << true;
        // The file exists and is executable, but its interpreter does not exist, so the start
        // itself fails. That is kept apart from the next row, where an empty script stands for a
        // handler file that is absent.
        QTest::newRow("cannot be started") << QByteArray("#!/nonexistent/shell\n") << Opening::ShortOfMemory << false;
        QTest::newRow("not installed") << QByteArray() << Opening::NotFound << false;
    }
    void desktopOpener()
    {
        QFETCH(QByteArray, script);
        QFETCH(Opening, opening);
        QFETCH(bool, leftRunning);
        QTemporaryDir dir;
        const QString handler = script.isEmpty() ? dir.filePath(QStringLiteral("absent")) : fakeHandler(dir, script);
        QVERIFY(!handler.isEmpty());
        DesktopOpener opener(handler, std::chrono::milliseconds(600));
        QObject context;
        // Empty until the callback runs, so no verdict yet is distinct from every Opening value.
        std::optional<Opening> verdict;
        opener.open(QStringLiteral("https://example.org/"), &context, [&](Opening r) { verdict = r; });
        QVERIFY(!verdict); // never inside the call
        // Ten seconds is only the limit; the wait ends as soon as the verdict arrives.
        QTRY_VERIFY_WITH_TIMEOUT(verdict.has_value(), 10000);
        QCOMPARE(*verdict, opening);
        // One left running is let go only when it ends by itself.
        QCOMPARE(opener.running(), leftRunning ? 1 : 0);
        QTRY_COMPARE_WITH_TIMEOUT(opener.running(), 0, 10000);
    }

    // The address reaches the handler as one untouched argument, in the program's folder.
    void desktopOpenerArguments()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("log"));
        // The script writes three lines to the log: the number of its arguments, the first
        // argument and its working folder.
        const QString handler = fakeHandler(dir, "#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$#\" \"$1\" \"$(pwd)\" > '"
                                                     + log.toLocal8Bit() + "'");
        // A shell would split this address at the ampersand, the semicolon and the space, and
        // would run the touch command in it. Passed directly, it stays one argument.
        const QString url = QStringLiteral("https://example.org/?a=1&b=$(touch pwned);c='d' e");
        DesktopOpener opener(handler);
        QObject context;
        std::optional<Opening> verdict;
        opener.open(url, &context, [&](Opening r) { verdict = r; });
        QTRY_VERIFY_WITH_TIMEOUT(verdict.has_value(), 10000);
        QCOMPARE(*verdict, Opening::Opened);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // value() gives an empty string for a line that is missing, so a short log fails a
        // comparison instead of reading out of range.
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("1"));
        QCOMPARE(lines.value(1), url);
        // Canonical paths resolve symbolic links, so the same folder reached by two routes
        // compares equal.
        QCOMPARE(QFileInfo(lines.value(2)).canonicalFilePath(),
                 QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
        // Had the command in the address run, its file would be in the handler's working folder,
        // which the check above found to be the program's.
        QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/pwned")));
    }

    // A click starts the handler and returns while it runs: the dice keep
    // falling behind the About window, and a failure shows its box once the
    // handler has ended.
    void linkLeavesTheGameRunning()
    {
        QTemporaryDir dir;
        const QString handler = fakeHandler(dir, "#!/bin/sh\nsleep 1\nexit 4");
        // The default waiting time must be longer than the handler's one second: a verdict given
        // earlier would be Opened, and the failure box expected below would not come.
        DesktopOpener opener(handler);
        FakeServices fakes;
        GameState s;
        s.Run.MenuShown = True;
        frmAmd w(s, Services{fakes.random, fakes.clock, fakes.sound, opener, fakes.records});
        // Two values are queued for the first die: 2.5 / 6 for face 3 and 1.5 / 6 for lane 1,
        // which Int(6 r) turns into 2 and 1.
        fakes.random.die(3, 1);
        basAmida::levelChosen(s, w, 0);

        // If neither step runs, both counts stay at -1, and their difference of 0 fails the check
        // at the end.
        int stepsAtClick = -1, stepsAtBox = -1;
        bool aboutShown = false, runningAfterClick = false;
        // Made empty and filled with then(), because the first step refers to the object itself.
        ModalAnswers answers;
        answers.then([&](QDialog *about) {
            aboutShown = dynamic_cast<frmKBNinfo *>(about);
            QTest::mouseClick(control<QLabel>(*about, "Label1"), Qt::LeftButton, {}, QPoint(20, 10));
            stepsAtClick = s.Game.Dice[0].Steps;
            // A window is counted before its step runs, so 1 means that only the About window has
            // come up: the click has returned, the handler runs and no box is there yet.
            runningAfterClick = opener.running() == 1 && answers.count() == 1;
            // The window stays while the handler runs, until its box has been answered.
            QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 2, 10000);
            // Reached only after the box has been answered. If the wait above fails, it leaves the
            // step early, and ModalAnswers then closes the window because the test has failed.
            about->accept();
        });
        answers.then([&](QDialog *box) {
            // Runs nested inside the first step's wait. The steps are read before the box is
            // answered, so they cover the time the handler ran.
            stepsAtBox = s.Game.Dice[0].Steps;
            pressing(QMessageBox::Ok)(box);
        });
        w.mThis_Click();

        QVERIFY(aboutShown);
        QVERIFY(runningAfterClick);
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.at(1).text, failureText(QString()));
        // About 16 ticks of 60 ms fit in the handler's second; a frozen game gets none.
        QVERIFY2(
            stepsAtBox - stepsAtClick >= 3,
            qPrintable(QStringLiteral("the die fell %1 steps while the handler ran").arg(stepsAtBox - stepsAtClick)));
        QTRY_COMPARE_WITH_TIMEOUT(opener.running(), 0, 10000);
    }

    // The About window closed before its handler decides: no box, no crash,
    // and the handler runs to its end.
    void windowGoneBeforeTheVerdict()
    {
        QTemporaryDir dir;
        const QString done = dir.filePath(QStringLiteral("done"));
        const QString handler = fakeHandler(dir, "#!/bin/sh\nsleep 0.5\ntouch '" + done.toLocal8Bit() + "'\nexit 4");
        DesktopOpener opener(handler);
        // Without steps, any box that came up would be written down and closed, so it would show
        // in the count instead of blocking the test.
        ModalAnswers answers;
        {
            auto about = std::make_unique<frmKBNinfo>(opener, nullptr);
            about->show();
            QTest::mouseClick(about->findChild<QLabel *>(QStringLiteral("Label1")), Qt::LeftButton, {}, QPoint(20, 10));
            // The handler is still in its half second of sleep; the window is destroyed at the end
            // of this block, before any verdict.
            QCOMPARE(opener.running(), 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(opener.running(), 0, 10000);
        // Leaves time for a late box. ModalAnswers looks about every 10 ms, so one would be
        // noticed within this wait.
        QTest::qWait(50);
        QCOMPARE(answers.count(), 0);
    }

    // The game ending while a handler runs waits for nothing and kills
    // nothing; the handler is reaped when it ends.
    void openerGoneWhileTheHandlerRuns()
    {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        const QString done = dir.filePath(QStringLiteral("done"));
        const QString handler = fakeHandler(dir, "#!/bin/sh\necho $$ > '" + pidFile.toLocal8Bit()
                                                     + "'\nsleep 1\ntouch '" + done.toLocal8Bit() + "'");
        QObject context;
        // Held by pointer so that it can be destroyed in mid-test. At 100 ms the verdict comes
        // long before the handler's second is over.
        auto opener = std::make_unique<DesktopOpener>(handler, std::chrono::milliseconds(100));
        bool decided = false;
        opener->open(QStringLiteral("https://example.org/"), &context, [&](Opening) { decided = true; });
        QTRY_VERIFY_WITH_TIMEOUT(decided, 10000);
        // The shell creates the file before echo writes to it, so existence alone could give an
        // empty process id.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 10000);
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // echo ends the number with a line break, which would spoil the /proc path built from it.
        const QByteArray pid = f.readAll().trimmed();
        // Destroys the opener while its handler sleeps. The two checks that follow tell waiting
        // from killing: the marker file must be absent now and appear later.
        opener.reset();
        QVERIFY(!QFile::exists(done));                        // not waited for
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), 10000); // not killed
        // Reaped: no zombie is left behind.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)), 10000);
    }
};

// Creates the QApplication that initTestCase() sets up through qApp, then runs the test object.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
