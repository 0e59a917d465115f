#include "sound/audiosink.h"

#include "sound/realtime.h"

#include <pulse/simple.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace sluchovka {

namespace {

// While one lives, the calling thread runs at a low real-time priority where the process has
// the right to set one itself (a real-time limit, or root), and so do the threads it starts
// (they inherit it): our render thread and the client library's own. Without the right nothing
// changes here; the PulseAudio sink then asks RealtimeKit for its threads instead.
class RealtimeScope {
public:
    explicit RealtimeScope(bool wanted)
    {
        if (!wanted || ::pthread_getschedparam(::pthread_self(), &m_policy, &m_saved) != 0)
            return;
        sched_param p {};
        p.sched_priority = SoundThreadPriority;
        m_changed = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &p) == 0;
    }
    ~RealtimeScope()
    {
        if (m_changed)
            ::pthread_setschedparam(::pthread_self(), m_policy, &m_saved);
    }
    RealtimeScope(const RealtimeScope &) = delete;
    RealtimeScope &operator=(const RealtimeScope &) = delete;

    bool granted() const { return m_changed; }

private:
    int m_policy = SCHED_OTHER;
    sched_param m_saved {};
    bool m_changed = false;
};

// ---- PulseAudio (and PipeWire's pulse server) ----------------------------------------------

// Our own client rather than FluidSynth's: FluidSynth asks the server for a buffer of a single
// period, so the one number sets both how often we must wake and how much sound is queued. Here
// the queue is long enough to ride out a busy machine, and we render in short chunks so that a
// note-on waits little for its chunk.
// The name libpulse gives the thread of its threaded main loop.
constexpr const char *PulseThreadName = "threaded-ml";
// How long the sink waits for RealtimeKit, over all its threads.
constexpr std::chrono::milliseconds RtkitBound {250};

struct PulseApi {
    decltype(&::pa_simple_new) simpleNew = nullptr;
    decltype(&::pa_simple_write) simpleWrite = nullptr;
    decltype(&::pa_simple_free) simpleFree = nullptr;
    decltype(&::pa_simple_get_latency) simpleLatency = nullptr;
};

const PulseApi *pulseApi()
{
    static std::once_flag once;
    static const PulseApi *api = nullptr; // never closed, like FluidSynth's library
    std::call_once(once, [] {
        void *handle = ::dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        auto *p = new PulseApi;
        p->simpleNew = reinterpret_cast<decltype(&::pa_simple_new)>(::dlsym(handle, "pa_simple_new"));
        p->simpleWrite = reinterpret_cast<decltype(&::pa_simple_write)>(::dlsym(handle, "pa_simple_write"));
        p->simpleFree = reinterpret_cast<decltype(&::pa_simple_free)>(::dlsym(handle, "pa_simple_free"));
        p->simpleLatency = reinterpret_cast<decltype(&::pa_simple_get_latency)>(::dlsym(handle, "pa_simple_get_latency"));
        if (!p->simpleNew || !p->simpleWrite || !p->simpleFree || !p->simpleLatency) {
            delete p;
            return;
        }
        api = p;
    });
    return api;
}

class PulseSink : public AudioSink {
public:
    PulseSink(const PulseApi &api, pa_simple *stream, NoteEngine &engine, int chunkFrames, std::atomic<double> *latencyMs)
        : AudioSink("pulseaudio"), m_api(api), m_stream(stream), m_latencyMs(latencyMs)
    {
        m_thread = std::thread([this, &engine, chunkFrames] {
            m_threadId.set_value(currentThreadId());
            run(engine, chunkFrames);
        });
    }
    ~PulseSink() override
    {
        m_running.store(false);
        m_thread.join();
        m_api.simpleFree(m_stream);
    }

    // The kernel's id of the render thread; it is the first thing the thread gives.
    pid_t renderThreadId() { return m_threadIdValue.get(); }

private:
    void run(NoteEngine &engine, int chunkFrames)
    {
        const auto n = static_cast<std::size_t>(chunkFrames);
        std::vector<float> left(n), right(n), interleaved(2 * n);
        unsigned written = 0;
        while (m_running.load()) {
            engine.render(left.data(), right.data(), chunkFrames);
            for (std::size_t i = 0; i < n; ++i) {
                interleaved[2 * i] = left[i];
                interleaved[2 * i + 1] = right[i];
            }
            int error = 0;
            // Blocks until the server has room: this is what paces the loop.
            if (m_api.simpleWrite(m_stream, interleaved.data(), interleaved.size() * sizeof(float), &error) < 0)
                break; // the server went away: silent from here on
            if (m_latencyMs && ++written % 32 == 0) {
                const pa_usec_t latency = m_api.simpleLatency(m_stream, &error);
                if (latency != pa_usec_t(-1))
                    m_latencyMs->store(double(latency) / 1000.0);
            }
        }
    }

    const PulseApi &m_api;
    pa_simple *m_stream;
    std::atomic<double> *m_latencyMs;
    std::atomic<bool> m_running {true};
    std::promise<pid_t> m_threadId;
    std::shared_future<pid_t> m_threadIdValue {m_threadId.get_future().share()};
    std::thread m_thread;
};

std::unique_ptr<AudioSink> startPulse(const SinkSettings &settings, NoteEngine &engine)
{
    const PulseApi *api = pulseApi();
    if (!api)
        return nullptr;
    pa_sample_spec spec {};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.channels = 2;
    spec.rate = static_cast<std::uint32_t>(settings.sampleRate);
    const auto frameBytes = static_cast<std::uint32_t>(2 * sizeof(float));
    pa_buffer_attr attr {};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(settings.bufferFrames) * frameBytes;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(settings.chunkFrames) * frameBytes;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    RealtimeScope realtime(settings.realtime);
    // Without the right to a real-time priority, RealtimeKit is asked for the client library's
    // thread and ours. Its priorities are not inherited, so each thread is named after it starts.
    const bool askRtkit = settings.realtime && !realtime.granted();
    const std::vector<pid_t> before = askRtkit ? processThreadIds(PulseThreadName) : std::vector<pid_t>{};
    pa_simple *stream = api->simpleNew(settings.pulseServer.empty() ? nullptr : settings.pulseServer.c_str(),
                                       "Sluchovka", PA_STREAM_PLAYBACK, nullptr, "Intervaly", &spec, nullptr,
                                       &attr, &error);
    if (!stream)
        return nullptr;
    std::unique_ptr<PulseSink> sink;
    try {
        sink = std::make_unique<PulseSink>(*api, stream, engine, settings.chunkFrames, settings.latencyMs);
    } catch (const std::exception &) {
        api->simpleFree(stream);
        return nullptr;
    }
    if (askRtkit) {
        std::vector<pid_t> threads;
        for (pid_t id : processThreadIds(PulseThreadName))
            if (std::find(before.begin(), before.end(), id) == before.end())
                threads.push_back(id);
        threads.push_back(sink->renderThreadId());
        // The sound already plays meanwhile; a bus that does not answer costs only the bound.
        const auto deadline = std::chrono::steady_clock::now() + RtkitBound;
        for (pid_t id : threads) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !requestRealtimeFromRtkit(id, SoundThreadPriority, left))
                break;
        }
    }
    return sink;
}

// ---- A WAV file, in real time --------------------------------------------------------------

class FileSink : public AudioSink {
public:
    FileSink(std::FILE *file, NoteEngine &engine, const SinkSettings &settings)
        : AudioSink("file"), m_file(file), m_rate(static_cast<std::uint32_t>(settings.sampleRate))
    {
        writeHeader(0);
        // Periods of whole milliseconds keep the file's time to the clock's.
        const int frames = static_cast<int>(std::lround(settings.sampleRate / 100.0));
        m_thread = std::thread([this, &engine, frames] { run(engine, frames); });
    }
    ~FileSink() override
    {
        m_running.store(false);
        m_thread.join();
        std::fseek(m_file, 0, SEEK_SET);
        writeHeader(m_dataBytes);
        std::fclose(m_file);
    }

private:
    void run(NoteEngine &engine, int frames)
    {
        using Clock = std::chrono::steady_clock;
        const auto n = static_cast<std::size_t>(frames);
        const auto period = std::chrono::microseconds(10000);
        std::vector<float> left(n), right(n);
        std::vector<std::int16_t> samples(2 * n);
        auto next = Clock::now();
        while (m_running.load()) {
            engine.render(left.data(), right.data(), frames);
            for (std::size_t i = 0; i < n; ++i) {
                samples[2 * i] = static_cast<std::int16_t>(std::lround(std::clamp(left[i], -1.0F, 1.0F) * 32767.0F));
                samples[2 * i + 1] = static_cast<std::int16_t>(std::lround(std::clamp(right[i], -1.0F, 1.0F) * 32767.0F));
            }
            if (std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), m_file) != samples.size())
                break;
            m_dataBytes += static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
            std::fflush(m_file);
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    // A WAV header for 16-bit stereo; the sizes are filled in when the file is closed.
    void writeHeader(std::uint32_t dataBytes)
    {
        const auto le32 = [](std::uint8_t *p, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        std::uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1,   0,   2,   0,   0, 0, 0, 0, 0,   0,   0,   0,   4,   0,   16,  0,   'd', 'a',
                              't', 'a', 0,   0,   0,   0};
        le32(h + 4, 36 + dataBytes);
        le32(h + 24, m_rate);
        le32(h + 28, m_rate * 4);
        le32(h + 40, dataBytes);
        std::fwrite(h, 1, sizeof h, m_file);
    }

    std::FILE *m_file;
    const std::uint32_t m_rate;
    std::uint32_t m_dataBytes = 0; // the writing thread's, then the destructor's
    std::atomic<bool> m_running {true};
    std::thread m_thread;
};

std::unique_ptr<AudioSink> startFile(const SinkSettings &settings, NoteEngine &engine)
{
    // FluidSynth's own file driver wrote to this name; so do we.
    const std::string name = settings.audioFile.empty() ? std::string("fluidsynth.wav") : settings.audioFile;
    std::FILE *file = std::fopen(name.c_str(), "wbe");
    if (!file)
        return nullptr;
    try {
        return std::make_unique<FileSink>(file, engine, settings);
    } catch (const std::exception &) {
        std::fclose(file);
        return nullptr;
    }
}

// ---- Any other driver of FluidSynth's ------------------------------------------------------

class FluidSink : public AudioSink {
public:
    FluidSink(std::string name, const FluidSynthApi &fs, fluid_settings_t *settings)
        : AudioSink(std::move(name)), m_fs(fs), m_settings(settings) {}
    ~FluidSink() override
    {
        if (m_driver)
            m_fs.delete_fluid_audio_driver(m_driver);
        m_fs.delete_fluid_settings(m_settings);
    }
    bool start(NoteEngine &engine)
    {
        m_driver = m_fs.new_fluid_audio_driver2(m_settings, &FluidSink::callback, &engine);
        return m_driver != nullptr;
    }

private:
    static int callback(void *data, int len, int, float *[], int nout, float *out[])
    {
        if (nout < 2)
            return FLUID_FAILED;
        static_cast<NoteEngine *>(data)->render(out[0], out[1], len);
        for (int i = 2; i < nout; ++i)
            std::fill(out[i], out[i] + len, 0.0F);
        return FLUID_OK;
    }

    const FluidSynthApi &m_fs;
    fluid_settings_t *m_settings;
    fluid_audio_driver_t *m_driver = nullptr;
};

std::unique_ptr<AudioSink> startFluid(const std::string &driver, const SinkSettings &settings, NoteEngine &engine,
                                      const FluidSynthApi &fs)
{
    fluid_settings_t *s = fs.new_fluid_settings();
    if (!s)
        return nullptr;
    auto sink = std::make_unique<FluidSink>(driver, fs, s);
    fs.fluid_settings_setstr(s, "audio.driver", driver.c_str());
    fs.fluid_settings_setnum(s, "synth.sample-rate", settings.sampleRate);
    fs.fluid_settings_setint(s, "audio.period-size", settings.chunkFrames);
    // The same low real-time priority as our own driver's thread, or none.
    fs.fluid_settings_setint(s, "audio.realtime-prio", settings.realtime ? SoundThreadPriority : 0);
    // Whole periods of a chunk each, at least the buffer asked for.
    fs.fluid_settings_setint(s, "audio.periods",
                             std::max(2, (settings.bufferFrames + settings.chunkFrames - 1) / settings.chunkFrames));
    return sink->start(engine) ? std::move(sink) : nullptr;
}

} // namespace

std::unique_ptr<AudioSink> startFluidSynthSink(const std::string &driver, const SinkSettings &settings,
                                               NoteEngine &engine, const FluidSynthApi &fs)
{
    return startFluid(driver, settings, engine, fs);
}

std::unique_ptr<AudioSink> startAudioSink(const std::string &driver, const SinkSettings &settings,
                                          NoteEngine &engine, const FluidSynthApi &fs)
{
    if (driver == "pulseaudio")
        return startPulse(settings, engine);
    if (driver == "file")
        return startFile(settings, engine);
    return startFluid(driver, settings, engine, fs);
}

} // namespace sluchovka
