// SPDX-License-Identifier: MIT
// Work put off until a window's first paint, so the start pays nothing for it.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a call once, when the watched window has painted for the first time
// and the event loop is back. Owned by the window.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget *window, std::function<void()> call);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    std::function<void()> call_;
};
