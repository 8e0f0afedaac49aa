// SPDX-License-Identifier: MIT
#include "Widgets.h"

#include "WindowHints.h"

#include <QApplication>
#include <QImageReader>
#include <QTimer>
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

namespace {

// What the window manager made of a dialog's request for a title only, once the
// first dialog of the run has seen it: kept on the application, which outlives every dialog.
constexpr char DesktopCaptions[] = "hakoronDesktopCaptions";
// The frame the window manager drew around that dialog, so the next ones are placed with it.
constexpr char DesktopFrame[] = "hakoronDesktopFrame";

// Own caption unless the window manager is known, or about to be asked, to show its title bar.
bool startsWithOwnCaption()
{
    if (QGuiApplication::platformName() != u"xcb" || !WindowManagerRunning())
        return true;
    const QVariant known = qApp->property(DesktopCaptions);
    return known.isValid() && !known.toBool();
}

Qt::WindowFlags dialogFlags(bool own)
{
    return own ? Qt::Dialog | Qt::FramelessWindowHint : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

constexpr int AskEveryMs = 10;
constexpr int AskForMs = 2000; // a window manager without the desktop hints never answers

} // namespace

CaptionedDialog::CaptionedDialog(QWidget *parent, const QSize &clientSize)
    : QDialog(parent, dialogFlags(startsWithOwnCaption()))
    , client_(new QWidget(this))
    , clientSize_(clientSize)
{
    const bool own = windowFlags().testFlag(Qt::FramelessWindowHint);
    asking_ = !own && !qApp->property(DesktopCaptions).isValid();
    setOwnCaption(own);
}

void CaptionedDialog::setOwnCaption(bool own)
{
    own_ = own;
    const QMargins m = own ? frame() : QMargins();
    client_->setGeometry(QRect(QPoint(m.left(), m.top()), clientSize_));
    setFixedSize(clientSize_.grownBy(m));
    update();
}

QMargins CaptionedDialog::frame() { return {FrameEdge, FrameEdge + CaptionHeight + 1, FrameEdge, FrameEdge}; }

QRect CaptionedDialog::caption() const
{
    if (!own_)
        return {};
    return {FrameEdge, FrameEdge, width() - 2 * FrameEdge, CaptionHeight};
}

void CaptionedDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    if (!own_)
        return;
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
    // A window manager that could not be told offers to minimise the dialog all the same
    // (openbox's Alt+Space menu, KWin's keys): the game comes back whole with it, since
    // nothing on the screen would bring it back.
    if (e->type() == QEvent::WindowStateChange && isMinimized() && own_ && WindowManagerRunning())
        QMetaObject::invokeMethod(this, [this] { comeBack(); }, Qt::QueuedConnection);
    QDialog::changeEvent(e);
}

void CaptionedDialog::comeBack()
{
    if (QWidget *owner = parentWidget(); owner && owner->window()->isMinimized())
        owner->window()->setWindowState(owner->window()->windowState() & ~Qt::WindowMinimized);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void CaptionedDialog::showEvent(QShowEvent *e)
{
    place();
    // The window exists by now but is not yet mapped, which is when window managers read the hints.
    if (own_)
        AskMoveOnlyUndecorated(windowHandle());
    else
        AskTitleOnly(windowHandle());
    if (asking_) {
        waited_ = 0;
        QTimer::singleShot(AskEveryMs, this, [this] { readWindowManager(); });
    }
    QDialog::showEvent(e);
}

// The window manager's answer, once it has managed the window: a title bar with nothing
// to press, or the own caption from now on, this dialog switching over in place.
void CaptionedDialog::readWindowManager()
{
    const std::optional<TitleAnswer> answer = AnswerToTitleOnly(windowHandle());
    waited_ += AskEveryMs;
    if (!answer && waited_ < AskForMs && isVisible()) {
        QTimer::singleShot(AskEveryMs, this, [this] { readWindowManager(); });
        return;
    }
    asking_ = false;
    const bool desktop = answer && answer->titleOnly;
    qApp->setProperty(DesktopCaptions, desktop);
    if (desktop) {
        qApp->setProperty(DesktopFrame, QVariant::fromValue(answer->frame));
    } else {
        AskMoveOnlyUndecorated(windowHandle());
        setOwnCaption(true);
    }
    place();
}

void CaptionedDialog::centreOn(const QPoint &centre)
{
    QRect outer = outerGeometry();
    const QPoint inside = geometry().topLeft() - outer.topLeft();
    outer.moveCenter(centre);
    // The geometry leaves the window manager's frame out, whether it is known yet or not.
    setGeometry(QRect(outer.topLeft() + inside, size()));
}

QRect CaptionedDialog::outerGeometry() const
{
    // Asked for no decoration, it gets none; Qt may still remember a frame it had before.
    if (own_)
        return geometry();
    // As the window manager said: before the window is mapped, Qt knows no frame.
    return geometry().marginsAdded(qApp->property(DesktopFrame).value<QMargins>());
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
