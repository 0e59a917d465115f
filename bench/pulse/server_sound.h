#pragma once

// The runs that pulse_sound and pipewire_sound share: the output through a private sound server
// with a null sink whose sound is recorded. A Server has start(), kill(), driver() (the audio
// driver that plays on it) and recorder() (a fresh recording of its sink: ok(), size(),
// samples(), timeOf(index)).
//
// A run is configured by a word [driver:]PERIODxCOUNT[rt|nort][noadj][@RATE]: the audio driver (the
// server's own by default), the period and count of periods, "rt" for the driver's thread at
// real-time priority 10, "nort" for the PipeWire driver's callback on its loop thread rather than
// on the stream's real-time data thread, "noadj" for
// FluidSynth's PulseAudio driver without its latency adjustment, and a rate for the driver other
// than the synthesiser's. SOUND_BENCH_LOAD is the number of spinning threads per core (1 by
// default; 0 for a quiet machine) and SOUND_BENCH_RUNS the runs to make (by default
// "dropouts latency spacing comeback").

#include "sound/audiodriver.h"
#include "sound/fluidsynthoutput.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace sluchovka::bench {

using Clock = std::chrono::steady_clock;
constexpr int Rate = 44100; // of the recordings

struct RunConfig {
    std::string driver; // empty: the server's own
    double rate = 0;    // the driver's rate where not the synthesiser's: the notes then play the
                        // engine directly, out of tune, which changes no timing
    FluidSynthOutput::Options options;
    std::string word;
};

inline RunConfig parseRun(const QString &word)
{
    RunConfig run;
    run.word = word.toStdString();
    QString rest = word;
    if (const qsizetype at = rest.indexOf(QLatin1Char('@')); at >= 0) {
        run.rate = rest.mid(at + 1).toDouble();
        rest = rest.left(at);
    }
    if (const qsizetype colon = rest.indexOf(QLatin1Char(':')); colon >= 0) {
        run.driver = rest.left(colon).toStdString();
        rest = rest.mid(colon + 1);
    }
    if (rest.endsWith(QStringLiteral("noadj"))) {
        run.options.pulseAdjustLatency = false;
        rest.chop(5);
    }
    if (rest.endsWith(QStringLiteral("nort"))) {
        run.options.pipewireDataThread = false;
        rest.chop(4);
    } else if (rest.endsWith(QStringLiteral("rt"))) {
        run.options.realtimePriority = 10;
        rest.chop(2);
    }
    const QStringList parts = rest.split(QLatin1Char('x'));
    if (parts.size() == 2) {
        run.options.periodFrames = parts[0].toInt();
        run.options.pipewirePeriodFrames = parts[0].toInt();
        run.options.periods = parts[1].toInt();
    }
    return run;
}

inline bool wanted(const char *run)
{
    const QByteArray runs = qgetenv("SOUND_BENCH_RUNS");
    return runs.isEmpty() || runs.split(' ').contains(QByteArray(run));
}

inline unsigned loopsPerCore()
{
    const QByteArray value = qgetenv("SOUND_BENCH_LOAD");
    return value.isEmpty() ? 1U : unsigned(value.toUInt());
}

inline unsigned busyThreads() { return loopsPerCore() * std::max(1U, std::thread::hardware_concurrency()); }

// Runs of at least a millisecond of exact silence inside the sound: the server had nothing of
// ours to play.
inline int dropOuts(const std::vector<float> &x, std::size_t from, std::size_t to)
{
    int count = 0;
    std::size_t run = 0;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i) {
        run = x[i] == 0.0F ? run + 1 : 0;
        if (run == 44)
            ++count;
    }
    return count;
}

inline std::size_t firstSound(const std::vector<float> &x, std::size_t from)
{
    for (std::size_t i = from; i < x.size(); ++i)
        if (std::fabs(x[i]) > 1e-4F)
            return i;
    return x.size();
}

class Load {
public:
    explicit Load(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                volatile double x = 1.0;
                while (m_running.load(std::memory_order_relaxed))
                    x = x * 1.0000001 + 1e-9;
            });
    }
    ~Load()
    {
        m_running = false;
        for (auto &t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_running {true};
    std::vector<std::thread> m_threads;
};

struct Spread {
    double min = 0, median = 0, max = 0;
};
inline Spread spreadOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

inline std::string driverOf(const RunConfig &run, const std::string &serverDriver)
{
    return run.driver.empty() ? serverDriver : run.driver;
}

// A driver as the output starts it, playing a note engine of its own: for the runs that strike
// notes directly.
struct DirectPlayer {
    std::unique_ptr<SoundfontSynth> synth;
    NoteEngine engine {FluidSynthOutput::SampleRate};
    std::unique_ptr<AudioDriver> driver;

    DirectPlayer(const std::string &soundfont, const std::string &driverName, const FluidSynthOutput::Options &options,
                 double rate = 0)
        : synth(SoundfontSynth::load({soundfont}))
    {
        if (!synth)
            return;
        engine.setSynth(synth.get());
        engine.setSoundOn(true);
        DriverSettings settings = options.driverSettings();
        if (rate > 0)
            settings.sampleRate = rate;
        driver = startAudioDriver(driverName, settings,
                                  [](void *data, float *l, float *r, int n) { static_cast<NoteEngine *>(data)->render(l, r, n); },
                                  &engine);
    }
};

// A run of notes with every core busy through the output as the program makes it: a note every
// quarter of a second, so that the sound never falls silent by itself.
template <typename Server>
void dropOutRun(const char *name, Server &server, const std::string &soundfont, RunConfig run, double seconds)
{
    const std::string driver = driverOf(run, server.driver());
    qputenv("SLUCHOVKA_AUDIO_DRIVER", driver.c_str());
    run.options.soundfonts = {soundfont};
    FluidSynthOutput output(run.options);
    std::unique_ptr<DirectPlayer> direct;
    if (run.rate > 0) {
        direct = std::make_unique<DirectPlayer>(soundfont, driver, run.options, run.rate);
        if (!direct->driver) {
            std::printf("%s: the driver did not start at %.0f Hz\n", name, run.rate);
            return;
        }
    } else {
        output.open();
        if (!output.waitUntilSettled() || output.driverName() != driver) {
            std::printf("%s: the output did not start on the server with %s\n", name, driver.c_str());
            return;
        }
    }
    const auto strike = [&](int key) { direct ? direct->engine.noteOn(key, NoteVelocity) : output.noteOn(key, NoteVelocity); };
    auto recorder = server.recorder();
    // A null sink's first second and a half after a stream opens can deliver only a few periods.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    int dropouts = 0;
    double loaded = 0;
    {
        Load load(busyThreads());
        const std::size_t from = recorder->size();
        strike(60);
        const auto start = Clock::now();
        for (int n = 1; Clock::now() - start < std::chrono::duration<double>(seconds); ++n) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(250 * n));
            strike(55 + (n * 7) % 24);
        }
        const auto x = recorder->samples();
        dropouts = dropOuts(x, firstSound(x, from), x.size());
        loaded = double(x.size() - from) / Rate;
    }
    std::printf("%s dropouts config %s load %u loaded_s %.1f dropouts %d restarts %d\n", name, run.word.c_str(),
                loopsPerCore(), loaded, dropouts, output.driverStarts() - 1);
    qunsetenv("SLUCHOVKA_AUDIO_DRIVER");
}

// Waits, at most 4 s, until the sink has been silent (below -80 dBFS) for 50 ms.
template <typename Recorder>
void waitForSilence(Recorder &recorder)
{
    for (const auto until = Clock::now() + std::chrono::seconds(4); Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto x = recorder.samples();
        if (x.size() > 2205 && firstSound(x, x.size() - 2205) == x.size())
            return;
    }
}

// Note-on to the first sample at the sink, each note struck in silence; on a quiet machine and
// with every core busy.
template <typename Server>
void latencyRun(const char *name, Server &server, const std::string &soundfont, bool busy, const RunConfig &run)
{
    DirectPlayer player(soundfont, driverOf(run, server.driver()), run.options, run.rate);
    if (!player.driver) {
        std::printf("%s: the driver did not start\n", name);
        return;
    }
    auto recorder = server.recorder();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Load load(busy ? busyThreads() : 0U);
    std::vector<double> ms;
    for (int i = 0; i < 40; ++i) {
        player.synth->allSoundsOff();
        waitForSilence(*recorder);
        const std::size_t from = recorder->size();
        const auto noteOn = Clock::now();
        player.engine.noteOn(60 + i % 12, NoteVelocity);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto x = recorder->samples();
        const std::size_t onset = firstSound(x, from);
        if (onset < x.size())
            ms.push_back(std::chrono::duration<double, std::milli>(recorder->timeOf(onset) - noteOn).count());
    }
    const Spread s = spreadOf(ms);
    std::printf("%s latency config %s busy %d notes %zu note_to_sink_ms median %.1f min %.1f max %.1f\n", name,
                run.word.c_str(), int(busy), ms.size(), s.median, s.min, s.max);
}

// Where a note's attack begins after `from`: the first 64-frame block whose peak is four times
// that of every one of the ten blocks before it (and clearly sound).
inline std::size_t attackAfter(const std::vector<float> &x, std::size_t from)
{
    constexpr std::size_t Block = 64;
    std::vector<float> peaks;
    const std::size_t firstBlock = from / Block;
    for (std::size_t b = firstBlock >= 10 ? firstBlock - 10 : 0; (b + 1) * Block <= x.size(); ++b) {
        float peak = 0.0F;
        for (std::size_t i = b * Block; i < (b + 1) * Block; ++i)
            peak = std::max(peak, std::fabs(x[i]));
        const std::size_t n = peaks.size();
        float before = 0.0F;
        for (std::size_t k = n >= 10 ? n - 10 : 0; k < n; ++k)
            before = std::max(before, peaks[k]);
        if (b >= firstBlock && peak > 1e-3F && peak > 4.0F * before) {
            // The first sample of the block above the level before it: the attack itself.
            for (std::size_t i = b * Block; i < (b + 1) * Block; ++i)
                if (std::fabs(x[i]) > std::max(1e-4F, 2.0F * before))
                    return i;
        }
        peaks.push_back(peak);
    }
    return x.size();
}

// A task's two notes as the output plays them (the second 999 ms after the first, timed by the
// sound), as they reach the sink: the first soft, the second loud, so that its attack stands out
// of the first one's ring. Every core busy.
template <typename Server>
void spacingRun(const char *name, Server &server, const std::string &soundfont, const RunConfig &run)
{
    DirectPlayer player(soundfont, driverOf(run, server.driver()), run.options, run.rate);
    if (!player.driver) {
        std::printf("%s: the driver did not start\n", name);
        return;
    }
    auto recorder = server.recorder();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Load load(busyThreads());
    std::vector<double> ms;
    for (int i = 0; i < 10; ++i) {
        player.synth->allSoundsOff();
        waitForSilence(*recorder);
        const std::size_t from = recorder->size();
        player.engine.noteOn(55 + i, 40);
        player.engine.noteOnAfter(62 + i, 127, std::llround(0.999 * FluidSynthOutput::SampleRate));
        std::this_thread::sleep_for(std::chrono::milliseconds(1400));
        const auto x = recorder->samples();
        const std::size_t first = firstSound(x, from);
        const std::size_t second = attackAfter(x, first + std::size_t(0.9 * Rate));
        if (second < x.size())
            ms.push_back(1000.0 * double(second - first) / Rate);
    }
    const Spread s = spreadOf(ms);
    std::printf("%s spacing config %s tasks %zu spacing_ms median %.3f min %.3f max %.3f\n", name, run.word.c_str(),
                ms.size(), s.median, s.min, s.max);
}

// The server crashes and is started again: the time from its return until the first sound of a
// note struck every 50 ms reaches the new server's sink, with nothing done to the output.
template <typename Server>
void comebackRun(const char *name, Server &server, const std::string &soundfont, const RunConfig &run, int rounds)
{
    const std::string driver = driverOf(run, server.driver());
    qputenv("SLUCHOVKA_AUDIO_DRIVER", driver.c_str());
    FluidSynthOutput::Options options = run.options;
    options.soundfonts = {soundfont};
    FluidSynthOutput output(options);
    output.open();
    output.waitUntilSettled();
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        server.kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!server.start())
            break;
        const auto back = Clock::now();
        auto recorder = server.recorder();
        double found = -1;
        while (Clock::now() - back < std::chrono::seconds(10) && found < 0) {
            output.noteOn(72, NoteVelocity);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto x = recorder->samples();
            if (const std::size_t onset = firstSound(x, 0); onset < x.size())
                found = std::chrono::duration<double, std::milli>(recorder->timeOf(onset) - back).count();
        }
        ms.push_back(found);
    }
    const Spread s = spreadOf(ms);
    std::printf("%s comeback config %s rounds %zu return_to_sound_ms median %.0f min %.0f max %.0f\n", name,
                run.word.c_str(), ms.size(), s.median, s.min, s.max);
    qunsetenv("SLUCHOVKA_AUDIO_DRIVER");
}

// Every run asked for, each configuration in turn for the drop-outs, the first one for the rest.
template <typename Server>
int runAll(const char *name, Server &server, const std::string &soundfont, const QStringList &args)
{
    const double seconds = args.isEmpty() ? 60.0 : args[0].toDouble();
    std::vector<RunConfig> runs;
    for (qsizetype i = 1; i < args.size(); ++i)
        runs.push_back(parseRun(args[i]));
    if (runs.empty())
        runs.push_back(parseRun(QStringLiteral("%1x%2")
                                    .arg(server.driver() == "pipewire" ? PipeWirePeriodFrames : FluidSynthOutput::DefaultPeriodFrames)
                                    .arg(FluidSynthOutput::DefaultPeriods)));
    if (wanted("dropouts"))
        for (const auto &run : runs)
            dropOutRun(name, server, soundfont, run, seconds);
    if (wanted("latency")) {
        latencyRun(name, server, soundfont, false, runs.front());
        latencyRun(name, server, soundfont, true, runs.front());
    }
    if (wanted("spacing"))
        spacingRun(name, server, soundfont, runs.front());
    if (wanted("comeback"))
        comebackRun(name, server, soundfont, runs.front(), 5);
    return 0;
}

} // namespace sluchovka::bench
