#pragma once

#include <QFont>

class QWidget;

namespace sluchovka {

// The face every window of the program is laid out in: a sans with Czech letters and Arial's
// widths, at a pixel size (the layouts were drawn for 8 pt = 11 px text).
QFont uiFont(int pixelSize = 11, bool bold = false);

// Places a top-level window in the middle of the screen it is on.
void centreOnScreen(QWidget &window);

} // namespace sluchovka
