#pragma once

#include "sound/audiodriver.h"
#include "sound/discovery.h"
#include "sound/midioutput.h"
#include "sound/noteengine.h"
#include "sound/soundfontsynth.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sluchovka {

// The default MIDI output: a SoundfontSynth played through one of FluidSynth's audio drivers,
// whose callback runs the note engine. Every call returns at once. The soundfont is searched
// and loaded on a worker thread of the output's own, which keeps it for every later open; notes
// asked for before the sound plays are dropped, as they are by a device that failed to open.
//
// The worker watches the driver: a stream that dies (its driver logs an error, or its callbacks
// stop for StallLimit once they ran) is closed and opened again every RetryInterval until it
// plays, with nothing asked of the student. Every start and stop of a driver runs on a thread of
// its own, waited for within a bound: one that does not return in time (a sound server that is
// stopped) is left behind, holding a share of everything it touches, and no other driver is
// started until it has returned. The destructor waits at most DestroyBound for the worker.
class FluidSynthOutput : public MidiOutput {
public:
    static constexpr double SampleRate = SoundfontSynth::SampleRate;
    // The driver's period and count of periods (see audiodriver.h for why these).
    static constexpr int DefaultPeriodFrames = DriverPeriodFrames;
    static constexpr int DefaultPeriods = DriverPeriods;

    struct Options {
        std::vector<std::string> soundfonts; // empty: soundfontSearchList() at the first load
        bool startDriver = true;             // false: no driver; render() pulls the sound
        std::chrono::milliseconds readStallLimit {3000};
        int periodFrames = DefaultPeriodFrames;
        int periods = DefaultPeriods;
        int realtimePriority = 0; // the driver thread's, where the process may set it; 0: none
        bool pulseAdjustLatency = true;
        int pipewirePeriodFrames = PipeWirePeriodFrames;
        bool pipewireDataThread = true;

        // What a driver started for these options is given (its audio file aside).
        DriverSettings driverSettings() const
        {
            DriverSettings settings;
            settings.sampleRate = SampleRate;
            settings.periodFrames = periodFrames;
            settings.periods = periods;
            settings.realtimePriority = realtimePriority;
            settings.pulseAdjustLatency = pulseAdjustLatency;
            settings.pipewirePeriodFrames = pipewirePeriodFrames;
            settings.pipewireDataThread = pipewireDataThread;
            return settings;
        }
    };

    static constexpr std::chrono::milliseconds StallLimit {400};
    static constexpr std::chrono::milliseconds RetryInterval {500};
    static constexpr std::chrono::milliseconds OpenBound {1000};
    static constexpr std::chrono::milliseconds CloseBound {250};
    static constexpr std::chrono::milliseconds DestroyBound {600};

    FluidSynthOutput();
    explicit FluidSynthOutput(Options options);
    ~FluidSynthOutput() override;

    bool open() override;
    void close() override;
    void noteOn(int key, int velocity) override;
    void noteOnAfter(int key, int velocity, std::chrono::milliseconds delay) override;
    void cancelPending() override;

    // Open and playing: notes are taken.
    bool isReady() const;
    // Waits, at most `bound`, until the worker has finished with the first try of the current
    // open, whether sound came of it or not. For tests and benchmarks; true when it has.
    bool waitUntilSettled(std::chrono::milliseconds bound = std::chrono::seconds(10));
    // Of the ready output; empty otherwise.
    std::string soundfontPath() const;
    std::string driverName() const;
    // Drivers started since the output was made: more than one means it came back.
    int driverStarts() const;

    // Without a driver: the next frames as the driver would play them (non-interleaved into
    // left and right). Silence until a soundfont is loaded.
    void render(float *left, float *right, int frames);

    // Threads of the sound layer alive in the process (workers and drivers' starts and stops),
    // whether their output still lives or not.
    static int liveWorkers();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker; // started at the first open
};

// Ends the process with `code` after the main window has gone. Where a thread of the sound
// layer still waits on a sound system that hangs, the process ends at once (_exit, after
// flushing stdio), so that no static object is destroyed under it; otherwise this returns `code`
// for main() to return.
int leaveProcess(int code);

} // namespace sluchovka
