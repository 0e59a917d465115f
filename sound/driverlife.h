#pragma once

// The driver's life, inside the sound layer: the threads it runs on (counted, so that the
// process can tell at its end whether one still waits on the sound system), the link to one
// running driver, and the output's worker, which loads the soundfont, starts the driver, watches
// it and starts it again when its stream dies.

#include "sound/fluidsynthoutput.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace sluchovka {

// Threads of the sound layer alive now; counted in by whoever starts one, out as it ends.
void soundThreadStarted();
void soundThreadEnded();
int liveSoundThreads();

// A thread of the sound layer: counted while it runs, so that the process can tell whether one
// still waits on the sound system when it ends.
template <typename F>
bool startCountedThread(F body)
{
    soundThreadStarted();
    try {
        std::thread([body = std::move(body)]() mutable {
            markThreadAsOurs();
            body();
            soundThreadEnded();
        }).detach();
        return true;
    } catch (const std::exception &) {
        soundThreadEnded();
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

} // namespace sluchovka
