// SPDX-License-Identifier: MIT
#include "frmAmd.h"

#include "Board.h"
#include "BoardView.h"
#include "HighScoreBoxes.h"
#include "Modal.h"
#include "Run.h"
#include "Widgets.h"
#include "WindowHints.h"
#include "Windowing.h"
#include "frmKBNinfo.h"
#include "frmMSG.h"
#include "frmMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <optional>
#include <utility>

// The side panel. Only its legend of faces is a retained picture: the rest of
// it is plain window colour, and a whole-panel picture would hold 200 kB for that.
class PanelView final : public QWidget {
public:
    explicit PanelView(QWidget *parent)
        : QWidget(parent)
        , legend_(DieSize, 6 * DieSize, QImage::Format_RGB32)
    {
        // A QImage made from a size alone starts with undefined pixels, so it takes the window
        // colour before any face is copied in.
        legend_.fill(palette().color(QPalette::Window));
        // Leaves 2 px on each side of the 139 x 409 box that buildPanel makes: 139 - 4 = 135 and
        // 409 - 4 = 405.
        setGeometry(2, 2, 135, 405);
    }
    // buildCounters starts its rows at the same y of 210 and steps by the same DieSize, which
    // keeps each face beside its counters. Move the two together.
    static constexpr QPoint LegendAt{10, 210};
    QImage &legend() { return legend_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.drawImage(LegendAt, legend_);
    }

private:
    QImage legend_;
};

namespace {

const FontSpec Gothic9Bold{Face::Gothic, 9, true};
// A compositor's title bar, as far as the game needs to leave room for one.
const QMargins RoomForATitleBar{0, 40, 0, 0};
const FontSpec Gothic96{Face::Gothic, 9.6};

LabelLook counterLook()
{
    LabelLook look;
    look.align = Qt::AlignRight | Qt::AlignVCenter;
    look.font = FontSpec{Face::Mincho, 15.6, true};
    look.text = QColor(192, 64, 0);
    look.border = Border::Sunken;
    return look;
}

LabelLook centred()
{
    LabelLook look;
    look.align = Qt::AlignHCenter | Qt::AlignTop;
    return look;
}

// Tests and tools find every control by its name.
template <class T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

} // namespace

frmAmd::frmAmd(GameState &state, Services services)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                               | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , s_(state)
    , services_(services)
    , tmrAMD_(this)
{
    setWindowTitle(QStringLiteral("ハコロン"));
    setWindowIcon(QIcon(QPixmap::fromImage(readPng(QStringLiteral(":/assets/hakoron.png")))));

    auto *client = new QWidget(this);
    client->setFixedSize(446, 438);
    setCentralWidget(client);
    buildBoard();
    buildPanel();
    LabelLook news;
    news.font = FontSpec{Face::Gothic, 15.6};
    named(makeLabel(client, QRect(8, 416, 393, 25), QString(), news), "lblNews")->lower();
    buildMenus();
    setUpGameTimer();

    // The window's load: the legend, then a fresh board.
    drawLegend();
    basAmida::InitForm(s_);
    syncView();

    setFixedSize(sizeHint());
    placeOnScreen();
}

void frmAmd::buildBoard()
{
    auto press = [this](int button, int shift, float x, float y) {
        basAmida::picAMD_MouseDown(s_, *this, button, shift, x, y);
    };
    board_ = named(new BoardView(centralWidget(), s_.Screen, press), "picAMD");
    board_->setGeometry(8, 8, BoardWidth, BoardHeight);
    static const QColor colours[3] = {QColor(0, 64, 0), QColor(128, 128, 0), QColor(0, 0, 128)};
    for (int n = 0; n < 3; ++n) {
        LabelLook look;
        look.font = FontSpec{Face::Gothic, 11.4, true};
        look.text = colours[n];
        const PopUp &pop = s_.Screen.lblScr[n];
        lblScr_[n] = makeLabel(board_, QRect(2 + pop.Left, 2 + pop.Top, 36, 17), QString(), look);
        lblScr_[n]->setObjectName(QStringLiteral("lblScr%1").arg(n));
        // A control over the board: a press on a pop-up is the pop-up's, not the board's.
        lblScr_[n]->setAttribute(Qt::WA_NoMousePropagation);
    }
}

void frmAmd::setUpGameTimer()
{
    tmrAMD_.setObjectName(QStringLiteral("tmrAMD"));
    tmrAMD_.setTimerType(Qt::PreciseTimer);
    tmrAMD_.setInterval(60);
    connect(&tmrAMD_, &QTimer::timeout, this, [this] {
        basAmida::tmrAMD_Timer(s_, *this);
        syncView();
    });
    tmrAMD_.start();
}

void frmAmd::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // On a screen smaller than the window (a large scale factor) its top stays on it: the
    // title bar and the menu bar are what the player needs to reach. A compositor places
    // the window itself (KWin centres it, above the screen's top), so there the window
    // starts as large as fits, its content at its own size from the top, and may grow.
    if (isWayland()) {
        const QSize fits = size().boundedTo(area.size().shrunkBy(RoomForATitleBar));
        if (fits != size()) {
            setMinimumSize(fits);
            resize(fits);
        }
        return;
    }
    // The frame as it will be, so that the title bar is centred with the rest: the window
    // manager tells it for a window made but not yet shown.
    if (isX11())
        winId();
    const std::optional<QMargins> frame = frameToCome(windowHandle());
    centreWithFrame(frame.value_or(QMargins()));
    frameToCome_ = !frame && isX11();
}

void frmAmd::centreWithFrame(const QMargins &margins)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = QRect(QPoint(), size()).marginsAdded(margins);
    frame.moveCenter(area.center());
    frame.moveTopLeft(QPoint(std::max(frame.left(), area.left()), std::max(frame.top(), area.top())));
    // The client area's own place, as the window manager keeps it, whatever Qt knows of the frame.
    setGeometry(frame.marginsRemoved(margins));
}

frmAmd::~frmAmd() = default;

void frmAmd::buildPanel()
{
    auto *box = named(new SunkenBox(centralWidget(), QRect(302, 8, 139, 409)), "picScore");
    panel_ = new PanelView(box);
    box->inner()->hide();
    QWidget *p = panel_;

    named(makeLabel(p, QRect(43, 8, 65, 17), QStringLiteral("スコア"), centred()), "Label1");
    lblScore_ = named(makeLabel(p, QRect(39, 24, 86, 25), QString(), counterLook()), "lblScore");
    named(makeLabel(p, QRect(40, 56, 87, 17), QStringLiteral("落ちてきたダイス"), centred()), "Label3");
    lblDices_ = named(makeLabel(p, QRect(40, 72, 70, 22), QString(), counterLook()), "lblDices");
    named(makeLabel(p, QRect(112, 76, 17, 17), QStringLiteral("個"), centred()), "Label2");
    named(makeLabel(p, QRect(40, 106, 87, 17), QStringLiteral("残り"), centred()), "Label5");
    lblDiceMax_ = named(makeLabel(p, QRect(40, 122, 70, 22), QString(), counterLook()), "lblDiceMax");
    named(makeLabel(p, QRect(112, 126, 17, 17), QStringLiteral("個"), centred()), "Label4");
    named(makeLabel(p, QRect(40, 176, 79, 17), QStringLiteral("消したダイス")), "Label7");
    buildCounters(p);

    auto *cmdMenu = named(makeButton(p, QRect(4, 362, 63, 34), QStringLiteral("始めから"), Gothic96), "cmdMenu");
    auto *cmdEnd = named(makeButton(p, QRect(70, 362, 63, 34), QStringLiteral("終　了"), Gothic96), "cmdEnd");
    connect(cmdMenu, &QPushButton::clicked, this, [this] { cmdMenu_Click(); });
    connect(cmdEnd, &QPushButton::clicked, this, [this] { endProgram(); });
}

// The erased-dice counters: a column for each chain level under its head,
// a row for each face beside the legend.
void frmAmd::buildCounters(QWidget *p)
{
    static const int columns[ChainLevels] = {40, 74, 106};
    static const QColor heads[ChainLevels] = {QColor(192, 255, 192), QColor(255, 255, 192), QColor(192, 192, 255)};
    static const char *headNames[ChainLevels] = {"lll", "l", "lulul"};
    for (int c = 0; c < ChainLevels; ++c) {
        LabelLook head;
        head.align = Qt::AlignCenter;
        head.font = Gothic9Bold;
        head.background = heads[c];
        head.border = Border::Sunken;
        named(makeLabel(p, QRect(columns[c], 196, 28, 14), QString::number(c + 1), head), headNames[c]);
    }
    LabelLook counter;
    counter.align = Qt::AlignRight | Qt::AlignVCenter;
    counter.font = Gothic9Bold;
    counter.background = Qt::white;
    counter.border = Border::Sunken;
    for (int i = 0; i < CounterCount; ++i) {
        const QRect cell(columns[i / FaceCount], 210 + DieSize * (i % FaceCount), 28, 25);
        lbldeld_[i] = makeLabel(p, cell, QStringLiteral("0"), counter);
        lbldeld_[i]->setObjectName(QStringLiteral("lbldeld%1").arg(i));
    }
}

void frmAmd::buildMenus()
{
    QMenu *mFile = named(menuBar()->addMenu(QStringLiteral("ｹﾞ-ﾑ(&G)")), "mFile");
    QAction *his = named(mFile->addAction(QStringLiteral("ﾊｲｽｺｱ(&H)")), "his");
    named(mFile->addSeparator(), "iiii");
    QAction *amdEnd = named(mFile->addAction(QStringLiteral("終了(&E)")), "amd_End");
    QAction *mThis = named(menuBar()->addAction(QStringLiteral("ﾍﾙﾌﾟ(&H)")), "mThis");
    connect(his, &QAction::triggered, this, [this] { his_Click(); });
    connect(amdEnd, &QAction::triggered, this, [this] { endProgram(); });
    connect(mThis, &QAction::triggered, this, [this] { mThis_Click(); });
}

void frmAmd::drawLegend()
{
    for (int f = 1; f <= 6; ++f)
        basAmida::blit(panel_->legend(), 0, DieSize * (f - 1), s_.Screen.picDices, 25 * f, 0, DieSize, DieSize);
    panel_->update();
}

void frmAmd::syncView()
{
    if (ending_)
        return;
    const ScreenState &screen = s_.Screen;
    board_->syncSprites();
    for (int n = 0; n < 3; ++n) {
        const PopUp &pop = screen.lblScr[n];
        // Position, text and visibility are all set on each sync, because the rules may change any
        // of them between two calls.
        lblScr_[n]->move(2 + pop.Left, 2 + pop.Top);
        lblScr_[n]->setText(pop.Caption);
        lblScr_[n]->setVisible(pop.Visible);
    }
    lblScore_->setText(screen.lblScore);
    lblDices_->setText(screen.lblDices);
    lblDiceMax_->setText(screen.lblDiceMax);
    for (int i = 0; i < CounterCount; ++i)
        lbldeld_[i]->setText(screen.lbldeld[i]);
}

// GameHost ---------------------------------------------------------------

void frmAmd::refresh(Surface what)
{
    if (ending_)
        return;
    switch (what) {
    case Surface::Board:
        // Drawn at once: the pause that often follows lets nothing paint.
        board_->syncSprites();
        board_->repaint();
        break;
    case Surface::Sprites: board_->syncSprites(); break;
    case Surface::Panel:
    case Surface::PopUps: syncView(); break;
    case Surface::MainWindow:
        syncView();
        repaint();
        break;
    }
}

void frmAmd::doEvents()
{
    if (ending_)
        return;
    // Synced first, so that paint events handled below show the current state.
    syncView();
    // Clicks, menu commands and a close can run inside this call. On return the state may have
    // changed or ending_ may be set, and the caller must allow for that.
    QCoreApplication::processEvents();
}

void frmAmd::sleep(int ms)
{
    // Blocks the GUI thread: no painting and no input until it returns. The value must not be
    // negative, as the cast would make an enormous wait of it.
    if (!ending_)
        QThread::msleep(ulong(ms));
}

void frmAmd::playSound(Sound sound) { services_.sound.play(int(sound)); }

bool frmAmd::timerEnabled() const { return tmrAMD_.isActive(); }

void frmAmd::setTimerEnabled(bool on)
{
    // Starting a running timer begins its interval anew. Once the program is ending, a request to
    // start is dropped while a stop still works.
    if (on && !ending_)
        tmrAMD_.start();
    else if (!on)
        tmrAMD_.stop();
}

// On a running timer this also begins a new wait with the new length.
void frmAmd::setTimerInterval(int ms) { tmrAMD_.setInterval(ms); }

void frmAmd::showResult(const QString &headline, bool showTally)
{
    if (ending_)
        return;
    syncView();
    frmMSG result(s_, services_, this);
    result.setHeadline(headline);
    result.setTallyShown(showTally);
    execModal(result);
}

void frmAmd::openLevelMenu()
{
    if (ending_)
        return;
    syncView();
    board_->update();
    frmMenu menu(s_, *this, this);
    menu_ = &menu;
    execModal(menu);
    menu_ = nullptr;
}

void frmAmd::closeLevelMenu()
{
    if (menu_)
        menu_->done(0);
}

bool frmAmd::askRestart()
{
    if (ending_)
        return false;
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"),
                    QStringLiteral("今のゲームを終了してメニューに戻りますか？"), QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setDefaultButton(QMessageBox::Yes);
    return execBox(box) == QMessageBox::Yes;
}

RandomSource &frmAmd::random() { return services_.random; }

const Clock &frmAmd::clock() const { return services_.clock; }

// Commands -----------------------------------------------------------------

void frmAmd::cmdMenu_Click() { basAmida::restartCommand(s_, *this); }

void frmAmd::endProgram()
{
    if (ending_)
        return;
    // Ends at once, even inside a tick: the pauses and windows still to come
    // in the running pass are skipped, and the main loop ends behind it.
    ending_ = true;
    tmrAMD_.stop();
    // This window is left out and hidden below instead, which sends it no close event.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this)
            w->close();
    hide();
    // Reaches the nested loops of modal windows as well as the main loop.
    QCoreApplication::exit(0);
}

void frmAmd::his_Click() { showHighScoreList(this, services_.records.table); }

void frmAmd::mThis_Click()
{
    frmKBNinfo about(services_.opener, this);
    execModal(about);
}

bool frmAmd::event(QEvent *e)
{
    // Deferred to the next pass of the event loop, so the activation is fully handled before a
    // modal menu opens. With this window as context, the call is dropped if the window is gone.
    if (e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { activated(); });
    return QMainWindow::event(e);
}

void frmAmd::activated()
{
    // A window manager that would not tell its frame in advance has drawn it by now.
    if (std::exchange(frameToCome_, false))
        if (const std::optional<QMargins> frame = frameExtents(windowHandle()))
            centreWithFrame(*frame);
    // Once per run, on the first activation; one that comes while that menu
    // is still open opens no second one.
    if (s_.Run.MenuShown || ending_)
        return;
    s_.Run.MenuShown = True;
    if (services_.records.loaded.failed())
        showRecordsNotRead(this, services_.records.loaded);
    openLevelMenu();
}

void frmAmd::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // A compositor's new size comes with a new buffer, into which Qt copies the old one at
    // the old frame's offset: all of it is drawn again.
    if (isWayland())
        update();
}

void frmAmd::closeEvent(QCloseEvent *e)
{
    e->accept();
    endProgram();
}
