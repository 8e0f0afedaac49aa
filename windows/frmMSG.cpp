#include "frmMSG.h"

#include "Widgets.h"

#include <QLabel>
#include <QPushButton>

frmMSG::frmMSG(GameState &state, Services services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , s_(state)
    , services_(services)
{
    setWindowTitle(QStringLiteral("ゲーム終了"));
    setFixedSize(261, 206);
    SetBackground(this, QColor(192, 255, 192));
    LabelLook head;
    head.align = Qt::AlignCenter;
    head.font = FontSpec{Face::Gothic, 18, true};
    lblMSG_ = MakeLabel(this, QRect(0, 3, 259, 34), QString(), head);
    auto *end = MakeButton(this, QRect(168, 174, 89, 27), QStringLiteral("終了"), FontSpec{Face::Gothic, 11.4, true},
                           QColor(0, 192, 0));
    connect(end, &QPushButton::clicked, this, [this] { done(0); });
}

void frmMSG::setHeadline(const QString &text) { lblMSG_->setText(text); }

void frmMSG::setTallyShown(bool) {}
