// SPDX-License-Identifier: MIT
#include "frmMSG.h"

#include "HighScoreBoxes.h"
#include "Widgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

const QColor Green(192, 255, 192);
const QColor Figure(192, 64, 0);
const QColor Moved(0, 0, 255);
const FontSpec Caption{Face::Gothic, 12, true};

// The tally panel; its two lines make an etched rule above the total.
class TallyPanel final : public QWidget {
public:
    explicit TallyPanel(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Line1, 2 px wide on y 60, covers rows 59 and 60; Line2 (1 px) then
        // takes row 60, so the dark row shows above a light one.
        p.fillRect(QRect(3, 59, 252, 2), QGuiApplication::palette().color(QPalette::WindowText));
        p.fillRect(QRect(0, 60, 255, 1), Qt::white);
    }
};

// A figure with a single-line border in the window-text colour. Qt's own
// plain frame would take the text's colour and turn blue with it, and would
// indent framed text far enough to push the digits through the bottom edge.
class FigureLabel final : public QLabel {
public:
    explicit FigureLabel(QWidget *parent)
        : QLabel(parent)
    {
        setContentsMargins(1, 1, 1, 1);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QLabel::paintEvent(e);
        QPainter p(this);
        p.setPen(QGuiApplication::palette().color(QPalette::WindowText));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QLabel *makeFigure(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *label = new FigureLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setFont(japaneseFont(FontSpec{Face::Mincho, 15.6, true}));
    setBackground(label, QGuiApplication::palette().color(QPalette::Button));
    setTextColour(label, Figure);
    return label;
}

QLabel *makeCaption(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    LabelLook look;
    look.font = Caption;
    QLabel *label = makeLabel(parent, geometry, text, look);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

frmMSG::frmMSG(GameState &state, Services services, QWidget *parent)
    : CaptionedDialog(parent, QSize(261, 206))
    , game_(state.Game)
    , services_(services)
    , tmrScore_(this)
{
    tmrScore_.setObjectName(QStringLiteral("tmrScore"));
    setWindowTitle(QStringLiteral("ゲーム終了"));
    QWidget *area = client();
    setBackground(area, Green);

    LabelLook head;
    head.align = Qt::AlignHCenter | Qt::AlignTop;
    head.font = FontSpec{Face::Gothic, 18, true};
    lblMSG_ = makeLabel(area, QRect(0, 3, 259, 34), QString(), head);
    lblMSG_->setObjectName(QStringLiteral("lblMSG"));
    makeCaption(area, "Label6", QRect(6, 45, 121, 22), QStringLiteral("スコア"));
    lblScore_[0] = makeFigure(area, "lblScore0", QRect(144, 45, 113, 25));
    buildTally(area);
    buildEndButton(area);

    tmrScore_.setTimerType(Qt::PreciseTimer);
    tmrScore_.setInterval(900);
    connect(&tmrScore_, &QTimer::timeout, this, [this] { tmrScore_Timer(); });
    load();
}

void frmMSG::buildTally(QWidget *area)
{
    picScore_ = new TallyPanel(area);
    picScore_->setObjectName(QStringLiteral("picScore"));
    picScore_->setGeometry(0, 72, 262, 100);
    setBackground(picScore_, Green);
    makeCaption(picScore_, "Label1", QRect(6, 0, 121, 22), QStringLiteral("クリアボーナス"));
    lblScore_[1] = makeFigure(picScore_, "lblScore1", QRect(144, 0, 113, 25));
    makeCaption(picScore_, "Label2", QRect(6, 30, 121, 22), QStringLiteral("残ったダイス計"));
    lblScore_[2] = makeFigure(picScore_, "lblScore2", QRect(144, 30, 113, 25));
    makeCaption(picScore_, "Label4", QRect(6, 69, 121, 22), QStringLiteral("合　　　　計"));
    lblScore_[3] = makeFigure(picScore_, "lblScore3", QRect(144, 66, 113, 25));
}

void frmMSG::buildEndButton(QWidget *area)
{
    cmdEND_ = makeButton(area, QRect(168, 174, 89, 27), QStringLiteral("終了"), FontSpec{Face::Gothic, 11.4, true},
                         QColor(0, 192, 0));
    cmdEND_->setObjectName(QStringLiteral("cmdEND"));
    // The only button has the focus, so Enter presses it as a click would.
    cmdEND_->setAutoDefault(true);
    cmdEND_->setFocus();
    connect(cmdEND_, &QPushButton::clicked, this, [this] { cmdEND_Click(); });
}

// The figures of the ended game; a cleared one starts the tally.
void frmMSG::load()
{
    tallyStep_ = 0;
    lblScore_[0]->setText(num(game_.Score));
    if (game_.GameCleared != True)
        return;
    lblScore_[1]->setText(num(clearBonus()));
    tmrScore_.start();
    pipsLeft_ = 0;
    for (const auto &bin : game_.Bins)
        for (int row = 1; row <= BinRows; ++row)
            pipsLeft_ += bin[row];
    lblScore_[2]->setText(num(pipsLeft_));
    lblScore_[3]->setText(QStringLiteral("0"));
}

void frmMSG::setHeadline(const QString &text) { lblMSG_->setText(text); }

void frmMSG::setTallyShown(bool shown) { picScore_->setVisible(shown); }

int32_t frmMSG::clearBonus() const { return (game_.Level + 1) * 1000; }

void frmMSG::tmrScore_Timer()
{
    QLabel *figure = lblScore_[size_t(tallyStep_)];
    setTextColour(figure, Moved);
    // The total lives only in its label's text.
    double total = lblScore_[3]->text().toDouble();
    switch (tallyStep_) {
    case 0: total += game_.Score; break;
    case 1: total += clearBonus(); break;
    case 2: total -= pipsLeft_; break;
    }
    lblScore_[3]->setText(QString::number(total, 'g', 15));
    figure->setText(QStringLiteral("0"));
    if (++tallyStep_ == 3)
        tmrScore_.stop();
}

void frmMSG::cmdEND_Click()
{
    // A press that waited through the store, or came while the window closes, records nothing twice.
    if (ended_)
        return;
    ended_ = true;
    // The tally goes on behind the name box, and while the record is stored.
    Records &records = services_.records;
    const RecordOutcome outcome = recordHighScore(
        records.table, game_.Level, game_.Score, records.files.write,
        [this](const QString &prompt, const QString &title, const QString &offered) {
            return askNameBox(this, prompt, title, offered);
        },
        [this] { return services_.clock.today(); }, records.files.read, storeBesideTheWindows());
    if (outcome.failed())
        showRecordNotKept(this, outcome);
    tmrScore_.stop();
    accept();
}

void frmMSG::place()
{
    const QWidget *owner = parentWidget();
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        centreOn(screen->availableGeometry().center());
}
