// The output through a real PulseAudio server, a private one with a null sink whose monitor we
// record: drop-outs while every core is busy, the time from a note-on to its first sample at the
// sink, and the time from the server's return after a crash to the first sound. Skipped with a
// message where the pulseaudio program is not installed.
//
//   pulse_sound [seconds] [period x periods [rt]]...   runs of `seconds` (default 60) with the
//       given period and count of periods, "rt" after them: the driver's thread at real-time
//       priority 10. By default the program's own settings, at ordinary priority and at
//       real-time priority.
#include "sound/audiodriver.h"
#include "sound/fluidsynthoutput.h"
#include "soundfixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace sluchovka;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Rate = 44100;
constexpr int RecordChunk = 441;

// Records the sink's monitor, and keeps for each chunk when its last sample was at the sink: its
// arrival less the recording's latency by the server's account.
class Recorder {
public:
    explicit Recorder(const std::string &server)
    {
        pa_sample_spec spec {PA_SAMPLE_FLOAT32NE, Rate, 1};
        pa_buffer_attr attr {};
        attr.maxlength = std::uint32_t(Rate * sizeof(float) * 4); // room to ride out the load
        // Chunks of 10 ms: the sink then runs with a latency of that order, as a desktop's does.
        attr.fragsize = std::uint32_t(RecordChunk * sizeof(float));
        int error = 0;
        m_stream = pa_simple_new(server.c_str(), "bench", PA_STREAM_RECORD, "test.monitor", "monitor", &spec,
                                 nullptr, &attr, &error);
        if (m_stream)
            m_thread = std::thread([this] { run(); });
    }
    ~Recorder()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        if (m_stream)
            pa_simple_free(m_stream);
    }
    bool ok() const { return m_stream != nullptr; }
    std::vector<float> samples()
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    std::size_t size()
    {
        std::lock_guard lock(m_mutex);
        return m_samples.size();
    }
    // When sample `index` was at the sink.
    Clock::time_point timeOf(std::size_t index)
    {
        std::lock_guard lock(m_mutex);
        const std::size_t chunk = std::min(index / RecordChunk, m_atSink.size() - 1);
        const auto end = m_atSink[chunk];
        return end - std::chrono::microseconds(std::llround(1e6 * double((chunk + 1) * RecordChunk - index) / Rate));
    }

private:
    void run()
    {
        std::vector<float> chunk(RecordChunk);
        while (m_running) {
            int error = 0;
            if (pa_simple_read(m_stream, chunk.data(), chunk.size() * sizeof(float), &error) < 0)
                break;
            const auto now = Clock::now();
            const pa_usec_t latency = pa_simple_get_latency(m_stream, &error);
            std::lock_guard lock(m_mutex);
            m_samples.insert(m_samples.end(), chunk.begin(), chunk.end());
            m_atSink.push_back(now - std::chrono::microseconds(latency == pa_usec_t(-1) ? 0 : latency));
        }
    }

    pa_simple *m_stream = nullptr;
    std::atomic<bool> m_running {true};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<float> m_samples;
    std::vector<Clock::time_point> m_atSink;
};

// Runs of at least a millisecond of exact silence inside the sound: the server had nothing of
// ours to play.
int dropOuts(const std::vector<float> &x, std::size_t from, std::size_t to)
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

std::size_t firstSound(const std::vector<float> &x, std::size_t from)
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

unsigned allCores() { return qEnvironmentVariableIsSet("PULSE_SOUND_IDLE") ? 0U : std::max(1U, std::thread::hardware_concurrency()); }

struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread spreadOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// A minute of notes with every core busy through the output as the program makes it: a note
// every quarter of a second, so that the sound never falls silent by itself.
void dropOutRun(const std::string &server, const std::string &soundfont, FluidSynthOutput::Options options, double seconds)
{
    options.soundfonts = {soundfont};
    FluidSynthOutput output(options);
    output.open();
    if (!output.waitUntilSettled() || output.driverName() != "pulseaudio") {
        std::printf("pulse_sound: the output did not start on the server\n");
        return;
    }
    Recorder recorder(server);
    // A null sink's first second and a half after a stream opens can deliver only a few periods.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    int dropouts = 0;
    double loaded = 0;
    {
        Load load(allCores());
        const std::size_t from = recorder.size();
        output.noteOn(60, NoteVelocity);
        const auto start = Clock::now();
        for (int n = 1; Clock::now() - start < std::chrono::duration<double>(seconds); ++n) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(250 * n));
            output.noteOn(55 + (n * 7) % 24, NoteVelocity);
        }
        const auto x = recorder.samples();
        dropouts = dropOuts(x, firstSound(x, from), x.size());
        loaded = double(x.size() - from) / Rate;
    }
    std::printf("pulse_sound dropouts period %d periods %d rt %d loaded_s %.1f dropouts %d restarts %d\n",
                options.periodFrames, options.periods, options.realtimePriority, loaded, dropouts,
                output.driverStarts() - 1);
}

// Note-on to the first sample at the sink, each note struck in silence, the driver as the output
// starts it; on a quiet machine and with every core busy.
void latencyRun(const std::string &server, const std::string &soundfont, bool busy, const FluidSynthOutput::Options &options)
{
    auto synth = SoundfontSynth::load({soundfont});
    NoteEngine engine(FluidSynthOutput::SampleRate);
    engine.setSynth(synth.get());
    engine.setSoundOn(true);
    DriverSettings settings;
    settings.periodFrames = options.periodFrames;
    settings.periods = options.periods;
    auto driver = startAudioDriver("pulseaudio", settings,
                                   [](void *data, float *l, float *r, int n) { static_cast<NoteEngine *>(data)->render(l, r, n); },
                                   &engine);
    if (!driver) {
        std::printf("pulse_sound: the driver did not start\n");
        return;
    }
    Recorder recorder(server);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Load load(busy ? allCores() : 0U);
    std::vector<double> ms;
    for (int i = 0; i < 40; ++i) {
        synth->allSoundsOff();
        // Until the reverb's tail is gone too: 50 ms of near silence at the sink.
        for (const auto until = Clock::now() + std::chrono::seconds(4); Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto x = recorder.samples();
            if (x.size() > 2205 && firstSound(x, x.size() - 2205) == x.size())
                break;
        }
        const std::size_t from = recorder.size();
        const auto noteOn = Clock::now();
        engine.noteOn(60 + i % 12, NoteVelocity);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto x = recorder.samples();
        const std::size_t onset = firstSound(x, from);
        if (onset < x.size())
            ms.push_back(std::chrono::duration<double, std::milli>(recorder.timeOf(onset) - noteOn).count());
    }
    const Spread s = spreadOf(ms);
    std::printf("pulse_sound latency period %d busy %d notes %zu note_to_sink_ms median %.1f min %.1f max %.1f\n",
                options.periodFrames, int(busy), ms.size(), s.median, s.min, s.max);
}

// The server crashes and is started again: the time from its return until the first sound of a
// note struck every 50 ms reaches the new server's sink, with nothing done to the output.
void comebackRun(testing::PrivatePulse &pulse, const std::string &soundfont, int rounds)
{
    FluidSynthOutput output({{soundfont}, true});
    output.open();
    output.waitUntilSettled();
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        pulse.kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!pulse.start())
            break;
        const auto back = Clock::now();
        Recorder recorder(pulse.address().toStdString());
        double found = -1;
        while (Clock::now() - back < std::chrono::seconds(10) && found < 0) {
            output.noteOn(72, NoteVelocity);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto x = recorder.samples();
            if (const std::size_t onset = firstSound(x, 0); onset < x.size())
                found = std::chrono::duration<double, std::milli>(recorder.timeOf(onset) - back).count();
        }
        ms.push_back(found);
    }
    const Spread s = spreadOf(ms);
    std::printf("pulse_sound comeback rounds %zu return_to_sound_ms median %.0f min %.0f max %.0f\n", ms.size(), s.median,
                s.min, s.max);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    testing::PrivatePulse pulse(dir.filePath(QStringLiteral("pulse")));
    if (!pulse.installed()) {
        std::printf("pulse_sound: skipped: pulseaudio is not installed\n");
        return 0;
    }
    const auto soundfonts = soundfontSearchList();
    if (soundfonts.empty()) {
        std::printf("pulse_sound: skipped: no soundfont installed\n");
        return 0;
    }
    if (!pulse.start()) {
        std::printf("pulse_sound: the server did not start\n");
        return 1;
    }
    const std::string address = pulse.address().toStdString();
    qputenv("PULSE_SERVER", address.c_str());
    qunsetenv("SLUCHOVKA_AUDIO_DRIVER");

    const QStringList args = app.arguments().mid(1);
    const double seconds = args.isEmpty() ? 60.0 : args[0].toDouble();
    std::vector<FluidSynthOutput::Options> runs;
    for (int i = 1; i < args.size(); ++i) {
        const QStringList parts = args[i].split(QLatin1Char('x'));
        FluidSynthOutput::Options o;
        o.periodFrames = parts.value(0).toInt();
        o.periods = parts.value(1).remove(QStringLiteral("rt")).toInt();
        o.realtimePriority = args[i].endsWith(QStringLiteral("rt")) ? 10 : 0;
        runs.push_back(o);
    }
    if (runs.empty()) {
        runs.emplace_back();
        runs.emplace_back().realtimePriority = 10;
    }
    for (const auto &o : runs)
        dropOutRun(address, soundfonts.front(), o, seconds);
    // The latency of the first configuration asked for: the program's own by default.
    latencyRun(address, soundfonts.front(), false, runs.front());
    latencyRun(address, soundfonts.front(), true, runs.front());
    comebackRun(pulse, soundfonts.front(), 5);
    return 0;
}
