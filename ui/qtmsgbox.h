#pragma once

#include "music/msgbox.h"

#include <QMessageBox>

namespace sluchovka {

// Shows the program's message boxes as real modal Qt boxes from now on.
void useQtMessageBoxes();

// The nearest Qt look for a Windows style code.
QMessageBox::Icon iconForStyle(int style);
QMessageBox::StandardButtons buttonsForStyle(int style);

// Shows one box modally and returns the Windows id of the button pressed.
int showQtMessageBox(const MsgBoxRequest &request);

} // namespace sluchovka
