// SPDX-License-Identifier: MIT
// The About window: icon, version, notices and the home-page link.
// Every control has its name as its object name ("picIcon", "lblVersion",
// "lblDisclaimer", "lblDescription", "Label2", "Label1", "cmdOK").
#pragma once

#include "DialogFrame.h"
#include "UrlOpener.h"

// Shows the program's details and opens the home page through a UrlOpener. Key presses on the
// window, the link and the OK button all go through Form_KeyPress, while eventFilter turns a left
// release on the link into Label1_Click. The opener reports back to linkOutcome, and errors end in
// brokeDown.
class QLabel;
class QPushButton;

class frmKBNinfo final : public CaptionedDialog {
public:
    frmKBNinfo(UrlOpener &opener, QWidget *parent);

    // Fixed when the program is built.
    static QString HomePageAddress();
    static QString FallbackPageAddress();
    // Names the windowing system of Qt's platform plugin.
    static QString requirementsLine(const QString &platform);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void place() override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool Form_KeyPress(QKeyEvent *e);
    void Label1_Click();
    void linkOutcome(Opening result);
    void brokeDown();

    // Held by reference, so it must outlive the dialog.
    UrlOpener &opener_;
    QWidget *picIcon_;
    QLabel *lblVersion_;
    QLabel *lblDisclaimer_;
    QLabel *lblDescription_;
    QLabel *label2_;
    QLabel *label1_;
    QPushButton *cmdOK_;
    // Set by a left press on the client area; the next release clears it and closes the dialog if
    // it is there too.
    bool backgroundPressed_ = false;
};
