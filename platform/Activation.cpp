// SPDX-License-Identifier: MIT
#include "Activation.h"

#include "Windowing.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

// On Wayland a focus window without a platform handle stops the request; having no focus window
// does not.
void activate(QWidget *window)
{
    if (isWayland()) {
        if (const QWindow *focus = QGuiApplication::focusWindow(); focus && !focus->handle())
            return;
    }
    window->activateWindow();
}
