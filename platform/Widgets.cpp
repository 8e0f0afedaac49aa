#include "Widgets.h"

#include "WindowHints.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWindow>
#include <qdrawutil.h>

#include <utility>

namespace {

// A button painted in its background colour: the style's edge around one
// flat face. Fusion would shade the face from the colour, lighter at the top
// and darker below, which turns a cream or green button nearly white or lime.
class ColourButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        p.drawControl(QStyle::CE_PushButtonBevel, option);
        p.fillRect(option.rect.adjusted(FaceInset, FaceInset, -FaceInset, -FaceInset), palette().color(QPalette::Button));
        QStyleOptionButton label = option;
        label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        p.drawControl(QStyle::CE_PushButtonLabel, label);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

} // namespace

void SetBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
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
    label->setTextFormat(Qt::PlainText);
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
    auto *button = background ? new ColourButton(caption, parent) : new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setFont(JapaneseFont(font));
    button->setAutoDefault(false);
    if (background) {
        QPalette p = button->palette();
        p.setColor(QPalette::Button, *background);
        button->setPalette(p);
    }
    return button;
}

int ExecModal(QDialog &dialog)
{
    const int result = dialog.exec();
    if (QWidget *owner = dialog.parentWidget(); owner && owner->window()->isVisible())
        owner->window()->activateWindow();
    return result;
}

SunkenBox::SunkenBox(QWidget *parent, const QRect &geometry)
    : QWidget(parent)
    , inner_(new QWidget(this))
{
    setGeometry(geometry);
    inner_->setGeometry(2, 2, geometry.width() - 4, geometry.height() - 4);
}

void SunkenBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    qDrawWinPanel(&p, rect(), palette(), true);
}

namespace {
// A classic fixed dialog frame: a raised edge two pixels wide and one of
// face colour, the caption, and one more line of face above the client area.
constexpr int FrameEdge = 3;
constexpr int CaptionHeight = 18;
} // namespace

CaptionedDialog::CaptionedDialog(QWidget *parent, const QSize &clientSize)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , client_(new QWidget(this))
{
    const QMargins m = frame();
    client_->setGeometry(QRect(QPoint(m.left(), m.top()), clientSize));
    setFixedSize(clientSize.grownBy(m));
}

QMargins CaptionedDialog::frame() { return {FrameEdge, FrameEdge + CaptionHeight + 1, FrameEdge, FrameEdge}; }

QRect CaptionedDialog::caption() const
{
    return {FrameEdge, FrameEdge, width() - 2 * FrameEdge, CaptionHeight};
}

void CaptionedDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    qDrawWinPanel(&p, rect(), pal, false);
    const bool active = isActiveWindow();
    const QRect bar = caption();
    p.fillRect(bar, pal.color(active ? QPalette::Highlight : QPalette::Mid));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(pal.color(active ? QPalette::HighlightedText : QPalette::Light));
    const QRect text = bar.adjusted(3, 0, -3, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(bold).elidedText(windowTitle(), Qt::ElideRight, text.width()));
}

void CaptionedDialog::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::ActivationChange || e->type() == QEvent::WindowTitleChange)
        update(caption());
    QDialog::changeEvent(e);
}

void CaptionedDialog::showEvent(QShowEvent *e)
{
    // The window exists by now but is not yet mapped, which is when window managers read the hints.
    AskMoveOnlyUndecorated(windowHandle());
    QDialog::showEvent(e);
}

void CaptionedDialog::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && caption().contains(e->position().toPoint())) {
        // The window manager moves it where there is one; by hand elsewhere.
        if (!windowHandle() || !windowHandle()->startSystemMove())
            dragOffset_ = e->globalPosition().toPoint() - pos();
        return;
    }
    QDialog::mousePressEvent(e);
}

void CaptionedDialog::mouseMoveEvent(QMouseEvent *e)
{
    if (dragOffset_)
        move(e->globalPosition().toPoint() - *dragOffset_);
    else
        QDialog::mouseMoveEvent(e);
}

void CaptionedDialog::mouseReleaseEvent(QMouseEvent *e)
{
    if (std::exchange(dragOffset_, std::nullopt))
        return;
    QDialog::mouseReleaseEvent(e);
}

QPixmap PngPixmap(const QString &path)
{
    // Named and not guessed: guessing loads every image plugin to ask it first.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
