#pragma once

namespace sluchovka {

// What the program sets up around its QApplication; the benchmarks start the same way.
// Call before the QApplication is made.
void prepareEnvironment();
// Call once the QApplication exists: the icon, the desktop entry's name, the message boxes.
void setUpApplication();

} // namespace sluchovka
