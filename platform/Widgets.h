// SPDX-License-Identifier: MIT
// Small building blocks for the fixed-pixel windows.
#pragma once

#include "Fonts.h"

#include <QColor>
#include <QLabel>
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

QLabel *makeLabel(QWidget *parent, const QRect &geometry, const QString &caption, const LabelLook &look = {});
QPushButton *makeButton(QWidget *parent, const QRect &geometry, const QString &caption, const FontSpec &font,
                        std::optional<QColor> background = std::nullopt);
void setBackground(QWidget *w, const QColor &colour);
void setTextColour(QWidget *w, const QColor &colour);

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
