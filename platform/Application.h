// SPDX-License-Identifier: MIT
// The application's look on every desktop, and work put off until the
// first paint so the start pays nothing for it.
#pragma once

#include <QObject>

#include <functional>

class QApplication;
class QWidget;

// Qt's own Japanese captions whatever the locale, the style and default font,
// and fixed windows that survive a compositor's maximise.
void SetUpApplication(QApplication &app);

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
