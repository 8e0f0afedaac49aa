// SPDX-License-Identifier: MIT
#include "CompositorSizes.h"

#include "Windowing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

constexpr Qt::WindowStates Sized = Qt::WindowMaximized | Qt::WindowFullScreen;
constexpr char OwnSize[] = "hakoronOwnSize";

bool fixed(const QWidget *widget) { return widget->minimumSize() == widget->maximumSize(); }

// A fixed window, once on the screen, takes whatever size the compositor sets, so no frame
// it draws can be the wrong one; its content keeps its own size at the top left.
void takeAnySize(QWidget *widget)
{
    if (!fixed(widget))
        return;
    widget->setProperty(OwnSize, widget->size());
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Outside a maximised or fullscreen state it goes back to its own size, so a drag leaves it fixed.
void followCompositor(QWidget *widget, QEvent *event)
{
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
    if (watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && event->type() == QEvent::Paint)
            painted(widget);
        else if (widget->isWindow())
            followCompositor(widget, event);
    }
    return false;
}

void FixedWindowStates::painted(QWidget *window)
{
    if (!fixed(window) || !window->windowHandle())
        return;
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint))
        compositorDecorates_ = window->windowHandle()->frameMargins().isNull();
    if (compositorDecorates_)
        return;
    // After this paint, whose frame is then on the screen; a message box fixes its size
    // anew each time it shows.
    QMetaObject::invokeMethod(
        window, [window] { takeAnySize(window); }, Qt::QueuedConnection);
}

void followCompositorSizes(QCoreApplication &app)
{
    if (isWayland())
        app.installEventFilter(new FixedWindowStates(&app));
}
