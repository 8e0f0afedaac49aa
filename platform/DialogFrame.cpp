// SPDX-License-Identifier: MIT
#include "DialogFrame.h"

#include "Modal.h"
#include "WindowHints.h"
#include "Windowing.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <qdrawutil.h>

#include <utility>

namespace {

// A classic fixed dialog frame: a raised edge two pixels wide and one of
// face colour, the caption, and one more line of face above the client area.
constexpr int FrameEdge = 3;
constexpr int CaptionHeight = 18;

constexpr int AskEveryMs = 10;
constexpr int AskForMs = 2000; // a window manager without the desktop hints never answers

// What the window manager made of the first dialog's request for a title only, kept on
// the window the dialogs belong to, which outlives them all.
class DesktopAnswer final : public QObject {
public:
    explicit DesktopAnswer(QObject *keeper)
        : QObject(keeper)
    {
        setObjectName(Name);
    }
    // Found by its name: it has no meta-object of its own for findChild to tell it by.
    static constexpr char Name[] = "hakoronDesktopAnswer";
    std::optional<bool> titleOnly; // not known before the first dialog has been managed
    QMargins frame;                // the frame it drew around that dialog
};

DesktopAnswer &answerFor(QWidget &dialog)
{
    QWidget *keeper = ownerWindow(&dialog);
    if (!keeper)
        keeper = &dialog;
    if (auto *known = dynamic_cast<DesktopAnswer *>(
            keeper->findChild<QObject *>(QLatin1String(DesktopAnswer::Name), Qt::FindDirectChildrenOnly)))
        return *known;
    return *new DesktopAnswer(keeper);
}

// Own caption unless the window manager is known, or about to be asked, to show its title bar.
bool startsWithOwnCaption(const DesktopAnswer &known)
{
    if (!isX11() || !windowManagerRunning())
        return true;
    return known.titleOnly.has_value() && !*known.titleOnly;
}

Qt::WindowFlags dialogFlags(bool own)
{
    return own ? Qt::Dialog | Qt::FramelessWindowHint : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

} // namespace

DialogFrame::DialogFrame(QDialog &dialog, LayOut layOut, Place place)
    : QObject(&dialog)
    , dialog_(dialog)
    , layOut_(std::move(layOut))
    , place_(std::move(place))
{
    const DesktopAnswer &known = answerFor(dialog);
    const bool own = startsWithOwnCaption(known);
    dialog.setWindowFlags(dialogFlags(own));
    asking_ = !own && !known.titleOnly.has_value();
    setOwnCaption(own);
    dialog.installEventFilter(this);
}

QMargins DialogFrame::ownFrame() { return {FrameEdge, FrameEdge + CaptionHeight + 1, FrameEdge, FrameEdge}; }

void DialogFrame::setOwnCaption(bool own)
{
    own_ = own;
    layOut_(own ? ownFrame() : QMargins());
    dialog_.update();
}

QRect DialogFrame::caption() const
{
    if (!own_)
        return {};
    return {FrameEdge, FrameEdge, dialog_.width() - 2 * FrameEdge, CaptionHeight};
}

bool DialogFrame::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != &dialog_)
        return false;
    switch (e->type()) {
    case QEvent::Show: shown(); break;
    case QEvent::Paint: paint(); break;
    case QEvent::ActivationChange:
    case QEvent::WindowTitleChange: dialog_.update(caption()); break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: return mouse(e);
    default: break;
    }
    return false;
}

void DialogFrame::shown()
{
    // A message box sizes itself as it shows, after this: now, so that it is placed at its size.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(&dialog_, &layout);
    place_(*this);
    // The window exists by now but is not yet mapped, which is when window managers read the hints.
    if (own_)
        askMoveOnlyUndecorated(dialog_.windowHandle());
    else
        askTitleOnly(dialog_.windowHandle());
    if (asking_) {
        waited_ = 0;
        QTimer::singleShot(AskEveryMs, this, [this] { readWindowManager(); });
    }
}

// The window manager's answer, once it has managed the window: a title bar with nothing
// to press, or the own caption from now on, this dialog switching over in place.
void DialogFrame::readWindowManager()
{
    const std::optional<TitleAnswer> answer = answerToTitleOnly(dialog_.windowHandle());
    waited_ += AskEveryMs;
    if (!answer && waited_ < AskForMs && dialog_.isVisible()) {
        QTimer::singleShot(AskEveryMs, this, [this] { readWindowManager(); });
        return;
    }
    asking_ = false;
    DesktopAnswer &known = answerFor(dialog_);
    known.titleOnly = answer && answer->titleOnly;
    if (*known.titleOnly) {
        known.frame = answer->frame;
    } else {
        askMoveOnlyUndecorated(dialog_.windowHandle());
        setOwnCaption(true);
    }
    place_(*this);
}

void DialogFrame::paint()
{
    QPainter p(&dialog_);
    const QPalette &pal = dialog_.palette();
    p.fillRect(dialog_.rect(), pal.color(QPalette::Button));
    if (!own_)
        return;
    qDrawWinPanel(&p, dialog_.rect(), pal, false);
    const bool active = dialog_.isActiveWindow();
    const QRect bar = caption();
    p.fillRect(bar, pal.color(active ? QPalette::Highlight : QPalette::Mid));
    QFont bold = dialog_.font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(pal.color(active ? QPalette::HighlightedText : QPalette::Light));
    const QRect text = bar.adjusted(3, 0, -3, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(bold).elidedText(dialog_.windowTitle(), Qt::ElideRight, text.width()));
}

// The own caption drags the window: the window manager moves it where there is one, by hand elsewhere.
bool DialogFrame::mouse(QEvent *e)
{
    auto *m = static_cast<QMouseEvent *>(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton || !caption().contains(m->position().toPoint()))
            return false;
        if (!dialog_.windowHandle() || !dialog_.windowHandle()->startSystemMove())
            dragOffset_ = m->globalPosition().toPoint() - dialog_.pos();
        return true;
    case QEvent::MouseMove:
        if (!dragOffset_)
            return false;
        dialog_.move(m->globalPosition().toPoint() - *dragOffset_);
        return true;
    default: return std::exchange(dragOffset_, std::nullopt).has_value();
    }
}

void DialogFrame::centreOn(const QPoint &centre)
{
    QRect outer = outerGeometry();
    const QPoint inside = dialog_.geometry().topLeft() - outer.topLeft();
    outer.moveCenter(centre);
    // The geometry leaves the window manager's frame out, whether it is known yet or not.
    dialog_.setGeometry(QRect(outer.topLeft() + inside, dialog_.size()));
}

void DialogFrame::centreOnParent()
{
    if (const QWidget *parent = dialog_.parentWidget())
        centreOn(parent->window()->frameGeometry().center());
}

QRect DialogFrame::outerGeometry() const
{
    // Asked for no decoration, it gets none; Qt may still remember a frame it had before.
    if (own_)
        return dialog_.geometry();
    // As the window manager said: before the window is mapped, Qt knows no frame.
    return dialog_.geometry().marginsAdded(answerFor(dialog_).frame);
}

CaptionedDialog::CaptionedDialog(QWidget *parent, const QSize &clientSize)
    : QDialog(parent)
    , client_(new QWidget(this))
{
    frame_ = new DialogFrame(
        *this,
        [this, clientSize](const QMargins &m) {
            client_->setGeometry(QRect(QPoint(m.left(), m.top()), clientSize));
            setFixedSize(clientSize.grownBy(m));
        },
        [this](DialogFrame &) { place(); });
}

int execBox(QDialog &box)
{
    new DialogFrame(
        box, [&box](const QMargins &m) { box.setContentsMargins(m); },
        [](DialogFrame &frame) { frame.centreOnParent(); });
    return execModal(box);
}
