// SPDX-License-Identifier: MIT
// The main window as the program makes it, on the stand-ins of the outside world, its
// controls found by name.
#pragma once

#include "Controls.h"
#include "FakeServices.h"
#include "frmAmd.h"

#include <QLabel>
#include <QTimer>

struct MainWindowFixture {
    GameState s;
    FakeServices fakes;
    frmAmd w{s, fakes.services()};

    template <class T = QLabel>
    T *get(const QString &name) const
    {
        return control<T>(w, name);
    }
    QTimer *tmrAMD() const { return get<QTimer>(QStringLiteral("tmrAMD")); }
};
