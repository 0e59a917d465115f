#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace sluchovka {

// The face every window of the program is laid out in: a sans with Czech letters and Arial's
// widths, at a pixel size (the layouts were drawn for 8 pt = 11 px text).
QFont uiFont(int pixelSize = 11, bool bold = false);

// WCAG 2's contrast ratio between two opaque colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// A colour the design names as RGB, as shown on `background`: the design's own wherever it reads
// there at 4.5:1, or at least as well as on the light window it was chosen for; otherwise the same
// hue made lighter on a dark background, darker on a light one, until it reaches 4.5:1. On a light
// palette every design colour stays as it is.
QColor readableOn(const QColor &design, const QColor &background);

// Black, or white where white stands out more from `background`: the staff's ink, black on the
// light and yellow backgrounds the design draws it on.
QColor inkOn(const QColor &background);

// The palette's text colour where it reads on `background` at 4.5:1, otherwise black or white,
// whichever stands out more: text the design draws in a system colour on a background it may
// colour itself (the staff's yellow after a right answer).
QColor textOn(const QColor &paletteText, const QColor &background);

// Places a top-level window in the middle of the screen it is on.
void centreOnScreen(QWidget &window);

} // namespace sluchovka
