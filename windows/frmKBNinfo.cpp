// SPDX-License-Identifier: MIT
#include "frmKBNinfo.h"

#include "DialogFrame.h"
#include "GameState.h"
#include "Widgets.h"
#include "Windowing.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QVersionNumber>

#include <initializer_list>

namespace {

const QString ProductName = QStringLiteral("ハコロン");
const FontSpec DefaultFont{Face::Gothic, 9};

LabelLook blackText()
{
    LabelLook look;
    look.text = Qt::black;
    return look;
}

QString versionLine()
{
    // The revision is the fourth field: 1.0.0.0 reads 1.0.0.
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return ProductName + QStringLiteral(" Ver %1.%2.%3").arg(v.segmentAt(0)).arg(v.segmentAt(1)).arg(v.segmentAt(3));
}

void showBox(QWidget *owner, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    execBox(box);
}

// Clicks and presses on a control end there instead of reaching the window's background.
void keepClicks(QWidget *w) { w->setAttribute(Qt::WA_NoMousePropagation); }

} // namespace

QString frmKBNinfo::HomePageAddress() { return QStringLiteral(HAKORON_HOME_PAGE_ADDRESS); }
QString frmKBNinfo::FallbackPageAddress() { return QStringLiteral(HAKORON_FALLBACK_PAGE_ADDRESS); }

// "Linux (Wayland)" would not fit the label's 202 px, so the system alone.
QString frmKBNinfo::requirementsLine(const QString &platform)
{
    return QStringLiteral("動作環境: %1, Qt 6.4 以降").arg(windowingSystemName(platform));
}

// A dialog with an owner is transient for it, so window managers keep it out of the task bar.
frmKBNinfo::frmKBNinfo(UrlOpener &opener, QWidget *parent)
    : CaptionedDialog(parent, QSize(267, 175))
    , opener_(opener)
{
    setWindowTitle(QStringLiteral("ハコロンについて"));
    setFont(japaneseFont(DefaultFont));
    QWidget *area = client();
    place();

    auto *box = new SunkenBox(area, QRect(12, 8, 36, 36));
    auto *icon = new QLabel(box->inner());
    icon->setGeometry(0, 0, 32, 32);
    icon->setPixmap(QPixmap::fromImage(readPng(QStringLiteral(":/assets/hakoron.png"))));
    picIcon_ = box;

    lblVersion_ = makeLabel(area, QRect(60, 8, 190, 21), versionLine());
    lblDisclaimer_ =
        makeLabel(area, QRect(58, 36, 196, 19), QStringLiteral("Copyright (C) 2005 箱転工房"), blackText());
    lblDescription_ = makeLabel(area, QRect(60, 62, 199, 18), QStringLiteral("新感覚落ちゲー"), blackText());
    label2_ = makeLabel(area, QRect(58, 86, 202, 18), requirementsLine(QGuiApplication::platformName()), blackText());

    LabelLook link;
    link.font = FontSpec{Face::Gothic, 9, false, false, true};
    link.text = QColor(0, 0, 255);
    label1_ = makeLabel(area, QRect(57, 116, 204, 21), HomePageAddress(), link);
    label1_->setCursor(QCursor(QPixmap::fromImage(readPng(QStringLiteral(":/assets/hand.png"))), 12, 5));

    for (QWidget *w :
         std::initializer_list<QWidget *>{picIcon_, lblVersion_, lblDisclaimer_, lblDescription_, label2_, label1_})
        keepClicks(w);
    picIcon_->setObjectName(QStringLiteral("picIcon"));
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblDisclaimer_->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDescription_->setObjectName(QStringLiteral("lblDescription"));
    label2_->setObjectName(QStringLiteral("Label2"));
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->installEventFilter(this);

    cmdOK_ = makeButton(area, QRect(180, 144, 72, 23), QStringLiteral("OK"), DefaultFont);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdOK_->installEventFilter(this);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
}

// The client area's top-left corner at a fixed place of the screen. Placing it by hand
// also keeps the dialog from centring itself on its owner.
void frmKBNinfo::place()
{
    // A window's geometry leaves out the window manager's frame, which goes around it.
    setGeometry(QRect(QPoint(156, 129) - client()->pos(), size()));
}

bool frmKBNinfo::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress)
        return Form_KeyPress(static_cast<QKeyEvent *>(e));
    if (watched == label1_ && e->type() == QEvent::MouseButtonRelease) {
        const auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::LeftButton && label1_->rect().contains(m->position().toPoint()))
            Label1_Click();
    }
    return CaptionedDialog::eventFilter(watched, e);
}

// The window sees every key before its controls: Enter closes it, Escape presses the cancel button.
bool frmKBNinfo::Form_KeyPress(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return true;
    case Qt::Key_Escape: cmdOK_->click(); return true;
    default: return false;
    }
}

void frmKBNinfo::keyPressEvent(QKeyEvent *e)
{
    if (!Form_KeyPress(e))
        CaptionedDialog::keyPressEvent(e);
}

// The background is the client area's; the caption moves the window.
void frmKBNinfo::mousePressEvent(QMouseEvent *e)
{
    backgroundPressed_ = e->button() == Qt::LeftButton && client()->geometry().contains(e->position().toPoint());
    CaptionedDialog::mousePressEvent(e);
}

void frmKBNinfo::mouseReleaseEvent(QMouseEvent *e)
{
    const bool click =
        backgroundPressed_ && e->button() == Qt::LeftButton && client()->geometry().contains(e->position().toPoint());
    backgroundPressed_ = false;
    if (click)
        accept();
    else
        CaptionedDialog::mouseReleaseEvent(e);
}

// The handler runs on its own: the window, and the game behind it, go on
// while it decides.
void frmKBNinfo::Label1_Click()
{
    try {
        opener_.open(HomePageAddress(), this, [this](Opening result) { linkOutcome(result); });
    } catch (...) {
        brokeDown();
    }
}

// Nothing is retried, and neither a failure nor an error closes the window.
void frmKBNinfo::linkOutcome(Opening result)
{
    try {
        switch (result) {
        case Opening::Opened: break;
        case Opening::BrokeDown: brokeDown(); break;
        default: {
            // The shell's code 0 adds the line on memory; its other failures say only that.
            const QString shortOfMemory = result == Opening::ShortOfMemory
                                            ? QStringLiteral("システムに､ メモリまたはリソースが足りません。")
                                            : QString();
            showBox(this, QMessageBox::Warning, ProductName,
                    QStringLiteral("失敗しました。\r\n") + shortOfMemory + QStringLiteral("\r\n")
                        + FallbackPageAddress());
        }
        }
    } catch (...) {
        brokeDown();
    }
}

void frmKBNinfo::brokeDown()
{
    showBox(this, QMessageBox::NoIcon, QString(), QStringLiteral("ホームページを開く時にエラーが出ました。"));
}
