#include "sound/soundfontsynth.h"

#include "sound/audiodriver.h"
#include "sound/midioutput.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

namespace sluchovka {

namespace {

// The note the level is set by: middle C of the piano at the velocity every note is played at.
constexpr int CalibrationKey = 60;
constexpr int CalibrationFrames = 344 * NoteEngine::BlockFrames; // whole blocks: nothing is left to play later

struct SettingsDeleter {
    void operator()(fluid_settings_t *p) const { delete_fluid_settings(p); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t *p) const { delete_fluid_synth(p); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using SynthPtr = std::unique_ptr<fluid_synth_t, SynthDeleter>;

float peakOf(const std::vector<float> &samples)
{
    float peak = 0.0F;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace

struct SoundfontSynth::Impl {
    SettingsPtr settings;
    SynthPtr synth;
    std::string soundfontPath;
};

SoundfontSynth::SoundfontSynth(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
SoundfontSynth::~SoundfontSynth() = default;

std::unique_ptr<SoundfontSynth> SoundfontSynth::load(const std::vector<std::string> &soundfonts,
                                                     const ReadControl &control)
{
    silenceSynthLogs();
    SettingsPtr settings(new_fluid_settings());
    if (!settings)
        return nullptr;
    fluid_settings_setnum(settings.get(), "synth.sample-rate", SampleRate);
    // Only the samples of the selected programs are read: a fraction of the time and memory of
    // the whole of a 150 MB soundfont.
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);

    for (const auto &path : soundfonts) {
        if (control.stopped())
            return nullptr;
        // Anything else would go on to FluidSynth's DLS loader, whose library complains on the
        // terminal about files it cannot read.
        if (!looksLikeSoundfont(path, control))
            continue;
        auto impl = std::make_unique<Impl>();
        // A failed load can leave a half-built soundfont behind; a fresh synth for each try
        // keeps the next one clean.
        impl->synth = SynthPtr(new_fluid_synth(settings.get()));
        if (!impl->synth || !useStoppableReads(settings.get(), impl->synth.get()))
            return nullptr;
        int id = FLUID_FAILED;
        {
            ReadScope scope(control);
            id = fluid_synth_sfload(impl->synth.get(), soundfontLoadName(path).c_str(), 1);
        }
        if (control.stopped())
            return nullptr;
        if (id == FLUID_FAILED)
            continue;
        impl->soundfontPath = path;

        std::unique_ptr<SoundfontSynth> synth(new SoundfontSynth(std::move(impl)));
        fluid_synth_t *s = synth->d->synth.get();
        // Soundfonts differ by 6 dB and more at the same gain, so the level is set by ear, by
        // measuring one note: peaks near -12 dBFS leave room for the second note of an
        // interval. The effects stay off meanwhile, as nothing silences the reverb's tail.
        fluid_synth_reverb_on(s, -1, 0);
        fluid_synth_chorus_on(s, -1, 0);
        fluid_synth_set_gain(s, 1.0F);
        {
            ReadScope scope(control);
            fluid_synth_program_select(s, NoteChannel, id, 0, 0);
        }
        fluid_synth_noteon(s, NoteChannel, CalibrationKey, NoteVelocity);
        const float peak = peakOf(synth->renderFloat(CalibrationFrames));
        // Samples that are missing, broken or all zero load without complaint and sound nothing.
        if (20.0 * std::log10(std::max(peak, 1e-12F)) < SilentBelowDbfs)
            continue;
        fluid_synth_set_gain(s, gainFor(peak));
        // Not a system reset: that lets the note ring out in its release, even after this.
        fluid_synth_all_sounds_off(s, -1);
        fluid_synth_reverb_on(s, -1, 1);
        fluid_synth_chorus_on(s, -1, 1);
        synth->d->settings = std::move(settings);
        return synth;
    }
    return nullptr;
}

float SoundfontSynth::gainFor(float peak)
{
    const double gain = std::pow(10.0, TargetPeakDbfs / 20.0) / std::max(double(peak), 1e-12);
    return static_cast<float>(std::clamp(gain, double(MinGain), double(MaxGain)));
}

const std::string &SoundfontSynth::soundfontPath() const { return d->soundfontPath; }
double SoundfontSynth::sampleRate() const { return SampleRate; }
double SoundfontSynth::gain() const { return fluid_synth_get_gain(d->synth.get()); }

void SoundfontSynth::noteOn(int channel, int key, int velocity)
{
    fluid_synth_noteon(d->synth.get(), channel, std::clamp(key, 0, 127), std::clamp(velocity, 0, 127));
}

void SoundfontSynth::allSoundsOff() { fluid_synth_all_sounds_off(d->synth.get(), -1); }

namespace {

// `frames` frames into `left` and `right`, each `stride` floats apart (2: interleaved in one
// buffer). FluidSynth takes at most a few thousand frames per call.
void writeFrames(fluid_synth_t *synth, int frames, float *left, float *right, int stride)
{
    constexpr int Chunk = 4096;
    for (int done = 0; done < frames; done += Chunk) {
        const auto at = static_cast<std::size_t>(done) * static_cast<std::size_t>(stride);
        fluid_synth_write_float(synth, std::min(Chunk, frames - done), left + at, 0, stride, right + at, 0, stride);
    }
}

} // namespace

void SoundfontSynth::render(float *left, float *right, int frames) { writeFrames(d->synth.get(), frames, left, right, 1); }

std::vector<float> SoundfontSynth::renderFloat(int frames)
{
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)) * 2);
    writeFrames(d->synth.get(), frames, out.data(), out.data() + 1, 2);
    return out;
}

} // namespace sluchovka
