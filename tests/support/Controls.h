// SPDX-License-Identifier: MIT
// A control of a window, found by the object name every window gives each of its controls.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

// A missing control ends the test at once: the window's names are what the tests read it by.
template <class T = QWidget>
T *control(const QObject &window, const QString &name)
{
    T *c = window.findChild<T *>(name);
    if (!c)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return c;
}
