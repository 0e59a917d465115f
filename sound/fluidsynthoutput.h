#pragma once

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
    std::string soundfont;   // SLUCHOVKA_SOUNDFONT
    std::string audioDriver; // SLUCHOVKA_AUDIO_DRIVER
    std::string audioFile;   // SLUCHOVKA_AUDIO_FILE
    std::string pulseServer; // PULSE_SERVER
    std::string runtimeDir;  // XDG_RUNTIME_DIR
    static SoundEnvironment current();
};

// Soundfonts in the order they are tried: the file named by SLUCHOVKA_SOUNDFONT when it is a
// readable regular file, then Debian's General MIDI soundfonts. Each file appears once, even
// when reached through an alternatives link. Checks files: never on the UI thread.
std::vector<std::string> soundfontSearchList(const SoundEnvironment &env = SoundEnvironment::current());

// Audio drivers in the order they are tried: SLUCHOVKA_AUDIO_DRIVER alone when it names a
// driver that is known, otherwise PulseAudio (also served by PipeWire) when its server accepts
// a connection within a short bound, then ALSA. Opens the library and the server's socket:
// never on the UI thread.
std::vector<std::string> audioDriverSearchList(const SoundEnvironment &env = SoundEnvironment::current());

// Keeps FluidSynth's and ALSA's own messages off the terminal. Safe to call any number of times.
void silenceSynthLogs();

// A synthesiser with a General MIDI soundfont loaded and no audio driver: the sound of the
// output, and a way to render it to memory.
class SoundfontSynth : public NoteSynth {
public:
    static constexpr double TargetPeakDbfs = -12.0;
    // A soundfont whose test note peaks below this cannot sound and is passed over.
    static constexpr double SilentBelowDbfs = -70.0;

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

// The default MIDI output: a SoundfontSynth played through an audio driver. Every call returns
// at once. Opening the library, searching and loading the soundfont, probing the sound server
// and starting the driver run on one worker thread of the output's own, which keeps the loaded
// soundfont for the next open; notes asked for before it is ready are dropped, as they are by a
// device that failed to open.
//
// Closing and destroying never wait for the sound system. The worker reads soundfonts through
// reads it can stop, so a load stops within a read's slice once closed. A driver that hangs in
// its start cannot be stopped: the destructor then leaves the worker behind, after a bound, and
// the worker, which shares nothing with the output but state it co-owns, frees everything when
// the driver returns (or the process ends with it).
class FluidSynthOutput : public MidiOutput {
public:
    struct Options {
        std::vector<std::string> soundfonts; // empty: soundfontSearchList() at each load
        bool startDriver = true;             // false: no driver; render() pulls the sound
        int bufferFrames = 0;                // 0: DefaultBufferFrames
        std::chrono::milliseconds readStallLimit {3000};
        bool realtime = true; // false: the sound's threads at ordinary priority (for comparison)
    };

    // The sound queued at a PulseAudio (or PipeWire) server between our rendering and the sink:
    // 10 ms (441 frames), rendered in chunks of 128 frames (2.9 ms) by a thread at a low
    // real-time priority: set directly where the process may, otherwise granted by RealtimeKit
    // (as on a desktop), otherwise none. A note-on waits for the next chunk and
    // then plays behind the queue: by the server's account it reaches the sink 8 ms after the
    // note-on in the median and 11-16 ms at most, with every core busy. Through ALSA,
    // FluidSynth's driver runs 4 periods of 128 frames: 11.6 ms. Drop-outs in a minute of notes
    // with every core busy: 0-16 (at ordinary priority 4-178; FluidSynth's own driver with a
    // 512-frame period 3-267 in the same runs, with 128-frame periods over a thousand); a
    // 20 ms queue had 0-3 but puts notes up to 23 ms late. See bench/README.md.
    static constexpr double SampleRate = 44100.0;
    static constexpr int DefaultBufferFrames = 441;
    static constexpr int ChunkFrames = 128;
    // How long the destructor waits for the worker to fade, stop the driver and finish.
    static constexpr std::chrono::milliseconds DestroyBound {300};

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
    // Waits, at most `bound`, until the worker has finished with the current open, whether
    // sound came of it or not. For tests and benchmarks; true when it has.
    bool waitUntilSettled(std::chrono::milliseconds bound = std::chrono::seconds(10));
    // Of the ready output; empty otherwise.
    std::string soundfontPath() const;
    std::string driverName() const;
    // The sound server's account of the time from a rendered sample to the sink, in ms, where
    // the driver gives one; negative otherwise.
    double driverLatencyMs() const;

    // Without a driver: the next frames as the driver would play them (non-interleaved into
    // left and right). Silence until a soundfont is loaded.
    void render(float *left, float *right, int frames);

    // The buffer of the default configuration, in milliseconds.
    static double bufferLatencyMs();

    // Worker threads alive in the process, whether their output still lives or not.
    static int liveWorkers();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker; // started at the first open
};

} // namespace sluchovka
