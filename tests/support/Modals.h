// SPDX-License-Identifier: MIT
// Answers the game's modal windows as the player would. Armed before the action that opens
// them, each step runs on the next modal window once it shows, in turn, however deep they
// nest; what each window showed is written down before its step runs, so a test checks it
// after the action, outside the steps.
#pragma once

#include "Controls.h"
#include "Modal.h"

#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

// What a modal window showed when it came up.
struct SeenModal {
    bool shown = false;
    QString title;
    QString text; // a message box's text, an input box's prompt
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;                                 // captions, from the left
    QMap<QMessageBox::StandardButton, QString> standard; // a message box's standard buttons' captions
    QString defaultButton;
    QString field, selected; // an input box's text, and what of it is selected
    QWidget *owner = nullptr;
    bool centred = false; // on its owner, frames included
};

class ModalAnswers {
public:
    using Step = std::function<void(QDialog *)>;

    // A window beyond the steps is written down and closed, and so is every window once a check
    // has failed, in a step or under it: a test then fails on its checks instead of hanging.
    ModalAnswers(std::initializer_list<Step> steps = {})
        : steps_(steps)
    {
        if (QDialog *up = topModal()) // already open: not the next one
            handled_.emplace_back(up);
        watch(0);
    }
    ModalAnswers(const ModalAnswers &) = delete;
    ModalAnswers &operator=(const ModalAnswers &) = delete;

    ModalAnswers &then(Step step)
    {
        steps_.push_back(std::move(step));
        return *this;
    }

    // The windows that came up, in order, those beyond the steps included.
    int count() const { return int(seen_.size()); }
    // What the i-th window showed; nothing shown if it never came.
    SeenModal at(int i) const { return i < count() ? seen_[size_t(i)] : SeenModal(); }

private:
    // A timer of its own for each look: a timer does not fire again while a step it
    // started runs the event loop of a window nested in it. Soon after a window came, as
    // the next one often comes at once.
    void watch(int ms)
    {
        QTimer::singleShot(ms, &context_, [this] { look(); });
    }

    void look()
    {
        QDialog *top = topModal();
        const bool up = top && top->isVisible();
        if (up && QTest::currentTestFailed()) { // one by one, every window a failed check left open
            top->done(QDialog::Rejected);
            watch(0);
            return;
        }
        if (!up || std::find(handled_.begin(), handled_.end(), top) != handled_.end()) {
            watch(10);
            return;
        }
        watch(0);
        handled_.emplace_back(top);
        seen_.push_back(see(top));
        const size_t n = seen_.size() - 1;
        if (n < steps_.size()) {
            const Step step = steps_[n]; // a step may add steps
            step(top);
        } else {
            top->done(QDialog::Rejected);
        }
    }

    static SeenModal see(QDialog *w)
    {
        SeenModal s;
        s.shown = true;
        s.title = w->windowTitle();
        s.owner = w->parentWidget();
        if (s.owner) {
            const QPoint d = w->frameGeometry().center() - s.owner->frameGeometry().center();
            s.centred = qAbs(d.x()) <= 1 && qAbs(d.y()) <= 1;
        }
        QList<QPushButton *> row = w->findChildren<QPushButton *>();
        std::sort(row.begin(), row.end(), [](QPushButton *a, QPushButton *b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QPushButton *b : row)
            s.buttons << b->text();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            s.text = box->text();
            s.icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                s.standard[box->standardButton(b)] = b->text();
            if (box->defaultButton())
                s.defaultButton = box->defaultButton()->text();
        } else if (auto *input = qobject_cast<QInputDialog *>(w)) {
            s.text = input->labelText();
            if (auto *edit = input->findChild<QLineEdit *>()) {
                s.field = edit->text();
                s.selected = edit->selectedText();
            }
        }
        return s;
    }

    std::vector<Step> steps_;
    std::vector<QPointer<QDialog>> handled_;
    std::vector<SeenModal> seen_;
    QObject context_; // the looks to come end with the answers
};

// Steps of the usual kinds: a message box's standard button, a window's control by its name.
inline ModalAnswers::Step pressing(QMessageBox::StandardButton button)
{
    return [button](QDialog *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY2(box && box->button(button), "not a message box with that button");
        box->button(button)->click();
    };
}

inline ModalAnswers::Step clicking(const char *name)
{
    return [name](QDialog *w) { control<QPushButton>(*w, QLatin1String(name))->click(); };
}
