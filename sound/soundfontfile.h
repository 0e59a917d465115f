#pragma once

#include <fluidsynth.h>

#include <atomic>
#include <chrono>
#include <string>

namespace sluchovka {

// How the reading of one soundfont may be stopped: by whoever started it, and when a read makes
// no progress for `stallLimit`. A read from a pipe or a FIFO is stopped within about 20 ms; one
// that the kernel holds (a hung network mount) ends when the kernel lets it, and is stopped then.
struct ReadControl {
    const std::atomic<bool> *cancelled = nullptr;
    std::chrono::milliseconds stallLimit {3000};

    bool stopped() const { return cancelled && cancelled->load(std::memory_order_acquire); }
};

// While one lives, every soundfont file that FluidSynth opens on this thread through
// soundfontLoadName() is read under `control`.
class ReadScope {
public:
    explicit ReadScope(const ReadControl &control);
    ~ReadScope();
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;

private:
    const ReadControl *m_previous;
};

// The name to give fluid_synth_sfload for `path` with a synth prepared by
// useStoppableReads(): only our loader can open it (FluidSynth's own loaders, tried after a
// failure, would read the same file again without a bound).
std::string soundfontLoadName(const std::string &path);

// Puts a FluidSynth sound font loader reading through the stoppable reads in front of the
// synth's own ones. False when FluidSynth refused it.
bool useStoppableReads(fluid_settings_t *settings, fluid_synth_t *synth);

// The file begins like a SoundFont 2 file ("RIFF", size, "sfbk"), read under `control`.
bool looksLikeSoundfont(const std::string &path, const ReadControl &control);

} // namespace sluchovka
