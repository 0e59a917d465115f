#include "sound/fluidsynthoutput.h"

#include "sound/audiodriver.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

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
#include <cstdio>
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

// A server that takes longer than this to accept a connection is taken for one that is not there.
constexpr int ProbeTimeoutMs = 200;
// How long closing lets the fade play out through the driver before stopping it.
constexpr auto FadeBound = std::chrono::milliseconds(150);
// How often the worker looks at a playing driver.
constexpr auto WatchInterval = std::chrono::milliseconds(50);

constexpr const char *DebianSoundfonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf3/MuseScore_General.sf3",
    "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3",
};

// The drivers FluidSynth 2 may be built with. Used where asking the library would cost the
// caller too much: whether this build has one is found out when it is started.
constexpr const char *FluidSynthDriverNames[] = {
    "alsa", "jack", "oss", "pulseaudio", "pipewire", "sdl2", "portaudio", "file", "coreaudio",
    "dsound", "wasapi", "waveout", "opensles", "oboe", "sndman", "dart", "kai",
};

std::atomic<int> g_liveThreads {0};

struct SettingsDeleter {
    void operator()(fluid_settings_t *p) const { delete_fluid_settings(p); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t *p) const { delete_fluid_synth(p); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using SynthPtr = std::unique_ptr<fluid_synth_t, SynthDeleter>;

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

bool isSocket(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Connects without blocking and waits at most ProbeTimeoutMs. A server whose queue of
// connections is full refuses at once.
bool unixSocketAnswers(const std::string &path)
{
    sockaddr_un addr {};
    if (path.empty() || path.size() >= sizeof(addr.sun_path))
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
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

// Where the user's PulseAudio (or PipeWire's pulse) server listens. A remote server cannot be
// looked at without its client library: whoever set it means it.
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

// A socket is there: no connection is tried, so nothing can wait. A server that was killed
// leaves its socket behind, so this also holds while it is away and until it is back.
bool pulseSocketPresent(const SoundEnvironment &env)
{
    const PulseLocation where = pulseLocation(env);
    return where.remote || std::any_of(where.sockets.begin(), where.sockets.end(), isSocket);
}

std::string pipewireSocket(const SoundEnvironment &env)
{
    const std::string &dir = env.pipewireDir.empty() ? env.runtimeDir : env.pipewireDir;
    const std::string remote = env.pipewireRemote.empty() ? std::string("pipewire-0") : env.pipewireRemote;
    if (remote.front() == '/')
        return remote;
    return dir.empty() ? std::string() : dir + "/" + remote;
}

bool isFluidSynthDriverName(const std::string &name)
{
    return std::find(std::begin(FluidSynthDriverNames), std::end(FluidSynthDriverNames), name)
        != std::end(FluidSynthDriverNames);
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
            environment("SLUCHOVKA_AUDIO_FILE"),  environment("PULSE_SERVER"),
            environment("XDG_RUNTIME_DIR"),       environment("PIPEWIRE_RUNTIME_DIR"),
            environment("PIPEWIRE_REMOTE")};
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
    const auto known = availableAudioDrivers();
    const auto has = [&known](const char *name) { return std::find(known.begin(), known.end(), name) != known.end(); };
    if (!env.audioDriver.empty() && has(env.audioDriver.c_str()))
        return {env.audioDriver};
    std::vector<std::string> drivers;
    // PipeWire's own driver only where the server answers at once: its client library waits
    // without a bound for a server that is not there.
    if (has("pipewire") && unixSocketAnswers(pipewireSocket(env)))
        drivers.emplace_back("pipewire");
    if (pulseSocketPresent(env))
        drivers.emplace_back("pulseaudio");
    // Straight to the card only where no server would own it.
    if (drivers.empty())
        drivers.emplace_back("alsa");
    return drivers;
}

int audioOutputDeviceCount()
{
    const SoundEnvironment env = SoundEnvironment::current();
    if (isFluidSynthDriverName(env.audioDriver))
        return 1;
    silenceSynthLogs(); // ALSA's among them, which would complain on the terminal of a missing card
    int count = 0;
    for (int card = -1; snd_card_next(&card) == 0 && card >= 0;)
        ++count;
    if (pulseSocketPresent(env) || isSocket(pipewireSocket(env)))
        ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------

struct SoundfontSynth::Impl {
    SettingsPtr settings;
    SynthPtr synth;
    std::string soundfontPath;
};

SoundfontSynth::SoundfontSynth(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
SoundfontSynth::~SoundfontSynth() = default;

std::unique_ptr<SoundfontSynth> SoundfontSynth::load(const std::vector<std::string> &soundfonts,
                                                     const ReadControl &control)
{
    silenceSynthLogs();
    SettingsPtr settings(new_fluid_settings());
    if (!settings)
        return nullptr;
    fluid_settings_setnum(settings.get(), "synth.sample-rate", FluidSynthOutput::SampleRate);
    // Only the samples of the selected programs are read: a fraction of the time and memory of
    // the whole of a 150 MB soundfont.
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);

    for (const auto &path : soundfonts) {
        if (control.stopped())
            return nullptr;
        // Anything else would go on to FluidSynth's DLS loader, whose library complains on the
        // terminal about files it cannot read.
        if (!looksLikeSoundfont(path, control))
            continue;
        auto impl = std::make_unique<Impl>();
        // A failed load can leave a half-built soundfont behind; a fresh synth for each try
        // keeps the next one clean.
        impl->synth = SynthPtr(new_fluid_synth(settings.get()));
        if (!impl->synth || !useStoppableReads(settings.get(), impl->synth.get()))
            return nullptr;
        int id = FLUID_FAILED;
        {
            ReadScope scope(control);
            id = fluid_synth_sfload(impl->synth.get(), soundfontLoadName(path).c_str(), 1);
        }
        if (control.stopped())
            return nullptr;
        if (id == FLUID_FAILED)
            continue;
        impl->soundfontPath = path;

        std::unique_ptr<SoundfontSynth> synth(new SoundfontSynth(std::move(impl)));
        fluid_synth_t *s = synth->d->synth.get();
        // Soundfonts differ by 6 dB and more at the same gain, so the level is set by ear, by
        // measuring one note: peaks near -12 dBFS leave room for the second note of an
        // interval. The effects stay off meanwhile, as nothing silences the reverb's tail.
        fluid_synth_reverb_on(s, -1, 0);
        fluid_synth_chorus_on(s, -1, 0);
        fluid_synth_set_gain(s, 1.0F);
        {
            ReadScope scope(control);
            fluid_synth_program_select(s, NoteChannel, id, 0, 0);
        }
        fluid_synth_noteon(s, NoteChannel, CalibrationKey, NoteVelocity);
        const float peak = peakOf(synth->renderFloat(CalibrationFrames));
        // Samples that are missing, broken or all zero load without complaint and sound nothing.
        if (20.0 * std::log10(std::max(peak, 1e-12F)) < SilentBelowDbfs)
            continue;
        fluid_synth_set_gain(s, gainFor(peak));
        // Not a system reset: that lets the note ring out in its release, even after this.
        fluid_synth_all_sounds_off(s, -1);
        fluid_synth_reverb_on(s, -1, 1);
        fluid_synth_chorus_on(s, -1, 1);
        synth->d->settings = std::move(settings);
        return synth;
    }
    return nullptr;
}

float SoundfontSynth::gainFor(float peak)
{
    const double gain = std::pow(10.0, TargetPeakDbfs / 20.0) / std::max(double(peak), 1e-12);
    return static_cast<float>(std::clamp(gain, double(MinGain), double(MaxGain)));
}

const std::string &SoundfontSynth::soundfontPath() const { return d->soundfontPath; }
double SoundfontSynth::sampleRate() const { return FluidSynthOutput::SampleRate; }
double SoundfontSynth::gain() const { return fluid_synth_get_gain(d->synth.get()); }

void SoundfontSynth::noteOn(int channel, int key, int velocity)
{
    fluid_synth_noteon(d->synth.get(), channel, std::clamp(key, 0, 127), std::clamp(velocity, 0, 127));
}

void SoundfontSynth::allSoundsOff() { fluid_synth_all_sounds_off(d->synth.get(), -1); }

namespace {

// `frames` frames into `left` and `right`, each `stride` floats apart (2: interleaved in one
// buffer). FluidSynth takes at most a few thousand frames per call.
void writeFrames(fluid_synth_t *synth, int frames, float *left, float *right, int stride)
{
    constexpr int Chunk = 4096;
    for (int done = 0; done < frames; done += Chunk) {
        const auto at = static_cast<std::size_t>(done) * static_cast<std::size_t>(stride);
        fluid_synth_write_float(synth, std::min(Chunk, frames - done), left + at, 0, stride, right + at, 0, stride);
    }
}

} // namespace

void SoundfontSynth::render(float *left, float *right, int frames) { writeFrames(d->synth.get(), frames, left, right, 1); }

std::vector<float> SoundfontSynth::renderFloat(int frames)
{
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)) * 2);
    writeFrames(d->synth.get(), frames, out.data(), out.data() + 1, 2);
    return out;
}

// ---------------------------------------------------------------------------------------------

namespace {

// A thread of the sound layer: counted while it runs, so that the process can tell whether one
// still waits on the sound system when it ends.
template <typename F>
bool startCountedThread(F body)
{
    g_liveThreads.fetch_add(1);
    try {
        std::thread([body = std::move(body)]() mutable {
            markThreadAsOurs();
            body();
            g_liveThreads.fetch_sub(1);
        }).detach();
        return true;
    } catch (const std::exception &) {
        g_liveThreads.fetch_sub(1);
        return false;
    }
}

// What a driver's callback touches. Every driver's thread holds a share of it as long as it
// runs, so one left behind still has everything it may call back into.
struct Playback {
    NoteEngine engine {FluidSynthOutput::SampleRate};
    // The synthesiser the engine plays; freed with the last share, after every driver.
    std::unique_ptr<SoundfontSynth> synth;
    // The driver whose callbacks render the engine, and a guard that lets only one callback at a
    // time in: a driver left behind may still call back while the next one plays.
    std::atomic<const void *> currentDriver {nullptr};
    std::atomic_flag rendering = ATOMIC_FLAG_INIT;
};

} // namespace

// What the output and its worker share: the worker holds it as long as it runs.
struct FluidSynthOutput::Shared {
    explicit Shared(Options o) : options(std::move(o)) {}

    const Options options;
    const std::shared_ptr<Playback> playback = std::make_shared<Playback>();
    NoteEngine &engine = playback->engine;

    std::mutex mutex;
    std::condition_variable changed;
    // Under the mutex.
    bool wantOpen = false;
    bool quit = false;
    bool workerDone = false;
    std::uint64_t openSerial = 0;    // one more at every open
    std::uint64_t settledSerial = 0; // the last open the worker has tried once
    SoundEnvironment env;
    std::string soundfontPath;
    std::string driverName;
    int driverStarts = 0;

    // Set by the caller, read by the worker and its reads without the mutex.
    std::atomic<bool> stop {false}; // closed or going away: stop loading
    std::atomic<bool> ready {false};

    void run();
    bool loadSynth(const SoundEnvironment &e);
    void fadeOut();
    std::int64_t driverFrames() const { return std::int64_t(options.periodFrames) * options.periods; }
};

namespace {

// One driver's life on a thread of its own: started, played until it is told to stop, stopped.
// Whoever waits for a step does so within a bound and may walk away; the thread then finishes
// by itself, and stops a driver that started too late for anybody.
struct DriverLink {
    enum class State { Starting, Playing, Failed, Stopping, Stopped };

    std::shared_ptr<Playback> playback;
    SoundEnvironment env;
    DriverSettings settings;

    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Starting;   // under the mutex
    bool stopWanted = false;         // under the mutex
    std::string name;                // set before Playing

    std::uint64_t errorsAtStart = 0;
    std::atomic<bool> calledBack {false};
    std::atomic<std::int64_t> firstCallbackNs {0};
    std::atomic<std::int64_t> lastCallbackNs {0};
    static constexpr auto StartGrace = std::chrono::seconds(2);

    static void render(void *data, float *left, float *right, int frames)
    {
        auto *self = static_cast<DriverLink *>(data);
        const auto now = Clock::now().time_since_epoch().count();
        self->lastCallbackNs.store(now, std::memory_order_relaxed);
        if (!self->calledBack.load(std::memory_order_relaxed)) {
            self->firstCallbackNs.store(now, std::memory_order_relaxed);
            self->calledBack.store(true, std::memory_order_release);
        }
        Playback &s = *self->playback;
        if (s.currentDriver.load(std::memory_order_acquire) != self || s.rendering.test_and_set(std::memory_order_acquire)) {
            std::fill(left, left + frames, 0.0F);
            std::fill(right, right + frames, 0.0F);
            return;
        }
        s.engine.render(left, right, frames);
        s.rendering.clear(std::memory_order_release);
    }

    void run()
    {
        std::unique_ptr<AudioDriver> driver;
        errorsAtStart = driverErrorCount();
        for (const auto &candidate : audioDriverSearchList(env)) {
            {
                std::lock_guard lock(mutex);
                if (stopWanted)
                    break;
            }
            driver = startAudioDriver(candidate, settings, &DriverLink::render, this);
            if (driver)
                break;
        }
        std::unique_lock lock(mutex);
        if (driver)
            name = driver->name();
        state = driver ? State::Playing : State::Failed;
        changed.notify_all();
        changed.wait(lock, [this] { return stopWanted; });
        state = State::Stopping;
        lock.unlock();
        driver.reset();
        lock.lock();
        state = State::Stopped;
        changed.notify_all();
    }

    // Waits for the start, at most `bound`: true when the driver plays.
    bool waitForStart(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, bound, [this] { return state != State::Starting; });
        return state == State::Playing;
    }

    // Asks for the stop and waits at most `bound`: true when the driver has stopped.
    bool stop(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(mutex);
        stopWanted = true;
        changed.notify_all();
        return changed.wait_for(lock, bound, [this] { return state == State::Stopped; });
    }

    bool finished()
    {
        std::lock_guard lock(mutex);
        return state == State::Stopped;
    }

    // An error from a driver's thread since this one started, or callbacks that stopped.
    bool dead() const
    {
        if (driverErrorCount() != errorsAtStart)
            return true;
        if (!calledBack.load(std::memory_order_acquire))
            return false;
        // A stream's first periods may come slowly (a PulseAudio null sink gives few in its
        // first two seconds): only a stream that has played a while is judged by its pace.
        const auto now = Clock::now();
        const auto first = Clock::time_point(Clock::duration(firstCallbackNs.load(std::memory_order_relaxed)));
        const auto last = Clock::time_point(Clock::duration(lastCallbackNs.load(std::memory_order_relaxed)));
        return now - first > StartGrace && now - last > FluidSynthOutput::StallLimit;
    }
};

} // namespace

bool FluidSynthOutput::Shared::loadSynth(const SoundEnvironment &e)
{
    if (playback->synth)
        return true;
    const ReadControl control {&stop, options.readStallLimit};
    playback->synth = SoundfontSynth::load(options.soundfonts.empty() ? soundfontSearchList(e) : options.soundfonts, control);
    if (playback->synth)
        engine.setSynth(playback->synth.get());
    return playback->synth != nullptr;
}

void FluidSynthOutput::Shared::run()
{
    std::shared_ptr<DriverLink> link;                  // the driver that plays, or none
    std::vector<std::shared_ptr<DriverLink>> leftBehind; // starts or stops that did not return in time
    bool loadFailed = false;
    auto nextTry = Clock::now();

    const auto stopLink = [&](std::shared_ptr<DriverLink> &l) {
        playback->currentDriver.store(nullptr, std::memory_order_release);
        if (!l->stop(CloseBound))
            leftBehind.push_back(l);
        l.reset();
    };

    std::unique_lock lock(mutex);
    for (;;) {
        std::erase_if(leftBehind, [](const auto &l) { return l->finished(); });
        if (quit)
            break;
        if (!wantOpen) {
            ready.store(false);
            loadFailed = false;
            if (link) {
                lock.unlock();
                fadeOut();
                lock.lock();
                if (wantOpen && !quit)
                    continue; // on again during the fade: the driver plays on
                lock.unlock();
                stopLink(link);
                lock.lock();
                continue;
            }
            changed.wait(lock, [this] { return quit || wantOpen; });
            continue;
        }

        // Open: the soundfont first, once.
        const std::uint64_t serial = openSerial;
        const SoundEnvironment e = env;
        if (!playback->synth && !loadFailed) {
            lock.unlock();
            const bool loaded = loadSynth(e);
            lock.lock();
            loadFailed = !loaded && wantOpen && serial == openSerial;
            if (!loaded) {
                settledSerial = serial;
                changed.notify_all();
                continue;
            }
        }
        const auto settle = [&] {
            if (settledSerial != serial) {
                settledSerial = serial;
                changed.notify_all();
            }
        };
        if (!playback->synth) { // nothing to play until the next open
            settle();
            changed.wait(lock, [&] { return quit || !wantOpen || openSerial != serial; });
            loadFailed = loadFailed && openSerial == serial;
            continue;
        }
        if (!options.startDriver) {
            soundfontPath = playback->synth->soundfontPath();
            driverName.clear();
            ready.store(true, std::memory_order_release);
            settle();
            changed.wait(lock, [&] { return quit || !wantOpen || openSerial != serial; });
            continue;
        }

        if (link && link->dead()) {
            ready.store(false);
            lock.unlock();
            stopLink(link);
            lock.lock();
            nextTry = Clock::now();
            continue;
        }
        if (!link && Clock::now() >= nextTry && leftBehind.empty()) {
            auto fresh = std::make_shared<DriverLink>();
            fresh->playback = playback;
            fresh->env = e;
            fresh->settings.sampleRate = SampleRate;
            fresh->settings.periodFrames = options.periodFrames;
            fresh->settings.periods = options.periods;
            fresh->settings.realtimePriority = options.realtimePriority;
            fresh->settings.pulseAdjustLatency = options.pulseAdjustLatency;
            fresh->settings.audioFile = e.audioFile;
            lock.unlock();
            bool playing = false;
            if (startCountedThread([fresh] { fresh->run(); })) {
                playback->currentDriver.store(fresh.get(), std::memory_order_release);
                playing = fresh->waitForStart(OpenBound);
                if (!playing && !fresh->stop(std::chrono::milliseconds(0)))
                    leftBehind.push_back(fresh);
                if (!playing)
                    playback->currentDriver.store(nullptr, std::memory_order_release);
            }
            lock.lock();
            if (playing) {
                link = std::move(fresh);
                // What was asked for while nothing played would come late now.
                engine.dropWaiting();
                soundfontPath = playback->synth->soundfontPath();
                driverName = link->name;
                ++driverStarts;
                ready.store(wantOpen, std::memory_order_release);
            } else {
                nextTry = Clock::now() + RetryInterval;
            }
            settle();
            continue;
        }
        if (link && !ready.load())
            ready.store(true, std::memory_order_release); // on again during the fade
        settle();
        changed.wait_for(lock, WatchInterval, [&] { return quit || !wantOpen; });
    }
    ready.store(false);
    lock.unlock();
    if (link) {
        fadeOut();
        stopLink(link);
    }
    lock.lock();
    workerDone = true;
    changed.notify_all();
}

void FluidSynthOutput::Shared::fadeOut()
{
    // The fade, then the driver's buffer of silence behind it: stopping the driver drops what
    // it holds.
    const std::int64_t wanted = driverFrames() + 2 * options.periodFrames;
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

// ---------------------------------------------------------------------------------------------

FluidSynthOutput::FluidSynthOutput() : FluidSynthOutput(Options{}) {}
FluidSynthOutput::FluidSynthOutput(Options options) : m_shared(std::make_shared<Shared>(std::move(options))) {}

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
    // The fade and the driver's stop take a few milliseconds and are waited for; every wait of
    // the worker's has a bound, except a read that the kernel holds (a hung disk): then the
    // worker is left to finish with its share.
    const bool done = s.changed.wait_for(lock, DestroyBound, [&s] { return s.workerDone; });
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
        g_liveThreads.fetch_add(1);
        try {
            m_worker = std::thread([shared = m_shared]() mutable {
                markThreadAsOurs();
                shared->run();
                shared.reset();
                g_liveThreads.fetch_sub(1);
            });
        } catch (const std::exception &) {
            g_liveThreads.fetch_sub(1);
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

int FluidSynthOutput::driverStarts() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->driverStarts;
}

void FluidSynthOutput::render(float *left, float *right, int frames)
{
    if (m_shared->options.startDriver) {
        std::fill(left, left + frames, 0.0F);
        std::fill(right, right + frames, 0.0F);
        return;
    }
    m_shared->engine.render(left, right, frames);
}

int FluidSynthOutput::liveWorkers() { return g_liveThreads.load(); }

std::unique_ptr<MidiOutput> createDefaultMidiOutput() { return std::make_unique<FluidSynthOutput>(); }

int leaveProcess(int code)
{
    // A thread that waits on a hung sound server wakes whenever the server does, perhaps while
    // exit() destroys static objects under it: FluidSynth's, libpulse's and the C++ library's.
    // Ending the process at once leaves nothing to destroy. Everything the program writes is
    // done by now but stdio's buffers.
    if (g_liveThreads.load() > 0) {
        std::fflush(nullptr);
        ::_exit(code);
    }
    return code;
}

} // namespace sluchovka
