// The sound layer under a sound system that is no help: how long the event loop goes without
// running while sound is turned on (a 5 ms heartbeat's longest gap), how long destroying the
// output takes, and how long a process takes to end after the close request, each against the
// same figure with nothing wrong; and threads and memory over a hundred fast toggles.
//
//   sound_robustness      prints one line per case; takes about ten seconds
#include "sound/fluidsynthoutput.h"
#include "processtestsupport.h"
#include "soundfixtures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <string>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

// The child: sound on with the soundfont it is given (none: no output at all), then the close
// request on its standard input.
int child()
{
    std::unique_ptr<FluidSynthOutput> output;
    const QString soundfont = qEnvironmentVariable("SOUND_ROBUSTNESS_SOUNDFONT");
    if (!soundfont.isEmpty()) {
        output = std::make_unique<FluidSynthOutput>(FluidSynthOutput::Options{{soundfont.toStdString()}, true});
        output->open();
    }
    std::puts("open");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    output.reset();
    return leaveProcess(0);
}

void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Milliseconds from the close request to the end of a child process, which inherits this one's
// environment (PULSE_SERVER included).
double exitMs(const QString &soundfont, const FakeServer *waitFor)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOUND_ROBUSTNESS_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("SOUND_ROBUSTNESS_SOUNDFONT"), soundfont);
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {});
    if (!process.waitForReadyRead(10000))
        return -1;
    if (waitFor)
        waitFor->hasCaller(10000);
    else
        spin(300); // the load and the driver's start have begun
    QElapsedTimer clock;
    clock.start();
    process.write("quit\n");
    if (!process.waitForFinished(30000))
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

struct Figures {
    qint64 longestGapMs = 0;
    double destroyMs = 0;
};

Figures soundOn(FluidSynthOutput::Options options)
{
    Figures f;
    Heartbeat heartbeat(5);
    QElapsedTimer clock;
    {
        FluidSynthOutput output(std::move(options));
        output.open();
        spin(1000);
        f.longestGapMs = heartbeat.longestGapMs();
        clock.start();
    }
    f.destroyMs = double(clock.nsecsElapsed()) / 1e6;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("SOUND_ROBUSTNESS_CHILD"))
        return child();
    QCoreApplication app(argc, argv);
    qunsetenv("SLUCHOVKA_AUDIO_DRIVER");
    const auto soundfonts = soundfontSearchList();
    if (soundfonts.empty()) {
        std::printf("sound_robustness: skipped: no soundfont installed\n");
        return 0;
    }
    const std::string small = [&] {
        for (const auto &s : soundfonts)
            if (s.find("TimGM6mb") != std::string::npos)
                return s;
        return soundfonts.front();
    }();
    QTemporaryDir dir;

    {
        Heartbeat heartbeat(5);
        spin(1000);
        std::printf("sound_robustness nothing longest_gap_ms %lld exit_ms %.1f\n", heartbeat.longestGapMs(),
                    exitMs(QString(), nullptr));
    }
    for (const auto kind : {FakeServer::FullQueue, FakeServer::NeverAnswers}) {
        const char *name = kind == FakeServer::FullQueue ? "server_queue_full" : "server_never_answers";
        FakeServer server(kind, dir.filePath(QString::fromLatin1(name)));
        qputenv("PULSE_SERVER", server.address());
        const Figures f = soundOn({{small}, true});
        const double exit = exitMs(QString::fromStdString(small), kind == FakeServer::NeverAnswers ? &server : nullptr);
        std::printf("sound_robustness %s longest_gap_ms %lld destroy_ms %.1f exit_ms %.1f\n", name, f.longestGapMs,
                    f.destroyMs, exit);
        qunsetenv("PULSE_SERVER");
        server.shutDown();
    }
    {
        // A real server, stopped: every start and stop of a driver waits on it.
        PrivatePulse pulse(dir.filePath(QStringLiteral("pulse")));
        if (pulse.installed() && pulse.start()) {
            pulse.pause();
            qputenv("PULSE_SERVER", pulse.address());
            const Figures f = soundOn({{small}, true});
            const double exit = exitMs(QString::fromStdString(small), nullptr);
            std::printf("sound_robustness server_stopped longest_gap_ms %lld destroy_ms %.1f exit_ms %.1f\n",
                        f.longestGapMs, f.destroyMs, exit);
            qunsetenv("PULSE_SERVER");
            pulse.kill();
        }
    }
    {
        const StalledSoundfont slow(dir.filePath(QStringLiteral("slow.sf2")));
        const Figures f = soundOn({{slow.path(), small}, false});
        const double exit = exitMs(QString::fromStdString(slow.path()), nullptr);
        std::printf("sound_robustness soundfont_stalled longest_gap_ms %lld destroy_ms %.1f exit_ms %.1f\n",
                    f.longestGapMs, f.destroyMs, exit);
    }
    {
        // The large soundfont: its load is what a toggle would repeat.
        FluidSynthOutput output({{soundfonts.front()}, false});
        output.open();
        output.waitUntilSettled();
        output.close();
        const long threads = statusValue("Threads");
        const long rss = statusValue("VmRSS");
        QElapsedTimer clock;
        qint64 longestCall = 0;
        for (int i = 0; i < 100; ++i) {
            clock.start();
            output.open();
            output.noteOn(60, NoteVelocity);
            output.close();
            longestCall = std::max(longestCall, clock.nsecsElapsed());
        }
        output.open();
        output.waitUntilSettled();
        std::printf("sound_robustness hundred_toggles threads_before %ld threads_after %ld rss_mb_before %.1f "
                    "rss_mb_after %.1f longest_toggle_us %.1f ready %d\n",
                    threads, statusValue("Threads"), double(rss) / 1024.0, double(statusValue("VmRSS")) / 1024.0,
                    double(longestCall) / 1000.0, int(output.isReady()));
    }
    return 0;
}
