#pragma once

#include "sound/audiodriver.h"
#include "sound/midioutput.h"
#include "sound/noteengine.h"
#include "sound/soundfontfile.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sluchovka {

// What the search lists read from the environment, taken on the caller's thread (the
// environment is no thing to read from two threads) and used on another.
struct SoundEnvironment {
    std::string soundfont;      // SLUCHOVKA_SOUNDFONT
    std::string audioDriver;    // SLUCHOVKA_AUDIO_DRIVER
    std::string audioFile;      // SLUCHOVKA_AUDIO_FILE
    std::string pulseServer;    // PULSE_SERVER
    std::string runtimeDir;     // XDG_RUNTIME_DIR
    std::string pipewireDir;    // PIPEWIRE_RUNTIME_DIR
    std::string pipewireRemote; // PIPEWIRE_REMOTE
    static SoundEnvironment current();
};

// Soundfonts in the order they are tried: the file named by SLUCHOVKA_SOUNDFONT when it is a
// readable regular file, then Debian's General MIDI soundfonts. Each file appears once, even
// when reached through an alternatives link. Checks files: never on the UI thread.
std::vector<std::string> soundfontSearchList(const SoundEnvironment &env = SoundEnvironment::current());

// Audio drivers in the order they are tried: SLUCHOVKA_AUDIO_DRIVER alone when it names a
// driver that is known; otherwise PipeWire where FluidSynth has its driver and the server's
// socket answers, PulseAudio (which PipeWire also serves) where its socket is there, and ALSA
// where no sound server is. Connects to sockets: never on the UI thread.
std::vector<std::string> audioDriverSearchList(const SoundEnvironment &env = SoundEnvironment::current());

// A synthesiser with a General MIDI soundfont loaded and no audio driver: the sound of the
// output, and a way to render it to memory.
class SoundfontSynth : public NoteSynth {
public:
    static constexpr double TargetPeakDbfs = -12.0;
    // A soundfont whose test note peaks below this cannot sound and is passed over.
    static constexpr double SilentBelowDbfs = -70.0;
    // The bounds of the gain the level is set with: a soundfont far quieter or louder than the
    // others is brought nearer to them, no further.
    static constexpr float MinGain = 0.1F;
    static constexpr float MaxGain = 4.0F;

    // The gain that brings a note whose peak is `peak` at gain 1 to TargetPeakDbfs, within the
    // bounds.
    static float gainFor(float peak);

    // Loads the first soundfont of the list that FluidSynth reads and that sounds a test note;
    // null when none does, or when `control` stops it.
    static std::unique_ptr<SoundfontSynth> load(const std::vector<std::string> &soundfonts,
                                                const ReadControl &control = {});
    ~SoundfontSynth() override;

    SoundfontSynth(const SoundfontSynth &) = delete;
    SoundfontSynth &operator=(const SoundfontSynth &) = delete;

    const std::string &soundfontPath() const;
    double sampleRate() const;
    double gain() const;

    void render(float *left, float *right, int frames) override;
    void noteOn(int channel, int key, int velocity) override;
    void allSoundsOff() override;

    // The next frames of stereo sound, interleaved left, right, in the range -1..1 unclipped.
    std::vector<float> renderFloat(int frames);

private:
    struct Impl;
    explicit SoundfontSynth(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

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
    static constexpr double SampleRate = 44100.0;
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
