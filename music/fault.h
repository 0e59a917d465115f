#pragma once

#include <QString>

#include <functional>

namespace sluchovka {

// A fault of the note model that the program reports and survives (a note asked for its height
// before it has a letter). The model only names it; whoever shows the program's messages installs
// the reporter. Without one it goes to Qt's warning output.
using FaultReporter = std::function<void(const QString &text)>;

void reportFault(const QString &text);

// Installs the reporter and returns the one it replaces.
FaultReporter setFaultReporter(FaultReporter reporter);

} // namespace sluchovka
