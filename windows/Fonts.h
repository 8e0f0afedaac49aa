// The named Japanese faces first, then the proportional faces Debian ships.
// Sizes are points at 96 dots per inch turned into pixels, so text fits the
// fixed-pixel layout whatever the screen's DPI.
#pragma once

#include <QFont>

enum class Face { Gothic, Mincho };

struct FontSpec {
    Face face = Face::Gothic;
    double points = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

QFont JapaneseFont(const FontSpec &want);
int PixelsForPoints(double points);
