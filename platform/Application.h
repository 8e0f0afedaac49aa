// SPDX-License-Identifier: MIT
// The application's look on every desktop.
#pragma once

class QApplication;

// Qt's own Japanese captions whatever the locale, the style and default font,
// and fixed windows that survive a compositor's maximise.
void setUpApplication(QApplication &app);
