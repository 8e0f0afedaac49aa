// SPDX-License-Identifier: MIT
#include "Widgets.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <qdrawutil.h>

namespace {

// A button painted in its background colour: the style's edge around one
// flat face. Fusion would shade the face from the colour, lighter at the top
// and darker below, which turns a cream or green button nearly white or lime.
class ColourButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Paints in layers, each over the last: the style's bevel, the flat face, the caption, then
    // the focus frame. Filling later would cover the caption.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        p.drawControl(QStyle::CE_PushButtonBevel, option);
        // Covers the shaded face but spares the edge: with FaceInset 2, an 80 by 24 button gets a
        // 76 by 20 face.
        p.fillRect(option.rect.adjusted(FaceInset, FaceInset, -FaceInset, -FaceInset),
                   palette().color(QPalette::Button));
        QStyleOptionButton label = option;
        label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        p.drawControl(QStyle::CE_PushButtonLabel, label);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // The qualified call copies only the shared base part, such as state and palette; the
            // button's rect that comes with it is replaced next.
            focus.QStyleOption::operator=(option);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

} // namespace

// Sets both roles because labels fill from Window and buttons from Button. Without
// autoFillBackground a child label would stay transparent.
void setBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setTextColour(QWidget *w, const QColor &colour)
{
    // Changes a copy of the current palette, so colours set earlier survive; makeLabel sets text
    // and background in turn.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

QLabel *makeLabel(QWidget *parent, const QRect &geometry, const QString &caption, const LabelLook &look)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    label->setAlignment(look.align);
    // A caption containing markup is shown as written instead of being taken for rich text.
    label->setTextFormat(Qt::PlainText);
    if (look.font)
        label->setFont(japaneseFont(*look.font));
    if (look.text)
        setTextColour(label, *look.text);
    if (look.background)
        setBackground(label, *look.background);
    switch (look.border) {
    case Border::Sunken:
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        break;
    case Border::Single:
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        break;
    case Border::None: break;
    }
    return label;
}

QPushButton *makeButton(QWidget *parent, const QRect &geometry, const QString &caption, const FontSpec &font,
                        std::optional<QColor> background)
{
    auto *button = background ? new ColourButton(caption, parent) : new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setFont(japaneseFont(font));
    // Inside a QDialog, push buttons are auto-default, and Enter could press one that was merely
    // focused.
    button->setAutoDefault(false);
    if (background) {
        QPalette p = button->palette();
        p.setColor(QPalette::Button, *background);
        button->setPalette(p);
    }
    return button;
}

SunkenBox::SunkenBox(QWidget *parent, const QRect &geometry)
    : QWidget(parent)
    , inner_(new QWidget(this))
{
    setGeometry(geometry);
    // Leaves two pixels for the edge on each side: a 100 by 50 box gives an inner widget of 96 by
    // 46 at (2, 2). It is set once here, so a later resize of the box does not carry over to it.
    inner_->setGeometry(2, 2, geometry.width() - 4, geometry.height() - 4);
}

void SunkenBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    qDrawWinPanel(&p, rect(), palette(), true);
}
