/*
 * Times the drill's logic without showing a window: generating a task at four levels of
 * restriction, and working out the answer key from a task's two notes. Fixed seeds start each run
 * from the same random state.
 */
#include "drill/answerkey.h"
#include "drill/generator.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

using namespace sluchovka;

namespace {

// The range dialog's restriction boxes are nested: state.range(0) 0..3 ticks none, the first, the
// first two or all three, giving the generator's four accidental cases.
RangeChoice rangeFor(int restrictions)
{
    RangeChoice r;
    r.intervals.fill(true);
    r.keys.fill(true);
    // With restrictions at 2, majorScaleOnly and noDoubleAccidentals are set and noAccidentals
    // stays false.
    r.majorScaleOnly = restrictions >= 1;
    r.noDoubleAccidentals = restrictions >= 2;
    r.noAccidentals = restrictions >= 3;
    return r;
}

void BM_GenerateTask(benchmark::State &state)
{
    const RangeChoice range = rangeFor(static_cast<int>(state.range(0)));
    SeededRandom rnd(42);
    Ukol previous;
    Ukol slot;
    GenerateTask(previous, range, rnd, nullptr, nullptr);
    for (auto _ : state) {
        GenerateTask(slot, range, rnd, &previous, nullptr);
        benchmark::DoNotOptimize(slot.Nota2.get());
        // The new task becomes the next call's predecessor and the older one is overwritten, so
        // two objects serve the whole run.
        std::swap(slot, previous);
    }
}
BENCHMARK(BM_GenerateTask)->ArgName("restrictions")->DenseRange(0, 3);

void BM_AnswerKey(benchmark::State &state)
{
    SeededRandom rnd(7);
    // Filled before the timed loop, so generation is not measured.
    std::vector<Ukol> tasks(100);
    for (std::size_t n = 0; n < tasks.size(); ++n)
        GenerateTask(tasks[n], rangeFor(0), rnd, n ? &tasks[n - 1] : nullptr, nullptr);
    std::size_t n = 0;
    for (auto _ : state) {
        const Ukol &t = tasks[n++ % tasks.size()];
        benchmark::DoNotOptimize(answerKey(*t.Nota1, *t.Nota2));
    }
}
BENCHMARK(BM_AnswerKey);

} // namespace

BENCHMARK_MAIN();
