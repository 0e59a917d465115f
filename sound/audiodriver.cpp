#include "sound/audiodriver.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>
#include <glib.h>
#ifdef SLUCHOVKA_WITH_PIPEWIRE
#include <pipewire/pipewire.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

namespace sluchovka {

namespace {

// Nothing here resets it, so a new error shows as a difference between two readings.
std::atomic<std::uint64_t> g_driverErrors {0};
// A thread starts out unmarked, and the mark is not inherited by threads it starts. It has to be
// set before the work that may log.
thread_local bool t_ours = false;

// Runs on the thread that logs, which is why the thread-local mark tells whose error it is.
void countDriverErrors(int level, const char *, void *)
{
    // Our own threads log the failures they see for themselves (a soundfont that does not load,
    // a driver that does not start); what the drivers' threads log is a stream that died.
    if ((level == FLUID_ERR || level == FLUID_PANIC) && !t_ours)
        g_driverErrors.fetch_add(1, std::memory_order_acq_rel);
}

void ignoreFluidLog(int, const char *, void *) {}
void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}
void ignoreGLibLog(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

// ---- A WAV file, in real time ---------------------------------------------------------------

// FluidSynth's own file driver plays a synth only, never a callback, so this one is ours.
class FileDriver : public AudioDriver {
public:
    // The object owns the file only once construction has succeeded; if the thread cannot start,
    // the destructor does not run and startFile closes the file.
    FileDriver(std::FILE *file, const DriverSettings &settings, RenderCallback render, void *data)
        : AudioDriver("file"), m_file(file), m_rate(static_cast<std::uint32_t>(settings.sampleRate))
    {
        // Reserves the first 44 bytes, so the samples land behind the header that the destructor
        // later writes over this one.
        writeHeader(0);
        // Periods of whole milliseconds keep the file's time to the clock's.
        const int frames = static_cast<int>(std::lround(settings.sampleRate / 100.0));
        // One period is 10 ms: 441 frames at 44100 Hz, 480 at 48000 Hz.
        m_thread = std::thread([this, render, data, frames] { run(render, data, frames); });
    }
    ~FileDriver() override
    {
        m_running.store(false);
        // The thread must have ended before the file position moves or m_dataBytes is read, as
        // neither is locked. The wait covers the period in progress.
        m_thread.join();
        std::fseek(m_file, 0, SEEK_SET);
        writeHeader(m_dataBytes);
        std::fclose(m_file);
    }

private:
    void run(RenderCallback render, void *data, int frames)
    {
        using Clock = std::chrono::steady_clock;
        const auto n = static_cast<std::size_t>(frames);
        const auto period = std::chrono::microseconds(10000);
        std::vector<float> left(n), right(n);
        std::vector<std::int16_t> samples(2 * n);
        auto next = Clock::now();
        while (m_running.load()) {
            render(data, left.data(), right.data(), frames);
            for (std::size_t i = 0; i < n; ++i) {
                // Clamping comes first because a louder sample would not fit 16 bits: 1.5 becomes
                // 32767, and -1.5 becomes -32767.
                samples[2 * i] = static_cast<std::int16_t>(std::lround(std::clamp(left[i], -1.0F, 1.0F) * 32767.0F));
                samples[2 * i + 1] = static_cast<std::int16_t>(std::lround(std::clamp(right[i], -1.0F, 1.0F) * 32767.0F));
            }
            // After a short write the file gets no more sound, and the incomplete chunk is not
            // counted in the header's size.
            if (std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), m_file) != samples.size())
                break;
            m_dataBytes += static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
            std::fflush(m_file);
            // Counted from the previous deadline, not from now: after a late chunk the sleeps get
            // shorter until the file has caught up.
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    // A WAV header for 16-bit stereo; the sizes are filled in when the file is closed.
    void writeHeader(std::uint32_t dataBytes)
    {
        // Lowest byte first whatever the machine's own order: 44100 (0xAC44) is stored as 44 AC 00
        // 00.
        const auto le32 = [](std::uint8_t *p, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        std::uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1,   0,   2,   0,   0, 0, 0, 0, 0,   0,   0,   0,   4,   0,   16,  0,   'd', 'a',
                              't', 'a', 0,   0,   0,   0};
        // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
        le32(h + 4, 36 + dataBytes);
        le32(h + 24, m_rate);
        // Bytes per second: two channels of two bytes make 4 a frame, so 176400 at 44100 Hz.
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

std::unique_ptr<AudioDriver> startFile(const DriverSettings &settings, RenderCallback render, void *data)
{
    // FluidSynth's own file driver writes to this name; so do we.
    const std::string name = settings.audioFile.empty() ? std::string("fluidsynth.wav") : settings.audioFile;
    std::FILE *file = std::fopen(name.c_str(), "wbe");
    if (!file)
        return nullptr;
    try {
        return std::make_unique<FileDriver>(file, settings, render, data);
    } catch (const std::exception &) {
        // Reached when memory or a thread is refused; no destructor has closed the file by then.
        std::fclose(file);
        return nullptr;
    }
}

// ---- FluidSynth's drivers -------------------------------------------------------------------

struct SettingsDeleter {
    void operator()(fluid_settings_t *p) const { delete_fluid_settings(p); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, SettingsDeleter>;

class FluidDriver : public AudioDriver {
public:
    FluidDriver(std::string name, SettingsPtr settings, RenderCallback render, void *data)
        : AudioDriver(std::move(name)), m_settings(std::move(settings)), m_render(render), m_data(data) {}
    ~FluidDriver() override
    {
        // The driver goes first; m_settings, which it was created from, is released only after
        // this body.
        if (m_driver)
            delete_fluid_audio_driver(m_driver);
    }
    bool start()
    {
        // FluidSynth keeps `this` for its callback, so the object must already be at its final
        // address.
        m_driver = new_fluid_audio_driver2(m_settings.get(), &FluidDriver::callback, this);
        return m_driver != nullptr;
    }

private:
    static int callback(void *data, int len, int, float *[], int nout, float *out[])
    {
        // The render callback needs two separate channel buffers, so a mono output is refused.
        if (nout < 2)
            return FLUID_FAILED;
        auto *self = static_cast<FluidDriver *>(data);
        self->m_render(self->m_data, out[0], out[1], len);
        for (int i = 2; i < nout; ++i)
            std::fill(out[i], out[i] + len, 0.0F);
        return FLUID_OK;
    }

    SettingsPtr m_settings;
    RenderCallback m_render;
    void *m_data;
    fluid_audio_driver_t *m_driver = nullptr;
};

// FluidSynth's PipeWire driver leaves the library's set-up to the application: without it every
// start fails ("can't make support.system handle") and only PipeWire's pulse server, where there
// is one, would sound. Once per process, before the first start.
void preparePipeWire()
{
#ifdef SLUCHOVKA_WITH_PIPEWIRE
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
#endif
}

std::unique_ptr<AudioDriver> startFluid(const std::string &driver, const DriverSettings &settings,
                                        RenderCallback render, void *data)
{
    const bool pipewire = driver == "pipewire";
    if (pipewire)
        preparePipeWire();
    SettingsPtr s(new_fluid_settings());
    if (!s)
        return nullptr;
    fluid_settings_setstr(s.get(), "audio.driver", driver.c_str());
    fluid_settings_setnum(s.get(), "synth.sample-rate", settings.sampleRate);
    fluid_settings_setint(s.get(), "audio.period-size", pipewire ? settings.pipewirePeriodFrames : settings.periodFrames);
    fluid_settings_setint(s.get(), "audio.periods", settings.periods);
    // The PipeWire driver takes any priority above 0 as the wish for the stream's data thread,
    // and sets none itself.
    fluid_settings_setint(s.get(), "audio.realtime-prio",
                          pipewire ? (settings.pipewireDataThread ? std::max(settings.realtimePriority, 1) : 0)
                                   : settings.realtimePriority);
    fluid_settings_setint(s.get(), "audio.pulseaudio.adjust-latency", settings.pulseAdjustLatency ? 1 : 0);
    auto sink = std::make_unique<FluidDriver>(driver, std::move(s), render, data);
    return sink->start() ? std::move(sink) : nullptr;
}

} // namespace

void silenceSynthLogs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // FluidSynth's levels grow from panic downwards in severity, so this comparison picks
        // panic and error for counting and drops the rest.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, level <= FLUID_ERR ? countDriverErrors : ignoreFluidLog, nullptr);
        snd_lib_error_set_handler(ignoreAlsaError);
        // libinstpatch, behind FluidSynth's DLS loader, logs without a domain of its own.
        g_log_set_handler(nullptr,
                          GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE
                                         | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG | G_LOG_FLAG_RECURSION),
                          ignoreGLibLog, nullptr);
    });
}

std::uint64_t driverErrorCount() { return g_driverErrors.load(std::memory_order_acquire); }

void markThreadAsOurs() { t_ours = true; }

std::vector<std::string> availableAudioDrivers()
{
    silenceSynthLogs();
    std::vector<std::string> names;
    SettingsPtr settings(new_fluid_settings());
    // The names come one by one through a C callback, with the vector passed as its opaque
    // pointer.
    if (settings)
        fluid_settings_foreach_option(settings.get(), "audio.driver", &names,
                                      [](void *list, const char *, const char *option) {
                                          static_cast<std::vector<std::string> *>(list)->emplace_back(option);
                                      });
    // FluidSynth may list a "file" driver of its own; the name must appear once either way, even
    // when no settings could be made.
    if (std::find(names.begin(), names.end(), "file") == names.end())
        names.emplace_back("file");
    return names;
}

std::unique_ptr<AudioDriver> startAudioDriver(const std::string &driver, const DriverSettings &settings,
                                              RenderCallback render, void *data)
{
    silenceSynthLogs();
    // Caught before FluidSynth sees the name, so its own file driver is not the one started.
    if (driver == "file")
        return startFile(settings, render, data);
    return startFluid(driver, settings, render, data);
}

} // namespace sluchovka
