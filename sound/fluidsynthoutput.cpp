#include "sound/fluidsynthoutput.h"

#include "sound/audiosink.h"
#include "sound/fluidsynthapi.h"

#include <alsa/asoundlib.h>
#include <glib.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace sluchovka {

namespace {

using Clock = std::chrono::steady_clock;

// The note the level is set by: middle C of the piano at the velocity the staff view sends.
constexpr int CalibrationKey = 60;
constexpr int CalibrationFrames = 344 * NoteEngine::BlockFrames; // whole blocks: nothing is left to play later
constexpr float MinGain = 0.1F;
constexpr float MaxGain = 4.0F;

// A server that takes longer than this to accept a connection is taken for one that is not there.
constexpr int ProbeTimeoutMs = 200;
// How long closing lets the fade play out through the driver before stopping it.
constexpr auto FadeBound = std::chrono::milliseconds(150);

constexpr const char *DebianSoundfonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf3/MuseScore_General.sf3",
    "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3",
};

// The drivers FluidSynth 2 may be built with. Used where opening the library to ask it would
// cost the caller too much: whether this build has one is found out when it is started.
constexpr const char *FluidSynthDriverNames[] = {
    "alsa", "jack", "oss", "pulseaudio", "pipewire", "sdl2", "portaudio", "file", "coreaudio",
    "dsound", "wasapi", "waveout", "opensles", "oboe", "sndman", "dart", "kai",
};

std::atomic<int> g_liveWorkers {0};

struct SettingsDeleter {
    const FluidSynthApi *fs = nullptr;
    void operator()(fluid_settings_t *p) const { fs->delete_fluid_settings(p); }
};
struct SynthDeleter {
    const FluidSynthApi *fs = nullptr;
    void operator()(fluid_synth_t *p) const { fs->delete_fluid_synth(p); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using SynthPtr = std::unique_ptr<fluid_synth_t, SynthDeleter>;

void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}
void ignoreGLibLog(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isReadableFile(const std::string &path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
        && ::access(path.c_str(), R_OK) == 0;
}

bool fillAddress(const std::string &path, sockaddr_un &addr)
{
    if (path.empty() || path.size() >= sizeof(addr.sun_path))
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    return true;
}

// Connects without blocking and waits at most ProbeTimeoutMs. A server whose queue of
// connections is full refuses at once.
bool unixSocketAnswers(const std::string &path)
{
    sockaddr_un addr {};
    if (!fillAddress(path, addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p {fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof(error);
        ok = ::poll(&p, 1, ProbeTimeoutMs) == 1
            && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
    return ok;
}

// Where the user's PulseAudio (or PipeWire) server listens; empty for a remote server, which
// cannot be looked at without the client library: whoever set it means it.
struct PulseLocation {
    bool remote = false;
    std::vector<std::string> sockets;
};

PulseLocation pulseLocation(const SoundEnvironment &env)
{
    PulseLocation where;
    if (!env.pulseServer.empty()) {
        if (env.pulseServer.rfind("unix:", 0) == 0)
            where.sockets.push_back(env.pulseServer.substr(5));
        else if (env.pulseServer.front() == '/')
            where.sockets.push_back(env.pulseServer);
        else
            where.remote = true;
        return where;
    }
    if (!env.runtimeDir.empty())
        where.sockets.push_back(env.runtimeDir + "/pulse/native");
    where.sockets.push_back("/run/user/" + std::to_string(::getuid()) + "/pulse/native");
    return where;
}

bool pulseServerReachable(const SoundEnvironment &env)
{
    const PulseLocation where = pulseLocation(env);
    if (where.remote)
        return true;
    return std::any_of(where.sockets.begin(), where.sockets.end(), unixSocketAnswers);
}

// A socket is there: no connection is tried, so nothing can wait.
bool pulseSocketPresent(const SoundEnvironment &env)
{
    const PulseLocation where = pulseLocation(env);
    if (where.remote)
        return true;
    return std::any_of(where.sockets.begin(), where.sockets.end(), [](const std::string &path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    });
}

bool isFluidSynthDriverName(const std::string &name)
{
    return std::find(std::begin(FluidSynthDriverNames), std::end(FluidSynthDriverNames), name)
        != std::end(FluidSynthDriverNames);
}

// Without the library no driver is known.
std::vector<std::string> knownAudioDrivers()
{
    std::vector<std::string> names;
    const FluidSynthApi *fs = fluidSynth();
    if (!fs)
        return names;
    silenceSynthLogs();
    SettingsPtr settings(fs->new_fluid_settings(), SettingsDeleter{fs});
    if (!settings)
        return names;
    fs->fluid_settings_foreach_option(settings.get(), "audio.driver", &names,
                                      [](void *data, const char *, const char *option) {
                                          static_cast<std::vector<std::string> *>(data)->emplace_back(option);
                                      });
    return names;
}

// SLUCHOVKA_AUDIO_DRIVER when FluidSynth knows the name; an unknown name counts as unset, and so
// does any name when FluidSynth cannot be loaded.
std::string forcedAudioDriver(const SoundEnvironment &env)
{
    if (env.audioDriver.empty())
        return {};
    const auto known = knownAudioDrivers();
    return std::find(known.begin(), known.end(), env.audioDriver) != known.end() ? env.audioDriver : std::string();
}

float peakOf(const std::vector<float> &samples)
{
    float peak = 0.0F;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace

SoundEnvironment SoundEnvironment::current()
{
    return {environment("SLUCHOVKA_SOUNDFONT"), environment("SLUCHOVKA_AUDIO_DRIVER"),
            environment("SLUCHOVKA_AUDIO_FILE"), environment("PULSE_SERVER"), environment("XDG_RUNTIME_DIR")};
}

void silenceSynthLogs()
{
    static std::once_flag once;
    // FluidSynth's own log is silenced as it is loaded, before anything else runs in it.
    std::call_once(once, [] {
        snd_lib_error_set_handler(ignoreAlsaError);
        // libinstpatch, behind FluidSynth's DLS loader, logs without a domain of its own.
        g_log_set_handler(nullptr,
                          GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE
                                         | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG | G_LOG_FLAG_RECURSION),
                          ignoreGLibLog, nullptr);
    });
}

std::vector<std::string> soundfontSearchList(const SoundEnvironment &env)
{
    std::vector<std::string> candidates;
    if (isReadableFile(env.soundfont))
        candidates.push_back(env.soundfont);
    candidates.insert(candidates.end(), std::begin(DebianSoundfonts), std::end(DebianSoundfonts));

    std::vector<std::string> list;
    std::vector<std::filesystem::path> seen;
    for (const auto &path : candidates) {
        if (!isReadableFile(path))
            continue;
        std::error_code ec;
        auto real = std::filesystem::canonical(path, ec);
        if (ec || std::find(seen.begin(), seen.end(), real) != seen.end())
            continue;
        seen.push_back(real);
        list.push_back(path);
    }
    return list;
}

std::vector<std::string> audioDriverSearchList(const SoundEnvironment &env)
{
    if (auto forced = forcedAudioDriver(env); !forced.empty())
        return {forced};
    std::vector<std::string> drivers;
    if (pulseServerReachable(env))
        drivers.emplace_back("pulseaudio");
    drivers.emplace_back("alsa");
    return drivers;
}

int audioOutputDeviceCount()
{
    const SoundEnvironment env = SoundEnvironment::current();
    if (isFluidSynthDriverName(env.audioDriver))
        return 1;
    snd_lib_error_set_handler(ignoreAlsaError);
    int count = 0;
    for (int card = -1; snd_card_next(&card) == 0 && card >= 0;)
        ++count;
    if (pulseSocketPresent(env))
        ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------

struct SoundfontSynth::Impl {
    const FluidSynthApi *fs = nullptr;
    SettingsPtr settings;
    SynthPtr synth;
    std::string soundfontPath;
    int soundfontId = -1;
};

SoundfontSynth::SoundfontSynth(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
SoundfontSynth::~SoundfontSynth() = default;

std::unique_ptr<SoundfontSynth> SoundfontSynth::load(const std::vector<std::string> &soundfonts,
                                                     const ReadControl &control)
{
    const FluidSynthApi *fs = fluidSynth();
    if (!fs)
        return nullptr;
    silenceSynthLogs();
    SettingsPtr settings(fs->new_fluid_settings(), SettingsDeleter{fs});
    if (!settings)
        return nullptr;
    fs->fluid_settings_setnum(settings.get(), "synth.sample-rate", FluidSynthOutput::SampleRate);
    // Only the samples of the selected programs are read: a fraction of the time and memory of
    // the whole of a 150 MB soundfont.
    fs->fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);

    for (const auto &path : soundfonts) {
        if (control.stopped())
            return nullptr;
        // Anything else would go on to FluidSynth's DLS loader, whose library complains on the
        // terminal about files it cannot read.
        if (!looksLikeSoundfont(path, control))
            continue;
        auto impl = std::make_unique<Impl>();
        impl->fs = fs;
        // A failed load can leave a half-built soundfont behind; a fresh synth for each try
        // keeps the next one clean.
        impl->synth = SynthPtr(fs->new_fluid_synth(settings.get()), SynthDeleter{fs});
        if (!impl->synth || !useStoppableReads(*fs, settings.get(), impl->synth.get()))
            return nullptr;
        int id = FLUID_FAILED;
        {
            ReadScope scope(control);
            id = fs->fluid_synth_sfload(impl->synth.get(), soundfontLoadName(path).c_str(), 1);
        }
        if (control.stopped())
            return nullptr;
        if (id == FLUID_FAILED)
            continue;
        impl->soundfontPath = path;
        impl->soundfontId = id;

        std::unique_ptr<SoundfontSynth> synth(new SoundfontSynth(std::move(impl)));
        fluid_synth_t *s = synth->d->synth.get();
        // Soundfonts differ by 6 dB and more at the same gain, so the level is set by ear, by
        // measuring one note: peaks near -12 dBFS leave room for the second note of an
        // interval. The effects stay off meanwhile, as nothing silences the reverb's tail.
        fs->fluid_synth_reverb_on(s, -1, 0);
        fs->fluid_synth_chorus_on(s, -1, 0);
        fs->fluid_synth_set_gain(s, 1.0F);
        {
            ReadScope scope(control);
            fs->fluid_synth_program_select(s, NoteChannel, id, 0, 0);
        }
        fs->fluid_synth_noteon(s, NoteChannel, CalibrationKey, NoteVelocity);
        const float peak = peakOf(synth->renderFloat(CalibrationFrames));
        // Samples that are missing, broken or all zero load without complaint and sound nothing.
        if (20.0 * std::log10(std::max(peak, 1e-12F)) < SilentBelowDbfs)
            continue;
        const float gain = static_cast<float>(std::pow(10.0, TargetPeakDbfs / 20.0)) / peak;
        fs->fluid_synth_set_gain(s, std::clamp(gain, MinGain, MaxGain));
        // Not a system reset: that lets the note ring out in its release, even after this.
        fs->fluid_synth_all_sounds_off(s, -1);
        fs->fluid_synth_reverb_on(s, -1, 1);
        fs->fluid_synth_chorus_on(s, -1, 1);
        synth->d->settings = std::move(settings);
        return synth;
    }
    return nullptr;
}

const std::string &SoundfontSynth::soundfontPath() const { return d->soundfontPath; }
double SoundfontSynth::sampleRate() const { return FluidSynthOutput::SampleRate; }
double SoundfontSynth::gain() const { return d->fs->fluid_synth_get_gain(d->synth.get()); }

void SoundfontSynth::noteOn(int channel, int key, int velocity)
{
    d->fs->fluid_synth_noteon(d->synth.get(), channel, std::clamp(key, 0, 127), std::clamp(velocity, 0, 127));
}

void SoundfontSynth::allSoundsOff() { d->fs->fluid_synth_all_sounds_off(d->synth.get(), -1); }

void SoundfontSynth::render(float *left, float *right, int frames)
{
    // FluidSynth takes at most a few thousand frames per call.
    constexpr int Chunk = 4096;
    for (int done = 0; done < frames; done += Chunk) {
        const int n = std::min(Chunk, frames - done);
        d->fs->fluid_synth_write_float(d->synth.get(), n, left + done, 0, 1, right + done, 0, 1);
    }
}

std::vector<float> SoundfontSynth::renderFloat(int frames)
{
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)) * 2);
    constexpr int Chunk = 4096;
    for (int done = 0; done < frames; done += Chunk) {
        const int n = std::min(Chunk, frames - done);
        float *base = out.data() + static_cast<std::size_t>(done) * 2;
        d->fs->fluid_synth_write_float(d->synth.get(), n, base, 0, 2, base, 1, 2);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

// What the output and its worker share. The worker holds it as long as it runs, so a worker left
// behind by the destructor still has everything it touches.
struct FluidSynthOutput::Shared {
    explicit Shared(Options o) : options(std::move(o)) {}

    const Options options;
    NoteEngine engine {SampleRate};

    std::mutex mutex;
    std::condition_variable changed;
    // Under the mutex.
    bool wantOpen = false;
    bool quit = false;
    bool workerDone = false;
    std::uint64_t openSerial = 0;    // one more at every open
    std::uint64_t settledSerial = 0; // the last open the worker has finished with
    SoundEnvironment env;
    std::string soundfontPath;
    std::string driverName;

    // Set by the caller, read by the worker and its reads without the mutex.
    std::atomic<bool> stop {false}; // closed or going away: stop loading
    std::atomic<bool> ready {false};
    // Set by the worker while it loads and starts a driver: nothing the destructor can wait for.
    std::atomic<bool> starting {false};
    std::atomic<double> driverLatencyMs {-1.0};

    // The worker's own.
    std::unique_ptr<SoundfontSynth> synth;
    std::unique_ptr<AudioSink> sink; // after synth: it plays it, so it goes first
    bool renderedByCaller = false;   // open without a driver

    bool playing() const { return sink || renderedByCaller; }
    int bufferFrames() const { return options.bufferFrames > 0 ? options.bufferFrames : DefaultBufferFrames; }

    void run();
    bool bringUp(const SoundEnvironment &e);
    void fadeOut();
    void stopPlaying();
};

void FluidSynthOutput::Shared::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] {
            return quit || (wantOpen && settledSerial != openSerial) || (!wantOpen && playing());
        });
        if (quit)
            break;
        if (wantOpen && settledSerial != openSerial) {
            const std::uint64_t serial = openSerial;
            const SoundEnvironment e = env;
            lock.unlock();
            // Closed and opened again during the fade: the driver still runs.
            starting.store(true);
            const bool ok = playing() || bringUp(e);
            lock.lock();
            starting.store(false);
            settledSerial = serial;
            if (ok && wantOpen && serial == openSerial) {
                soundfontPath = synth->soundfontPath();
                driverName = sink ? sink->name() : std::string();
                ready.store(true, std::memory_order_release);
            }
            changed.notify_all();
            continue;
        }
        lock.unlock();
        fadeOut();
        lock.lock();
        if (wantOpen)
            continue;
        lock.unlock();
        stopPlaying();
        lock.lock();
    }
    lock.unlock();
    fadeOut();
    stopPlaying();
    engine.setSynth(nullptr);
    synth.reset();
    lock.lock();
    workerDone = true;
    changed.notify_all();
}

bool FluidSynthOutput::Shared::bringUp(const SoundEnvironment &e)
{
    if (stop.load())
        return false;
    const FluidSynthApi *fs = fluidSynth();
    if (!fs)
        return false;
    silenceSynthLogs();
    if (!synth) {
        const ReadControl control {&stop, options.readStallLimit};
        synth = SoundfontSynth::load(options.soundfonts.empty() ? soundfontSearchList(e) : options.soundfonts,
                                     control);
        if (!synth)
            return false;
        engine.setSynth(synth.get());
    }
    if (!options.startDriver) {
        renderedByCaller = true;
        return true;
    }
    SinkSettings settings;
    settings.sampleRate = SampleRate;
    settings.bufferFrames = bufferFrames();
    settings.chunkFrames = ChunkFrames;
    settings.pulseServer = e.pulseServer;
    settings.audioFile = e.audioFile;
    settings.realtime = options.realtime;
    settings.latencyMs = &driverLatencyMs;
    for (const auto &name : audioDriverSearchList(e)) {
        if (stop.load())
            break;
        sink = startAudioSink(name, settings, engine, *fs);
        if (sink)
            break;
    }
    return sink != nullptr;
}

void FluidSynthOutput::Shared::fadeOut()
{
    if (!sink)
        return; // nothing plays, or the caller renders and hears the fade itself
    // The fade, then a buffer of silence behind it: stopping the driver drops what it holds.
    const std::int64_t wanted = bufferFrames() + 2 * ChunkFrames;
    const auto deadline = Clock::now() + FadeBound;
    while (engine.silentFrames() < wanted && Clock::now() < deadline) {
        {
            std::lock_guard lock(mutex);
            if (wantOpen && !quit)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void FluidSynthOutput::Shared::stopPlaying()
{
    sink.reset();
    renderedByCaller = false;
    driverLatencyMs.store(-1.0);
}

// ---------------------------------------------------------------------------------------------

FluidSynthOutput::FluidSynthOutput() : FluidSynthOutput(Options{}) {}
FluidSynthOutput::FluidSynthOutput(Options options)
    : m_shared(std::make_shared<Shared>(std::move(options))) {}

FluidSynthOutput::~FluidSynthOutput()
{
    Shared &s = *m_shared;
    std::unique_lock lock(s.mutex);
    s.quit = true;
    s.wantOpen = false;
    s.stop.store(true);
    s.ready.store(false);
    s.engine.setSoundOn(false);
    s.changed.notify_all();
    if (!m_worker.joinable())
        return;
    // The fade and the driver's stop, which take a few milliseconds, are waited for. A worker
    // that is loading (it stops within a read's slice) or starting a driver (which may hang) is
    // left to finish on its own.
    s.changed.wait_for(lock, DestroyBound, [&s] { return s.workerDone || s.starting.load(); });
    const bool done = s.workerDone;
    lock.unlock();
    if (done)
        m_worker.join();
    else
        m_worker.detach();
}

bool FluidSynthOutput::open()
{
    Shared &s = *m_shared;
    // The environment is read here, on the caller's thread, never by the worker.
    SoundEnvironment env = SoundEnvironment::current();
    std::lock_guard lock(s.mutex);
    if (s.wantOpen)
        return true;
    if (!m_worker.joinable()) {
        try {
            g_liveWorkers.fetch_add(1);
            m_worker = std::thread([shared = m_shared]() mutable {
                shared->run();
                shared.reset();
                g_liveWorkers.fetch_sub(1);
            });
        } catch (const std::exception &) {
            g_liveWorkers.fetch_sub(1);
            return false; // no thread to load with: as silent as a device that will not open
        }
    }
    s.env = std::move(env);
    s.wantOpen = true;
    s.stop.store(false);
    ++s.openSerial;
    s.engine.setSoundOn(true);
    s.changed.notify_all();
    return true;
}

void FluidSynthOutput::close()
{
    Shared &s = *m_shared;
    std::lock_guard lock(s.mutex);
    if (!s.wantOpen)
        return;
    s.wantOpen = false;
    s.stop.store(true);
    s.ready.store(false);
    s.engine.setSoundOn(false);
    s.changed.notify_all();
}

void FluidSynthOutput::noteOn(int key, int velocity)
{
    if (isReady())
        m_shared->engine.noteOn(key, velocity);
}

void FluidSynthOutput::noteOnAfter(int key, int velocity, std::chrono::milliseconds delay)
{
    if (isReady())
        m_shared->engine.noteOnAfter(key, velocity, std::llround(double(delay.count()) * SampleRate / 1000.0));
}

void FluidSynthOutput::cancelPending()
{
    if (isReady())
        m_shared->engine.cancelPending();
}

bool FluidSynthOutput::isReady() const { return m_shared->ready.load(std::memory_order_acquire); }

bool FluidSynthOutput::waitUntilSettled(std::chrono::milliseconds bound)
{
    Shared &s = *m_shared;
    std::unique_lock lock(s.mutex);
    return s.changed.wait_for(lock, bound, [&s] { return !s.wantOpen || s.settledSerial == s.openSerial; });
}

std::string FluidSynthOutput::soundfontPath() const
{
    std::lock_guard lock(m_shared->mutex);
    return isReady() ? m_shared->soundfontPath : std::string();
}

std::string FluidSynthOutput::driverName() const
{
    std::lock_guard lock(m_shared->mutex);
    return isReady() ? m_shared->driverName : std::string();
}

double FluidSynthOutput::driverLatencyMs() const { return isReady() ? m_shared->driverLatencyMs.load() : -1.0; }

void FluidSynthOutput::render(float *left, float *right, int frames)
{
    if (m_shared->options.startDriver) {
        std::fill(left, left + frames, 0.0F);
        std::fill(right, right + frames, 0.0F);
        return;
    }
    m_shared->engine.render(left, right, frames);
}

double FluidSynthOutput::bufferLatencyMs() { return 1000.0 * DefaultBufferFrames / SampleRate; }

int FluidSynthOutput::liveWorkers() { return g_liveWorkers.load(); }

std::unique_ptr<MidiOutput> createDefaultMidiOutput() { return std::make_unique<FluidSynthOutput>(); }

} // namespace sluchovka
