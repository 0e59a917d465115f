#pragma once

namespace sluchovka {

// What the program sets up once its QApplication exists: the desktop entry's name, one face for
// everything, Qt's own texts in Czech, the message boxes and the note model's faults reported
// through them. The program's icon comes with the main window's first frame. The start-up
// benchmark starts the same way.
void setUpApplication();

} // namespace sluchovka
