// The output through a real PulseAudio server, a private one with a null sink whose monitor we
// record: drop-outs of the sound while every core is busy, and the time from a note-on to its
// sound at the sink. Skipped with a message where the pulseaudio program is not installed.
//
//   pulse_sound [seconds] [buffer...]   a buffer in frames for ours ("n" after it: at ordinary
//                                       priority), or minus the period of FluidSynth's own
//                                       driver; the first two for `seconds` (default 60), the
//                                       others for at most 20 s. By default: ours, ours at
//                                       ordinary priority, ours at 20 ms, FluidSynth at 128
//                                       and 512 frames.
#include "sound/audiosink.h"
#include "sound/fluidsynthoutput.h"

#include <functional>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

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
const int RecordChunk = qEnvironmentVariableIntValue("PULSE_SOUND_FRAGMENT") > 0 ? qEnvironmentVariableIntValue("PULSE_SOUND_FRAGMENT") : 441;


// Records the sink's monitor and keeps when each chunk arrived.
class Recorder {
public:
    explicit Recorder(const std::string &server)
    {
        pa_sample_spec spec {PA_SAMPLE_FLOAT32NE, Rate, 1};
        pa_buffer_attr attr {};
        attr.maxlength = std::uint32_t(Rate * sizeof(float) * 4); // room to ride out the load
        // Chunks of 10 ms: the sink then runs with a latency of that order, as a desktop's does
        // (much smaller chunks make the server run the sink at their size).
        attr.fragsize = std::uint32_t(RecordChunk * sizeof(float));
        int error = 0;
        m_stream = pa_simple_new(server.c_str(), "bench", PA_STREAM_RECORD, "bench.monitor", "monitor", &spec,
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
private:
    void run()
    {
        std::vector<float> chunk(RecordChunk);
        while (m_running) {
            int error = 0;
            if (pa_simple_read(m_stream, chunk.data(), chunk.size() * sizeof(float), &error) < 0)
                break;
            std::lock_guard lock(m_mutex);
            m_samples.insert(m_samples.end(), chunk.begin(), chunk.end());
        }
    }

    pa_simple *m_stream = nullptr;
    std::atomic<bool> m_running {true};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<float> m_samples;
};

// Runs of at least a millisecond of exact silence inside the sound: the server had nothing of
// ours to play.
int dropOuts(const std::vector<float> &x, std::size_t from, std::size_t to)
{
    int count = 0;
    std::size_t run = 0;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i) {
        run = x[i] == 0.0F ? run + 1 : 0;
        if (run == 44) {
            ++count;
            if (qEnvironmentVariableIsSet("PULSE_SOUND_VERBOSE"))
                std::printf("  drop-out at %.3f s\n", double(i - from) / Rate);
        }
    }
    return count;
}

std::size_t firstSound(const std::vector<float> &x, std::size_t from)
{
    for (std::size_t i = from; i < x.size(); ++i)
        if (std::fabs(x[i]) > 1e-3F)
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

struct Result {
    int dropOuts = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;
};

// What is measured: a way to strike a note and a way to silence what rings.
struct Player {
    std::function<void(int)> noteOn;
    std::function<double()> latencyMs; // the server's account of the stream's latency
};

Result measure(const std::string &server, const Player &player, double seconds)
{
    Result result;
    Recorder recorder(server);
    if (!recorder.ok())
        return result;

    // Note-on to sound: the server's account of the stream's latency (from a sample written to
    // the sink), taken every quarter of a second, on a quiet machine and then a busy one. A
    // note-on waits for the next chunk on top of it.
    const auto sampleLatency = [&] {
        if (const double l = player.latencyMs(); l >= 0)
            result.latenciesMs.push_back(l);
    };
    for (int i = 0; i < 8; ++i) {
        player.noteOn(72);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        sampleLatency();
    }

    // A minute of notes with every core busy: a note every quarter of a second, so the sound
    // never falls silent by itself.
    {
        Load load(qEnvironmentVariableIsSet("PULSE_SOUND_IDLE") ? 0U : std::max(1U, std::thread::hardware_concurrency()));
        const std::size_t from = recorder.samples().size();
        player.noteOn(60);
        const auto start = Clock::now();
        int n = 0;
        while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(250 * ++n));
            player.noteOn(55 + (n * 7) % 24);
            sampleLatency();
        }
        const auto x = recorder.samples();
        if (const QByteArray dump = qgetenv("PULSE_SOUND_DUMP"); !dump.isEmpty()) {
            if (std::FILE *f = std::fopen(dump.constData(), "wb")) {
                std::fwrite(x.data() + from, sizeof(float), x.size() - from, f);
                std::fclose(f);
            }
        }
        result.dropOuts = dropOuts(x, firstSound(x, from), x.size());
        result.seconds = double(x.size() - from) / Rate;
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty()) {
        std::printf("pulse_sound: skipped: pulseaudio is not installed\n");
        return 0;
    }
    const auto soundfonts = soundfontSearchList();
    if (soundfonts.empty()) {
        std::printf("pulse_sound: skipped: no soundfont installed\n");
        return 0;
    }
    double seconds = 60;
    std::vector<int> buffers;
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty())
        seconds = args[0].toDouble();
    // A buffer in frames; "n" after it: at ordinary priority.
    std::vector<bool> realtime;
    for (int i = 1; i < args.size(); ++i) {
        buffers.push_back(QString(args[i]).remove(QLatin1Char('n')).toInt());
        realtime.push_back(!args[i].endsWith(QLatin1Char('n')));
    }
    if (buffers.empty()) {
        // Ours at its own buffer, at ordinary priority, at 20 ms; FluidSynth's own driver as
        // the output used it before (periods of 128 frames) and at 512 frames.
        buffers = {FluidSynthOutput::DefaultBufferFrames, FluidSynthOutput::DefaultBufferFrames, 882, -128, -512};
        realtime = {true, false, true, true, true};
    }

    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("native"));
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setStandardErrorFile(dir.filePath(QStringLiteral("log")));
    server.start(pulseaudio, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                              QStringLiteral("--use-pid-file=no"), QStringLiteral("-F"), QStringLiteral("/dev/null"),
                              QStringLiteral("--load=module-null-sink sink_name=bench rate=44100"),
                              QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
        QThread::msleep(50);
    if (!QFileInfo::exists(socket)) {
        std::printf("pulse_sound: the server did not start\n");
        return 1;
    }
    const std::string address = "unix:" + socket.toStdString();
    qputenv("PULSE_SERVER", address.c_str());
    qunsetenv("SLUCHOVKA_AUDIO_DRIVER");

    for (std::size_t i = 0; i < buffers.size(); ++i) {
        // The comparison runs are shorter: they only have to show the drop-outs.
        const double span = i < 2 ? seconds : std::min(seconds, 20.0);
        Result r;
        if (buffers[i] > 0) {
            FluidSynthOutput::Options options {{soundfonts.front()}, true};
            options.bufferFrames = buffers[i];
            options.realtime = realtime[i];
            FluidSynthOutput output(options);
            output.open();
            if (!output.waitUntilSettled() || output.driverName() != "pulseaudio") {
                std::printf("pulse_sound: the output did not start on the server\n");
                return 1;
            }
            r = measure(address, {[&](int key) { output.noteOn(key, NoteVelocity); },
                                  [&] { return output.driverLatencyMs(); }},
                        span);
        } else {
            // FluidSynth's own PulseAudio driver, as the output used it before: a period of
            // -buffer frames, which is also all it asks the server to hold.
            auto synth = SoundfontSynth::load({soundfonts.front()});
            NoteEngine engine(FluidSynthOutput::SampleRate);
            engine.setSynth(synth.get());
            engine.setSoundOn(true);
            SinkSettings settings;
            settings.chunkFrames = -buffers[i];
            settings.bufferFrames = -buffers[i];
            auto sink = startFluidSynthSink("pulseaudio", settings, engine, *fluidSynth());
            if (!sink) {
                std::printf("pulse_sound: FluidSynth's driver did not start\n");
                return 1;
            }
            r = measure(address, {[&](int key) { engine.noteOn(key, NoteVelocity); }, [] { return -1.0; }}, span);
        }
        std::vector<double> l = r.latenciesMs;
        std::sort(l.begin(), l.end());
        const double chunkMs = 1000.0 * FluidSynthOutput::ChunkFrames / Rate;
        const double median = l.empty() ? 0 : l[l.size() / 2] + chunkMs / 2;
        std::printf("pulse_sound %s buffer_frames %d buffer_ms %.1f realtime %d loaded_s %.1f dropouts %d per_minute %.1f "
                    "note_to_sink_ms median %.1f min %.1f max %.1f\n",
                    buffers[i] > 0 ? "ours" : "fluidsynth", std::abs(buffers[i]), 1000.0 * std::abs(buffers[i]) / Rate,
                    int(realtime[i]), r.seconds, r.dropOuts,
                    r.seconds > 0 ? 60.0 * r.dropOuts / r.seconds : 0.0, median, l.empty() ? 0 : l.front(),
                    l.empty() ? 0 : l.back() + chunkMs);
        std::fflush(stdout);
    }
    server.terminate();
    server.waitForFinished(3000);
    return 0;
}
