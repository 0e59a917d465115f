#pragma once

// The time since this process started. The start is the launch time the runner passes in
// SLUCHOVKA_LAUNCH_NS (CLOCK_MONOTONIC nanoseconds, read just before it started the process);
// without it, the kernel's start time of the process, which only has a resolution of one clock
// tick.

#include <QByteArray>
#include <QtGlobal>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <time.h>
#include <unistd.h>

namespace sluchovka::bench {

inline double monotonicNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// Milliseconds since the process started.
inline double msSinceProcessStart()
{
    if (const QByteArray launch = qgetenv("SLUCHOVKA_LAUNCH_NS"); !launch.isEmpty()) {
        bool ok = false;
        const double ns = launch.toDouble(&ok);
        if (ok)
            return (monotonicNs(CLOCK_MONOTONIC) - ns) / 1e6;
    }
    // Field 22 of /proc/self/stat, after the parenthesised command name which may hold spaces.
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double ticks = std::stod(field);
    return monotonicNs(CLOCK_BOOTTIME) / 1e6 - ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace sluchovka::bench
