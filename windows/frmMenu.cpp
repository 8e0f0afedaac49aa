// SPDX-License-Identifier: MIT
#include "frmMenu.h"

#include "Run.h"
#include "Widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
const QColor Pink(255, 192, 255);
const QColor Cream(255, 255, 128);
const FontSpec ButtonFont{Face::Gothic, 12, true};
} // namespace

// Both references are kept for the life of the window, so the state and the host must outlive it.
frmMenu::frmMenu(GameState &state, GameHost &host, QWidget *parent)
    : CaptionedDialog(parent, QSize(339, 212))
    , s_(state)
    , host_(host)
{
    setWindowTitle(QStringLiteral("　"));
    QWidget *area = client();
    setBackground(area, Pink);

    LabelLook head;
    head.align = Qt::AlignCenter;
    head.font = FontSpec{Face::Gothic, 24, false, true};
    head.text = QColor(192, 0, 192);
    head.background = Cream;
    head.border = Border::Sunken;
    QLabel *label1 = makeLabel(area, QRect(21, 6, 298, 40), QStringLiteral("ハコロンメニュー"), head);
    label1->setObjectName(QStringLiteral("Label1"));

    // The level buttons are children of this panel, so their positions count from its corner: the
    // first, at (15, 3), lands at (36, 57) in the client area.
    auto *picGame = new QWidget(area);
    picGame->setObjectName(QStringLiteral("picGame"));
    picGame->setGeometry(21, 54, 187, 139);
    setBackground(picGame, Pink);
    static const char16_t *captions[3] = {u"ゲーム(初級)", u"ゲーム(中級)", u"ゲーム(上級)"};
    // Tops fall at 3, 51 and 99; the last button ends at 132, inside the panel's height of 139.
    for (int i = 0; i < 3; ++i) {
        QPushButton *cmdMod =
            makeButton(picGame, QRect(15, 3 + 48 * i, 153, 33), QString::fromUtf16(captions[i]), ButtonFont, Cream);
        cmdMod->setObjectName(QStringLiteral("cmdMod%1").arg(i));
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(cmdMod, &QPushButton::clicked, this, [this, i] { cmdMod_Click(int16_t(i)); });
    }
    QPushButton *cmdEND =
        makeButton(area, QRect(213, 155, 98, 33), QStringLiteral("終了"), ButtonFont, QColor(0, 192, 0));
    cmdEND->setObjectName(QStringLiteral("cmdEND"));
    connect(cmdEND, &QPushButton::clicked, this, [this] { done(0); });
}

void frmMenu::cmdMod_Click(int16_t index) { basAmida::levelChosen(s_, host_, index); }

void frmMenu::keyPressEvent(QKeyEvent *e)
{
    // No button is the default or the cancel button.
    switch (e->key()) {
    // Accepted without reaching the base class, whose usual dialog handling would close the window
    // on Escape.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: e->accept(); return;
    default: CaptionedDialog::keyPressEvent(e);
    }
}

void frmMenu::place()
{
    // The frame geometry takes in the owner's title bar and borders; with no owner, nothing is
    // moved here.
    if (QWidget *owner = parentWidget())
        centreOn(owner->frameGeometry().center());
}
