#include "WindowHints.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
// From the Motif window manager's hints: which fields count, and one function.
constexpr uint32_t FunctionsGiven = 1 << 0;
constexpr uint32_t DecorationsGiven = 1 << 1;
constexpr uint32_t FunctionMove = 1 << 2;
} // namespace

void AskMoveOnlyUndecorated(QWindow *window)
{
    // The offscreen platform answers to the X11 interface too, without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || !window || QGuiApplication::platformName() != u"xcb")
        return;
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, sizeof name - 1, name), nullptr), &std::free);
    if (!atom)
        return;
    // flags, functions, decorations (none), input mode, status
    const uint32_t hints[5] = {FunctionsGiven | DecorationsGiven, FunctionMove, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom->atom, atom->atom, 32, 5, hints);
    xcb_flush(c);
}

namespace {

constexpr Qt::WindowStates Sized = Qt::WindowMaximized | Qt::WindowFullScreen;
constexpr char OwnSize[] = "hakoronOwnSize";

// A fixed window, once shown, takes whatever size the compositor sets, so no frame it
// draws can be the wrong one; its content keeps its own size at the top left.
void takeAnySize(QWidget *widget)
{
    if (widget->minimumSize() != widget->maximumSize())
        return;
    widget->setProperty(OwnSize, widget->size());
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Outside a maximised or fullscreen state it goes back to its own size, so a drag leaves it fixed.
void followCompositor(QWidget *widget, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        // Once its own show has run: a message box fixes its size again there.
        QMetaObject::invokeMethod(widget, [widget] { takeAnySize(widget); }, Qt::QueuedConnection);
        return;
    }
    if (event->type() != QEvent::Resize && event->type() != QEvent::WindowStateChange)
        return;
    const QSize own = widget->property(OwnSize).toSize();
    if (!own.isValid() || widget->size() == own || (widget->windowState() & Sized))
        return;
    QMetaObject::invokeMethod(
        widget,
        [widget, own] {
            if (!(widget->windowState() & Sized))
                widget->resize(own);
        },
        Qt::QueuedConnection);
}

} // namespace

bool FixedWindowStates::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
        followCompositor(widget, event);
    return false;
}

void FollowCompositorSizes(QCoreApplication &app)
{
    if (QGuiApplication::platformName() == u"wayland")
        app.installEventFilter(new FixedWindowStates(&app));
}

QString WindowingSystemName(const QString &platform)
{
    if (platform == u"xcb")
        return QStringLiteral("X11");
    if (platform.startsWith(u"wayland"))
        return QStringLiteral("Wayland");
    return platform;
}
