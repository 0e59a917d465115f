/*
 * Routes faults through one process-wide reporter, empty until installed, which reporting reads
 * and installing swaps.
 */
#include "music/fault.h"

#include <QtGlobal>

#include <utility>

namespace sluchovka {

namespace {
FaultReporter &currentReporter()
{
    // Built on first use, so even static initialisers can report.
    static FaultReporter reporter;
    return reporter;
}
} // namespace

void reportFault(const QString &text)
{
    if (const FaultReporter &reporter = currentReporter())
        reporter(text);
    else
        qWarning("%s", qPrintable(text));
}

FaultReporter setFaultReporter(FaultReporter reporter)
{
    return std::exchange(currentReporter(), std::move(reporter));
}

} // namespace sluchovka
