#include "sound/driverlife.h"

#include "sound/audiodriver.h"
#include "sound/discovery.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace sluchovka {

namespace {

using Clock = std::chrono::steady_clock;

// How long closing lets the fade play out through the driver before stopping it.
constexpr auto FadeBound = std::chrono::milliseconds(150);
// How often the worker looks at a playing driver.
constexpr auto WatchInterval = std::chrono::milliseconds(50);

std::atomic<int> g_liveThreads {0};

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
    Clock::time_point startedAt; // set before Playing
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
        if (driver) {
            name = driver->name();
            startedAt = Clock::now();
        }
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

    // An error from a driver's thread since this one started, callbacks that stopped, or none
    // at all within StartGrace of the start: a PipeWire stream whose server went before it was
    // linked logs nothing and would otherwise count as playing for good.
    bool dead() const
    {
        if (driverErrorCount() != errorsAtStart)
            return true;
        if (!calledBack.load(std::memory_order_acquire))
            return Clock::now() - startedAt > StartGrace;
        // A stream's first periods may come slowly (a PulseAudio null sink gives few in its
        // first two seconds): only a stream that has played a while is judged by its pace.
        const auto now = Clock::now();
        const auto first = Clock::time_point(Clock::duration(firstCallbackNs.load(std::memory_order_relaxed)));
        const auto last = Clock::time_point(Clock::duration(lastCallbackNs.load(std::memory_order_relaxed)));
        return now - first > StartGrace && now - last > FluidSynthOutput::StallLimit;
    }
};

} // namespace

void soundThreadStarted() { g_liveThreads.fetch_add(1); }
void soundThreadEnded() { g_liveThreads.fetch_sub(1); }
int liveSoundThreads() { return g_liveThreads.load(); }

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
            fresh->settings = options.driverSettings();
            fresh->settings.audioFile = e.audioFile;
            lock.unlock();
            // What was asked for while nothing played would come late now. Dropped before the
            // driver starts, as its first callbacks may come before the start has returned; the
            // output takes no notes meanwhile, as it is not ready.
            engine.dropWaiting();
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

} // namespace sluchovka
