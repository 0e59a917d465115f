#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sluchovka {

// Fills `frames` frames of both channels; called on the driver's own thread.
using RenderCallback = void (*)(void *data, float *left, float *right, int frames);

// The rate the synthesiser plays at: PipeWire's own (its graph runs at 48 kHz unless a desktop
// says otherwise), so that the PipeWire driver's periods fall on the graph's quanta; PulseAudio
// and ALSA take it as they take 44.1 kHz.
inline constexpr double DriverSampleRate = 48000.0;

// FluidSynth's audio.period-size and audio.periods. Its PulseAudio driver (which PipeWire's
// pulse server also serves) asks the server to hold a single period, so the period alone
// decides how late the driver's thread may wake: with every core busy, 16 ms played minutes at a
// PulseAudio sink without a drop-out, where 11.6 and 14.5 ms had 4-27 a minute, and a note-on
// reached the sink 21-24 ms later in the median (bench/README.md). The count of periods matters
// only to ALSA, which buffers all of them: two keep it at 32 ms.
inline constexpr int DriverPeriodFrames = 768;
inline constexpr int DriverPeriods = 2;

// FluidSynth's PipeWire driver writes one whole period at every cycle of the graph, whatever the
// cycle asked for, and asks the graph for that period as its latency: a period of one quantum
// of the graph at the graph's rate (PipeWire rounds the latency asked for to a power of two)
// fills every cycle exactly. 512 frames (10.7 ms), its callback on the stream's own real-time
// data thread, had no drop-out with every core busy and a note-on at the sink 17 ms later in the
// median; 704 frames at 44.1 kHz, which fall between the quanta, had 24 a minute and 35 ms.
inline constexpr int PipeWirePeriodFrames = 512;

struct DriverSettings {
    double sampleRate = DriverSampleRate;
    int periodFrames = DriverPeriodFrames;
    int periods = DriverPeriods;
    int realtimePriority = 0; // FluidSynth's audio.realtime-prio; 0: ordinary
    bool pulseAdjustLatency = true; // FluidSynth's audio.pulseaudio.adjust-latency
    int pipewirePeriodFrames = PipeWirePeriodFrames;
    // The PipeWire driver's callback on the stream's real-time data thread, whose priority
    // PipeWire itself asks for (through RealtimeKit where the desktop has it), rather than on the
    // driver's own loop thread.
    bool pipewireDataThread = true;
    std::string audioFile;    // where the file driver writes
};

// A running audio driver that pulls its sound through a callback on a thread of its own.
// Destroying it stops that thread; whatever was still buffered is dropped.
class AudioDriver {
public:
    virtual ~AudioDriver() = default;
    const std::string &name() const { return m_name; }

protected:
    explicit AudioDriver(std::string name) : m_name(std::move(name)) {}

private:
    std::string m_name;
};

// Starts `driver`: "file" (a 16-bit stereo WAV file written in real time to
// settings.audioFile, fluidsynth.wav when empty), or one of FluidSynth's own drivers. Null when it
// does not start. May block as long as the sound system makes it: call off the UI thread.
std::unique_ptr<AudioDriver> startAudioDriver(const std::string &driver, const DriverSettings &settings,
                                              RenderCallback render, void *data);

// The drivers the installed FluidSynth was built with, and "file".
std::vector<std::string> availableAudioDrivers();

// FluidSynth's log goes nowhere, and so do ALSA's and GLib's messages; safe to call any number of
// times. Errors that FluidSynth logs on threads that are not marked as ours (its drivers' threads:
// "Error writing to PulseAudio connection" when the server goes) are counted.
void silenceSynthLogs();
std::uint64_t driverErrorCount();
// Errors logged on the calling thread from now on are not a driver's.
void markThreadAsOurs();

} // namespace sluchovka
