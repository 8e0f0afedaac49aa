// SPDX-License-Identifier: MIT
#include "Modal.h"

#include "Activation.h"
#include "WindowHints.h"
#include "Windowing.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Kept on each dialog while it runs: how many were open below it.
constexpr char Depth[] = "hakoronModalDepth";

// Time for the desktop to answer a request for the focus.
constexpr int RemapAfterMs = 250;

int depthOf(const QWidget *dialog) { return dialog ? dialog->property(Depth).toInt() : 0; }

// The open modal dialogs, the lowest first.
std::vector<QDialog *> openModals()
{
    std::vector<QDialog *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && depthOf(d) > 0)
            open.push_back(d);
    std::sort(open.begin(), open.end(), [](QDialog *a, QDialog *b) { return depthOf(a) < depthOf(b); });
    return open;
}

void unminimise(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

// The open dialogs back from minimised and raised, the top one last; returns them.
std::vector<QDialog *> raiseOpenModals()
{
    const std::vector<QDialog *> open = openModals();
    for (QDialog *d : open) {
        unminimise(d);
        d->raise();
    }
    return open;
}

// What reaches a window from the player.
bool fromThePlayer(const QEvent *e) { return e->isInputEvent() || e->type() == QEvent::Shortcut; }

bool isPress(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::TouchBegin
        || t == QEvent::TabletPress || t == QEvent::NonClientAreaMouseButtonPress;
}

// While a dialog runs: input for any window it does not own goes nowhere.
class ModalBlock final : public QObject {
public:
    explicit ModalBlock(QDialog &dialog)
        : dialog_(&dialog)
        , depth_(depthOf(topModal()) + 1)
    {
        dialog.setProperty(Depth, depth_);
        qApp->installEventFilter(this);
        if (QWidget *owner = ownerWindow(&dialog); owner && owner->windowHandle()) {
            ownerDown_ = owner->windowHandle()->windowState() == Qt::WindowMinimized;
            connect(owner->windowHandle(), &QWindow::windowStateChanged, this,
                    [this](Qt::WindowState state) { followOwner(state); });
        }
    }
    ~ModalBlock() override
    {
        qApp->removeEventFilter(this);
        if (dialog_)
            dialog_->setProperty(Depth, QVariant());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!watched->isWidgetType() || !dialog_)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // The desktop gave the focus to a window the dialog blocks (a click on it, Alt+Tab).
        if (e->type() == QEvent::WindowActivate && widget->isWindow() && blocks(widget) && onTop())
            later(bringAllBack);
        if (!fromThePlayer(e) || !blocks(widget))
            return false;
        // Taken here, so no shortcut of the blocked window fires instead.
        if (e->type() == QEvent::ShortcutOverride)
            e->accept();
        if (isPress(e->type()) && onTop())
            later(bringAllBack);
        return true;
    }

private:
    bool onTop() const { return topModal() == dialog_; }

    // Whether the widget's window is neither the dialog nor opened from it.
    bool blocks(const QWidget *widget) const
    {
        for (const QWidget *w = widget->window(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
            if (w == dialog_)
                return false;
        return true;
    }

    // The dialogs go down with the window they belong to. Back up on X11 with it; a Wayland
    // compositor never says the window came back (Qt's own title bar only says it went down),
    // so there they come back on the first click on the game.
    void followOwner(Qt::WindowState state)
    {
        const bool down = state == Qt::WindowMinimized;
        const bool wasDown = std::exchange(ownerDown_, down);
        if (!onTop() || down == wasDown)
            return;
        if (down)
            later(minimiseAll);
        else if (!isWayland())
            later(bringAllBack);
    }

    static void minimiseAll()
    {
        for (QDialog *d : openModals())
            d->showMinimized();
    }

    static void bringAllBack()
    {
        if (const std::vector<QDialog *> open = raiseOpenModals(); !open.empty())
            bringBack(open.back());
    }

    // After the event: the window it reached finishes with it first.
    void later(void (*call)()) { QTimer::singleShot(0, dialog_, call); }

    QPointer<QDialog> dialog_;
    int depth_;
    bool ownerDown_ = false;
};

} // namespace

QWidget *ownerWindow(const QWidget *dialog)
{
    QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    while (owner && owner->parentWidget())
        owner = owner->parentWidget()->window();
    return owner;
}

QDialog *topModal()
{
    const std::vector<QDialog *> open = openModals();
    return open.empty() ? nullptr : open.back();
}

namespace {

// Shown anew: a new window to the desktop, which none keeps hidden.
void showAnew(QWidget *window)
{
    window->hide();
    window->show();
    activate(window);
}

} // namespace

void bringBack(QWidget *window)
{
    if (!window->isVisible())
        return;
    unminimise(window);
    window->raise();
    activate(window);
    // A compositor may keep the focus from a request it does not tie to the player's last
    // press (mutter's is the press, while the button is down), and none says it has hidden
    // a window: one that still has no focus then is shown anew.
    QTimer::singleShot(RemapAfterMs, window, [window] {
        if (window->isVisible() && !window->isActiveWindow())
            showAnew(window);
    });
}

void bringGameBack(QWidget *main)
{
    unminimise(main);
    main->show();
    main->raise();
    const std::vector<QDialog *> open = raiseOpenModals();
    QWidget *front = open.empty() ? main : open.back();
    activate(front);
    if (!isWayland())
        return;
    // The main window too may be hidden where it can be minimised and never brought back
    // (weston): then all of them are shown anew, the dialogs over it.
    QTimer::singleShot(RemapAfterMs, main, [main, front] {
        if (front->isActiveWindow())
            return;
        showAnew(main);
        for (QDialog *d : openModals())
            showAnew(d);
    });
}

int execModal(QDialog &dialog)
{
    // A menu of the window behind, still open, would keep the pointer to itself.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    const ModalBlock block(dialog);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    dialog.setResult(0);
    dialog.show();
    // As a window manager would; an X server without one leaves the focus where it was.
    if (!finished && isX11() && !windowManagerRunning())
        activate(&dialog);
    if (!finished)
        loop.exec(QEventLoop::DialogExec);
    // Without a window manager the X server would leave the focus on the root window; a
    // compositor hands it back itself.
    if (QWidget *owner = dialog.parentWidget(); owner && !isWayland() && owner->window()->isVisible())
        activate(owner->window());
    return dialog.result();
}
