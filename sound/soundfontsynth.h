#pragma once

// The synthesiser: a General MIDI soundfont loaded into FluidSynth, at a level set by ear.

#include "sound/audiodriver.h"
#include "sound/noteengine.h"
#include "sound/soundfontfile.h"

#include <memory>
#include <string>
#include <vector>

namespace sluchovka {

// A synthesiser with a General MIDI soundfont loaded and no audio driver: the sound of the
// output, and a way to render it to memory.
class SoundfontSynth : public NoteSynth {
public:
    static constexpr double SampleRate = DriverSampleRate;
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

} // namespace sluchovka
