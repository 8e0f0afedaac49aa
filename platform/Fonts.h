// SPDX-License-Identifier: MIT
// The named Japanese faces first, then the proportional faces Debian ships.
// Sizes are points at 96 dots per inch turned into pixels, so text fits the
// fixed-pixel layout whatever the screen's DPI.
#pragma once

#include <QFont>
#include <QStringList>

enum class Face { Gothic, Mincho };

struct FontSpec {
    Face face = Face::Gothic;
    double points = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

QFont japaneseFont(const FontSpec &want);
int pixelsForPoints(double points);

// The families of a face that are installed, in the order of preference,
// looked up once: a name that is not installed costs fontconfig a round of
// matching at the first layout of every size.
const QStringList &faceFamilies(Face face);
// Those of wanted that installed holds, in wanted's order; all of wanted when
// it holds none, so fontconfig still finds a substitute.
QStringList installedFamilies(const QStringList &wanted, const QStringList &installed);
