// Starts the main window's start-up program and its yardsticks (a bare window of the same outer
// size, that window with one label in the program's face, and the main window's controls as
// plain Qt widgets) in interleaved rounds, and prints min / median / max of each one's time to
// first paint and of the per-round ratios.
//
//   startup_runner [rounds] [platform...]   defaults: 20 rounds; offscreen, and xcb when DISPLAY
//                                           is set
//
// Under X the runner keeps a connection of its own open for the whole run, so that the server
// never resets between two starts (xvfb-run's server resets whenever its last client leaves,
// which adds its own 25-30 ms to every start).
#include "launchclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#ifdef SLUCHOVKA_BENCH_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

struct Paint {
    double ms = 0;
    int width = 0;
    int height = 0;
};

std::optional<Paint> runOnce(const QString &program, const QStringList &args, const QString &platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir::tempPath());
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const double launch = sluchovka::bench::monotonicNs(CLOCK_MONOTONIC);
    env.insert(QStringLiteral("SLUCHOVKA_LAUNCH_NS"), QString::number(launch, 'f', 0));
    process.setProcessEnvironment(env);
    process.start();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    const QStringList words =
        QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 5 || words[0] != QLatin1String("first_paint_ms"))
        return std::nullopt;
    return Paint{words[1].toDouble(), words[3].toInt(), words[4].trimmed().toInt()};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void printRow(const QString &platform, const char *what, const std::vector<double> &values)
{
    if (values.empty())
        return;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    std::printf("startup %s %s min %.3f median %.3f max %.3f n %zu\n", qPrintable(platform), what, *lo,
                median(values), *hi, values.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int rounds = 20;
    if (!args.isEmpty() && args.first().toInt() > 0)
        rounds = args.takeFirst().toInt();
    QStringList platforms = args;
    if (platforms.isEmpty()) {
        platforms << QStringLiteral("offscreen");
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            platforms << QStringLiteral("xcb");
    }
    const QString dir = QCoreApplication::applicationDirPath();
    enum { Window, Label, Bare, Plain, Programs };
    const std::array<QString, Programs> programs{dir + QStringLiteral("/startup_window"),
                                                 dir + QStringLiteral("/startup_label"),
                                                 dir + QStringLiteral("/startup_bare"),
                                                 dir + QStringLiteral("/startup_plain")};

    int failures = 0;
    for (const QString &platform : platforms) {
#ifdef SLUCHOVKA_BENCH_HAVE_XCB
        // Closed on every way out of the platform's runs.
        std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> keepAlive(nullptr, &xcb_disconnect);
        if (platform == QLatin1String("xcb")) {
            keepAlive.reset(xcb_connect(nullptr, nullptr));
            if (xcb_connection_has_error(keepAlive.get())) {
                std::printf("startup xcb: no X display\n");
                ++failures;
                continue;
            }
        }
#endif
        // One unmeasured start of each fills the caches and gives the window's outer size.
        const auto first = runOnce(programs[Window], {}, platform);
        if (!first) {
            std::printf("startup %s: the main window did not paint\n", qPrintable(platform));
            ++failures;
            continue;
        }
        const QStringList size{QString::number(first->width), QString::number(first->height)};
        runOnce(programs[Label], size, platform);
        runOnce(programs[Bare], size, platform);
        runOnce(programs[Plain], {}, platform);

        std::array<std::vector<double>, Programs> ms;
        std::vector<double> overLabel, overBare, labelOverBare, overPlain, plainOverLabel;
        for (int round = 0; round < rounds; ++round) {
            // Each round starts with another of them, so that none always follows the same.
            std::array<std::optional<Paint>, Programs> got;
            for (int k = 0; k < Programs; ++k) {
                const int which = (round + k) % Programs;
                const bool sized = which == Label || which == Bare;
                got[which] = runOnce(programs[which], sized ? size : QStringList{}, platform);
                if (got[which])
                    ms[which].push_back(got[which]->ms);
            }
            if (got[Window] && got[Label])
                overLabel.push_back(got[Window]->ms / got[Label]->ms);
            if (got[Window] && got[Bare])
                overBare.push_back(got[Window]->ms / got[Bare]->ms);
            if (got[Label] && got[Bare])
                labelOverBare.push_back(got[Label]->ms / got[Bare]->ms);
            if (got[Window] && got[Plain])
                overPlain.push_back(got[Window]->ms / got[Plain]->ms);
            if (got[Plain] && got[Label])
                plainOverLabel.push_back(got[Plain]->ms / got[Label]->ms);
        }
        if (overLabel.empty() || overBare.empty()) {
            std::printf("startup %s: no paints measured\n", qPrintable(platform));
            ++failures;
            continue;
        }
        printRow(platform, "window_ms", ms[Window]);
        printRow(platform, "label_ms", ms[Label]);
        printRow(platform, "bare_ms", ms[Bare]);
        printRow(platform, "plain_ms", ms[Plain]);
        printRow(platform, "ratio_window/label", overLabel);
        printRow(platform, "ratio_window/bare", overBare);
        printRow(platform, "ratio_label/bare", labelOverBare);
        printRow(platform, "ratio_window/plain", overPlain);
        printRow(platform, "ratio_plain/label", plainOverLabel);
        std::printf("startup %s size %dx%d\n", qPrintable(platform), first->width, first->height);
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
