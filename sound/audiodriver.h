#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sluchovka {

// Fills `frames` frames of both channels; called on the driver's own thread.
using RenderCallback = void (*)(void *data, float *left, float *right, int frames);

// FluidSynth's audio.period-size and audio.periods. Its PulseAudio driver (which PipeWire's
// pulse server also serves) asks the server to hold a single period, so the period alone
// decides how late the driver's thread may wake: with every core busy, 704 frames (16.0 ms)
// played three minutes at a PulseAudio sink without a drop-out, where 512 and 640 had 4-27 a
// minute, and a note-on reached the sink 21-24 ms later in the median. The count of periods
// matters only to ALSA, which buffers all of them: two keep it at 32 ms.
inline constexpr int DriverPeriodFrames = 704;
inline constexpr int DriverPeriods = 2;

struct DriverSettings {
    double sampleRate = 44100.0;
    int periodFrames = DriverPeriodFrames;
    int periods = DriverPeriods;
    int realtimePriority = 0; // FluidSynth's audio.realtime-prio; 0: ordinary
    bool pulseAdjustLatency = true; // FluidSynth's audio.pulseaudio.adjust-latency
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
