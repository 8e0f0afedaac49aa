// SPDX-License-Identifier: MIT
// Small building blocks for the fixed-pixel windows.
#pragma once

#include "Fonts.h"

#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QMargins>
#include <QPixmap>
#include <QPushButton>
#include <QRect>

#include <optional>

enum class Border { None, Sunken, Single };

struct LabelLook {
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    std::optional<FontSpec> font;
    std::optional<QColor> text;
    std::optional<QColor> background; // none: transparent
    Border border = Border::None;
};

// A button with a background colour is one flat face of it inside this
// many pixels of the style's edge.
inline constexpr int FaceInset = 2;

// One of the game's PNG pictures (assets/), read without asking every image plugin.
QPixmap PngPixmap(const QString &path);

QLabel *MakeLabel(QWidget *parent, const QRect &geometry, const QString &caption, const LabelLook &look = {});
QPushButton *MakeButton(QWidget *parent, const QRect &geometry, const QString &caption, const FontSpec &font,
                        std::optional<QColor> background = std::nullopt);
void SetBackground(QWidget *w, const QColor &colour);
void SetTextColour(QWidget *w, const QColor &colour);
// Runs dialog modally, then gives the window it belongs to the keyboard back:
// without a window manager the focus would be left on the root window.
int ExecModal(QDialog &dialog);

// A box with a sunken 3-D edge two pixels wide; children go on inner().
class SunkenBox : public QWidget {
public:
    SunkenBox(QWidget *parent, const QRect &geometry);
    QWidget *inner() const { return inner_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *inner_;
};

// A fixed dialog with no buttons in its title bar. Where the window manager
// can show a title bar with nothing in it but the title (mutter), the dialog
// wears the desktop's; the first dialog of a run asks for one and reads what
// the window manager made of the request. Elsewhere (openbox puts minimise,
// maximise and close on any title bar it draws, whatever the window asks;
// KWin keeps minimise; Wayland leaves frames to the client) it asks for no
// decoration at all and draws its own fixed border and caption, which drags
// the window. Controls go on client(), the client area.
class CaptionedDialog : public QDialog {
public:
    CaptionedDialog(QWidget *parent, const QSize &clientSize);
    QWidget *client() const { return client_; }
    // The own frame's width on each side of the client area.
    static QMargins frame();
    // Whether the dialog draws its own frame and caption.
    bool ownCaption() const { return own_; }

protected:
    // Places the window before it shows, and again when its frame changes.
    virtual void place() {}
    // The window with its frame, the window manager's included once it is known.
    QRect outerGeometry() const;
    // Places the window, with its frame, centred on that point.
    void centreOn(const QPoint &centre);

    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QRect caption() const;
    void setOwnCaption(bool own);
    void readWindowManager();
    void comeBack();

    QWidget *client_;
    QSize clientSize_;
    bool own_ = true;
    bool asking_ = false; // the first dialog, waiting for the window manager's answer
    int waited_ = 0;
    std::optional<QPoint> dragOffset_; // while the caption is dragged without a window manager
};
