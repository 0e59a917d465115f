// Timings of the sound layer: how long opening blocks the caller, how long until a soundfont is
// ready, the audio buffer, the level of a note, and the way from a task's play call to the synth.
#include "music/clsNota.h"
#include "window/taskplayer.h"
#include "sound/fluidsynthoutput.h"

#include "processtestsupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

using namespace sluchovka;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Opens and closes an output of one soundfont; `span` is what the clock covers.
enum class Span { OpenCall, UntilReady };

void openOutput(benchmark::State &state, const std::string &soundfont, Span span)
{
    // The driver is left out of the load: with no sound card here it fails at once, and where it
    // starts it belongs to the audio system's time, not ours.
    for (auto _ : state) {
        // A fresh output each time: an output keeps its soundfont for the next open.
        FluidSynthOutput fresh({{soundfont}, false});
        const auto start = Clock::now();
        fresh.open();
        if (span == Span::UntilReady)
            fresh.waitUntilSettled();
        state.SetIterationTime(seconds(start, Clock::now()));
        if (span == Span::OpenCall)
            fresh.waitUntilSettled();
        if (!fresh.isReady()) {
            state.SkipWithError("the soundfont did not load");
            break;
        }
        fresh.close();
    }
}

// The first sound-on of a process with a driver asked for by name, as the window does it: the
// device count, then MidiOpen. Registered before everything else, so that FluidSynth's library is
// not open yet when it runs: opening it is the worker's business, never the caller's.
void BM_FirstSoundOnForcedDriver(benchmark::State &state)
{
    const testing::ScopedEnv driver("SLUCHOVKA_AUDIO_DRIVER", "file");
    const testing::ScopedEnv file("SLUCHOVKA_AUDIO_FILE", "/dev/null");
    for (auto _ : state) {
        TaskPlayer player;
        const auto start = Clock::now();
        if (audioOutputDeviceCount() >= 1)
            player.MidiOpen();
        state.SetIterationTime(seconds(start, Clock::now()));
        player.MidiClose();
    }
}

// What the student waits for when the method dialog closes with sound ticked: MidiOpen on the
// default output, which looks for the soundfont and the driver and starts the load.
void BM_MidiOpenBlocks(benchmark::State &state)
{
    for (auto _ : state) {
        TaskPlayer player;
        player.setMidiOutput(std::make_unique<FluidSynthOutput>());
        const auto start = Clock::now();
        player.MidiOpen();
        state.SetIterationTime(seconds(start, Clock::now()));
        player.MidiClose();
    }
}

void BM_SoundfontPeakLevel(benchmark::State &state, const std::string &soundfont)
{
    auto synth = SoundfontSynth::load({soundfont});
    if (!synth) {
        state.SkipWithError("the soundfont did not load");
        return;
    }
    double peak = 0.0;
    const int second = int(synth->sampleRate());
    for (auto _ : state) {
        synth->noteOn(NoteChannel, 60, NoteVelocity);
        for (float s : synth->renderFloat(second))
            peak = std::max(peak, double(std::fabs(s)));
        synth->allSoundsOff(); // ready for the next strike
        synth->renderFloat(second);
    }
    state.counters["peak_dBFS"] = 20.0 * std::log10(peak);
    state.counters["gain"] = synth->gain();
    // Two seconds of sound per iteration: the real-time factor of the synthesis.
    state.counters["audio_s"] = benchmark::Counter(2.0, benchmark::Counter::kIsIterationInvariantRate);
}

// Passes everything to the real output and notes when the first note-on of a call has been
// handed to it.
class TimingOutput : public MidiOutput {
public:
    explicit TimingOutput(FluidSynthOutput *inner) : m_inner(inner) {}
    bool open() override { return m_inner->open(); }
    void close() override { m_inner->close(); }
    void noteOn(int key, int velocity) override
    {
        m_inner->noteOn(key, velocity);
        if (!reached)
            reached = Clock::now();
    }
    void noteOnAfter(int key, int velocity, std::chrono::milliseconds delay) override
    {
        m_inner->noteOnAfter(key, velocity, delay);
    }
    void cancelPending() override { m_inner->cancelPending(); }

    std::optional<Clock::time_point> reached;

private:
    FluidSynthOutput *m_inner;
};

void BM_ViewNotyToSynth(benchmark::State &state, const std::string &soundfont)
{
    FluidSynthOutput output({{soundfont}, false});
    auto timing = std::make_unique<TimingOutput>(&output);
    TimingOutput *probe = timing.get();
    TaskPlayer player;
    player.setMidiOutput(std::move(timing));
    player.MidiOpen();
    output.waitUntilSettled();
    if (!output.isReady()) {
        state.SkipWithError("the soundfont did not load");
        return;
    }
    clsNota first;
    first.setNazev(1);
    first.setOktava(1);
    clsNota second;
    second.setNazev(5);
    second.setOktava(1);
    std::vector<float> left(512), right(512);
    for (auto _ : state) {
        probe->reached.reset();
        const auto start = Clock::now();
        player.play(&first, &second);
        if (!probe->reached) {
            state.SkipWithError("no note-on reached the synthesiser");
            break;
        }
        state.SetIterationTime(seconds(start, *probe->reached));
        output.render(left.data(), right.data(), 512); // keeps the queue of notes drained
    }
    player.MidiClose();
}

std::string shortName(const std::string &path) { return std::filesystem::path(path).filename().string(); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_FirstSoundOnForcedDriver", BM_FirstSoundOnForcedDriver)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("BM_MidiOpenBlocks", BM_MidiOpenBlocks)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    for (const auto &soundfont : soundfontSearchList()) {
        const std::string name = shortName(soundfont);
        benchmark::RegisterBenchmark(("BM_OpenBlocks/" + name).c_str(), openOutput, soundfont, Span::OpenCall)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
        benchmark::RegisterBenchmark(("BM_TimeToReady/" + name).c_str(), openOutput, soundfont, Span::UntilReady)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark(("BM_SoundfontPeakLevel/" + name).c_str(), BM_SoundfontPeakLevel, soundfont)
            ->Unit(benchmark::kMillisecond);
        // A fixed count: each iteration also renders a period, which the manual time leaves out.
        benchmark::RegisterBenchmark(("BM_ViewNotyToSynth/" + name).c_str(), BM_ViewNotyToSynth, soundfont)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(2000);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
