/*
 * Builds the controls the windows are made of at fixed pixel rectangles: labels and buttons belong
 * to the parent passed in and carry colours in their own palettes, while SunkenBox draws a sunken
 * edge around an inner widget.
 */
#include "Widgets.h"

#include <QPainter>
#include <qdrawutil.h>

void SetBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    // A child widget paints no background by default, so the new colour would not show without
    // this.
    w->setAutoFillBackground(true);
}

void SetTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

QLabel *MakeLabel(QWidget *parent, const QRect &geometry, const QString &caption, const LabelLook &look)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    label->setAlignment(look.align);
    // Left to detect the format, QLabel would render a caption that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    // An unset font or colour leaves what the label inherits.
    if (look.font)
        label->setFont(JapaneseFont(*look.font));
    if (look.text)
        SetTextColour(label, *look.text);
    if (look.background)
        SetBackground(label, *look.background);
    switch (look.border) {
    case Border::Sunken:
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        break;
    case Border::Single:
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        break;
    case Border::None:
        break;
    }
    return label;
}

QPushButton *MakeButton(QWidget *parent, const QRect &geometry, const QString &caption, const FontSpec &font,
                        std::optional<QColor> background)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setFont(JapaneseFont(font));
    // In a dialog, buttons are otherwise auto-default, and a focused one would take Enter from the
    // default button.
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
    // Two pixels stay free on each side for the edge: a 36 by 36 box holds a 32 by 32 picture.
    inner_->setGeometry(2, 2, geometry.width() - 4, geometry.height() - 4);
}

void SunkenBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Without a fill brush only the two-pixel edge is drawn.
    qDrawWinPanel(&p, rect(), palette(), true);
}
