#pragma once

#include "sound/fluidsynthapi.h"
#include "sound/noteengine.h"

#include <atomic>
#include <memory>
#include <string>

namespace sluchovka {

struct SinkSettings {
    double sampleRate = 44100.0;
    int bufferFrames = 0;    // the buffer between our rendering and the speaker
    int chunkFrames = 0;     // rendered at a time
    std::string pulseServer; // empty: the user's default server
    std::string audioFile;   // where the file driver writes
    bool realtime = true;    // ask for a real-time priority for the sound's threads
    // Where the driver keeps the server's account of its latency in ms (from a sample written to
    // the sample heard), where it gives one.
    std::atomic<double> *latencyMs = nullptr;
};

// A running audio driver that pulls its sound from a NoteEngine on a thread of its own.
// Destroying it stops the thread; whatever was still buffered is dropped, so the caller first
// lets the engine fade to silence for the length of the buffer.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    const std::string &name() const { return m_name; }

protected:
    explicit AudioSink(std::string name) : m_name(std::move(name)) {}

private:
    std::string m_name;
};

// Starts `driver`: "pulseaudio" (a PulseAudio or PipeWire server, through libpulse-simple
// opened at run time), "file" (a 16-bit stereo WAV file written in real time to
// settings.audioFile, fluidsynth.wav when empty), or any other driver FluidSynth knows, through
// FluidSynth. Null when it
// does not start. May block as long as the sound system makes it: call off the UI thread.
std::unique_ptr<AudioSink> startAudioSink(const std::string &driver, const SinkSettings &settings,
                                          NoteEngine &engine, const FluidSynthApi &fs);

// FluidSynth's own driver of that name, "pulseaudio" included: for comparing with ours.
std::unique_ptr<AudioSink> startFluidSynthSink(const std::string &driver, const SinkSettings &settings,
                                               NoteEngine &engine, const FluidSynthApi &fs);

} // namespace sluchovka
