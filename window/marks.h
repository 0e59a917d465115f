#pragma once

#include <QColor>

namespace sluchovka {

// The colours of a verdict: a marked answer button is yellow with red text, the staff turns yellow
// after a right answer and "Chyba!" is red.
inline const QColor kYellow(255, 255, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kMarkedText = kRed;

} // namespace sluchovka
