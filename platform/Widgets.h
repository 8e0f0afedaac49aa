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

// A dialog that draws its own fixed border and caption, with no buttons in
// it. Window managers such as openbox put an icon, minimise, maximise and
// close on any title bar they draw, whatever the window asks, so these
// windows ask for no decoration at all. The caption drags the window.
// Controls go on client(), the client area.
class CaptionedDialog : public QDialog {
public:
    CaptionedDialog(QWidget *parent, const QSize &clientSize);
    QWidget *client() const { return client_; }
    // The frame's width on each side of the client area.
    static QMargins frame();

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QRect caption() const;

    QWidget *client_;
    std::optional<QPoint> dragOffset_; // while the caption is dragged without a window manager
};
