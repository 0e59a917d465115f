// The drill as the student meets it: how long the window takes from the tick that ends a pause
// to the next task on the staff, and how long a whole set of 100 tasks takes.
#include "scriptedstudent.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace sluchovka;
using namespace sluchovka::bench;

namespace {

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * values.size()));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Brings the drill to the last tick of a pause: a task answered and its pause ticked down, so
// that the next tick shows a new task. A set that has run out starts again.
void toEndOfPause(frmSluchovka &w)
{
    if (w.drill().Aktualni() == 0 || w.drill().Aktualni() > 100) {
        // The tick past the last task would end the set and announce it; start afresh instead.
        w.EndSet(false);
        w.cmdStart_Click();
    }
    if (w.drill().Prodleva() == -1)
        answer(w, true);
    while (w.drill().Prodleva() > 0)
        w.tmrTimer_Timer();
}

// state.range(0): 0 recognise, 1 construct. state.range(1): 1 when the repaint the task asks for
// is carried out as well, 0 for the calls alone.
void BM_TaskTurnaround(benchmark::State &state)
{
    const bool construct = state.range(0) != 0;
    const bool paint = state.range(1) != 0;
    auto w = makeWindow(42, construct);
    w->show();
    QCoreApplication::processEvents();
    w->cmdStart_Click();
    QCoreApplication::processEvents();

    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        toEndOfPause(*w);
        const auto start = std::chrono::steady_clock::now();
        w->tmrTimer_Timer();
        if (paint)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
        if (w->drill().Prodleva() != -1)
            state.SkipWithError("the tick showed no task");
    }
    state.counters["min_us"] = percentile(micros, 0);
    state.counters["median_us"] = percentile(micros, 50);
    state.counters["p99_us"] = percentile(micros, 99);
    state.counters["max_us"] = percentile(micros, 100);
}
BENCHMARK(BM_TaskTurnaround)
    ->ArgNames({"construct", "paint"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// What a synchronous repaint costs on its own with a task on show, of the whole main window
// (state.range(1) 0) or of the staff view alone (1): the share of the turnaround spent drawing.
void BM_Repaint(benchmark::State &state)
{
    auto w = makeWindow(42, state.range(0) != 0);
    w->show();
    QCoreApplication::processEvents();
    w->cmdStart_Click();
    QCoreApplication::processEvents();
    QWidget *target = state.range(1) ? static_cast<QWidget *>(&w->staffView()) : w.get();
    for (auto _ : state)
        target->repaint();
}
BENCHMARK(BM_Repaint)
    ->ArgNames({"construct", "staff"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A whole set answered by the scripted student with the ticks called directly.
void BM_WholeSet(benchmark::State &state)
{
    auto w = makeWindow(7, state.range(0) != 0);
    int shown = 0;
    for (auto _ : state)
        shown = playSet(*w);
    if (shown != 100)
        state.SkipWithError("the set did not show 100 tasks");
    state.counters["tasks"] = shown;
}
BENCHMARK(BM_WholeSet)->ArgName("construct")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    defaultToOffscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
