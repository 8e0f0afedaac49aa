// SPDX-License-Identifier: MIT
// The frame of the game's dialogs and message boxes: a title bar with nothing to press.
#pragma once

#include <QDialog>
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

// Where the window manager can show a title bar with nothing in it but the title
// (mutter on X11), the dialog wears the desktop's: the first dialog of a run asks for
// one and reads what the window manager made of the request. Elsewhere (openbox puts
// minimise, maximise and close on any title bar it draws, whatever the window asks;
// KWin keeps minimise; Wayland leaves frames to the client, and Qt's own has all three)
// the dialog asks for no decoration at all and draws its own fixed border and caption,
// which drags the window.
//
// Owned by the dialog; made before the dialog first shows.
class DialogFrame final : public QObject {
public:
    using LayOut = std::function<void(const QMargins &)>;
    using Place = std::function<void(DialogFrame &)>;
    // layOut puts the dialog's content inside the given frame margins (none where the
    // desktop draws the frame); place puts the dialog where it belongs, with its frame,
    // before it shows and again when its frame changes.
    DialogFrame(QDialog &dialog, LayOut layOut, Place place);

    // The own frame's width on each side of the content.
    static QMargins ownFrame();
    // Whether the dialog draws its own frame and caption.
    bool ownCaption() const { return own_; }
    // The window with its frame, the window manager's included once it is known.
    QRect outerGeometry() const;
    // Places the window, with its frame, centred on that point.
    void centreOn(const QPoint &centre);
    // Centred on the window that opened it.
    void centreOnParent();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QRect caption() const;
    void setOwnCaption(bool own);
    void shown();
    void readWindowManager();
    void paint();
    bool mouse(QEvent *e);

    QDialog &dialog_;
    LayOut layOut_;
    Place place_;
    bool own_ = true;
    bool asking_ = false; // the first dialog, waiting for the window manager's answer
    int waited_ = 0;
    std::optional<QPoint> dragOffset_; // while the caption is dragged without a window manager
};

// A fixed dialog with a client area of the given size inside its frame.
// Controls go on client().
class CaptionedDialog : public QDialog {
public:
    CaptionedDialog(QWidget *parent, const QSize &clientSize);
    QWidget *client() const { return client_; }
    static QMargins frame() { return DialogFrame::ownFrame(); }
    bool ownCaption() const { return frame_->ownCaption(); }

protected:
    // Places the window before it shows, and again when its frame changes.
    virtual void place() {}
    QRect outerGeometry() const { return frame_->outerGeometry(); }
    void centreOn(const QPoint &centre) { frame_->centreOn(centre); }

private:
    QWidget *client_;
    DialogFrame *frame_;
};

// Gives a message box or input box the dialogs' frame, centred on the window that
// opens it, and runs it modal.
int execBox(QDialog &box);
