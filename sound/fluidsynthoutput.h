#pragma once

#include "sound/midioutput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sluchovka {

// Soundfonts in the order they are tried: the file named by SLUCHOVKA_SOUNDFONT when it is
// readable, then Debian's General MIDI soundfonts. Each file appears once, even when reached
// through an alternatives link.
std::vector<std::string> soundfontSearchList();

// Audio drivers in the order they are tried: SLUCHOVKA_AUDIO_DRIVER alone when it names a driver
// this FluidSynth knows, otherwise PulseAudio (also served by PipeWire) when a server answers,
// then ALSA.
std::vector<std::string> audioDriverSearchList();

// Keeps FluidSynth's and ALSA's own messages off the terminal. Safe to call any number of times.
void silenceSynthLogs();

// A synthesiser with a General MIDI soundfont loaded and no audio driver: the sound of the
// output, and a way to render it to memory.
class SoundfontSynth {
public:
    static constexpr double TargetPeakDbfs = -12.0;

    // Loads the first soundfont of the list that FluidSynth accepts; null when none does.
    static std::unique_ptr<SoundfontSynth> load(const std::vector<std::string> &soundfonts);
    ~SoundfontSynth();

    SoundfontSynth(const SoundfontSynth &) = delete;
    SoundfontSynth &operator=(const SoundfontSynth &) = delete;

    const std::string &soundfontPath() const;
    double sampleRate() const;
    double gain() const;

    // A packed short message as MidiOutput takes it; anything that is not a channel message or a
    // system reset is ignored.
    void sendShortMessage(std::uint32_t message);

    // The next frames of stereo sound, interleaved left, right, in the range -1..1 unclipped.
    std::vector<float> renderFloat(int frames);

private:
    struct Impl;
    explicit SoundfontSynth(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;

    friend class FluidSynthOutput;
};

// The default MIDI output: a SoundfontSynth playing through FluidSynth's audio driver. Loading a
// large soundfont takes longer than a frame, so open() returns at once and the soundfont loads on
// a thread of its own; messages sent before it is ready are dropped, as sends to a device that
// failed to open are. One output is open at a time: open() while open returns the same handle.
class FluidSynthOutput : public MidiOutput {
public:
    struct Options {
        std::vector<std::string> soundfonts; // empty: soundfontSearchList() at each open
        bool startDriver = true;             // false: load only, nothing is played
    };

    FluidSynthOutput();
    explicit FluidSynthOutput(Options options);
    ~FluidSynthOutput() override;

    std::uint32_t open() override;
    void sendShortMessage(std::uint32_t handle, std::uint32_t message) override;
    void close(std::uint32_t handle) override;

    // The current output has its soundfont (and, when asked for, its driver) and takes messages.
    bool isReady() const;
    // Blocks until the current output has finished loading, whether it succeeded or not.
    void waitUntilLoaded();
    // Of the ready output; empty otherwise.
    std::string soundfontPath() const;
    std::string driverName() const;
    // The driver's buffer, from the configured periods and period size.
    static double bufferLatencyMs();

private:
    struct Session;
    void reapLoaders(bool all);

    Options m_options;
    std::shared_ptr<Session> m_session;
    std::uint32_t m_handle = 0;
    std::uint32_t m_lastHandle = 0;
    struct Loader {
        std::thread thread;
        std::shared_ptr<Session> session;
    };
    std::vector<Loader> m_loaders;
};

} // namespace sluchovka
