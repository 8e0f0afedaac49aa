// SPDX-License-Identifier: MIT
#include "AfterFirstPaint.h"

#include <QEvent>
#include <QWidget>

// Filters the window's events until its first paint, then stops watching and queues the call.
AfterFirstPaint::AfterFirstPaint(QWidget *window, std::function<void()> call)
    : QObject(window)
    , call_(std::move(call))
{
    window->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // Queued because the filter sees the event before the window has painted.
        QMetaObject::invokeMethod(this, call_, Qt::QueuedConnection);
    }
    return false;
}
