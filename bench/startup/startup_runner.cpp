// Starts the main window's and the bare window's start-up programs alternately, a number of
// times on each platform, and prints the median time to first paint of each and their ratio.
//
//   startup_runner [runs] [platform...]     defaults: 20 runs; offscreen, and xcb when DISPLAY is set
#include "launchclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int runs = 20;
    if (!args.isEmpty() && args.first().toInt() > 0)
        runs = args.takeFirst().toInt();
    QStringList platforms = args;
    if (platforms.isEmpty()) {
        platforms << QStringLiteral("offscreen");
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            platforms << QStringLiteral("xcb");
    }
    const QString dir = QCoreApplication::applicationDirPath();
    const QString window = dir + QStringLiteral("/startup_window");
    const QString bare = dir + QStringLiteral("/startup_bare");

    int failures = 0;
    for (const QString &platform : platforms) {
        // One unmeasured start of each fills the caches and gives the window's outer size.
        const auto first = runOnce(window, {}, platform);
        if (!first) {
            std::printf("startup %s: the main window did not paint\n", qPrintable(platform));
            ++failures;
            continue;
        }
        const QStringList size{QString::number(first->width), QString::number(first->height)};
        runOnce(bare, size, platform);

        std::vector<double> windowMs, bareMs;
        for (int i = 0; i < runs; ++i) {
            if (const auto p = runOnce(window, {}, platform))
                windowMs.push_back(p->ms);
            if (const auto p = runOnce(bare, size, platform))
                bareMs.push_back(p->ms);
        }
        if (windowMs.empty() || bareMs.empty()) {
            std::printf("startup %s: no paints measured\n", qPrintable(platform));
            ++failures;
            continue;
        }
        const double w = median(windowMs);
        const double b = median(bareMs);
        std::printf("startup %s runs %zu/%zu window_ms %.2f bare_ms %.2f ratio %.3f size %dx%d\n",
                    qPrintable(platform), windowMs.size(), bareMs.size(), w, b, w / b, first->width,
                    first->height);
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
