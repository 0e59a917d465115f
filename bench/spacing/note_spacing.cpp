// The spacing of a task's two notes in the sound: the window's real timers show the tasks, the
// window hands the notes to the output's note engine, and a thread renders it in real time in
// periods of 2.9 ms, as a driver would, recording the frame at which each note starts. Tasks
// follow each other through the drill (a right answer, the pause ticked away, the next task
// shown) a little more than a second apart, so that every second note sounds before the next
// task. Takes about a minute.
//
//   note_spacing [tasks]    default 50 tasks
#include "scriptedstudent.h"

#include "staff/WriteNoty.h"

#include <QElapsedTimer>
#include <QTimer>

#include "sound/fluidsynthoutput.h"
#include "sound/noteengine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>
#include <atomic>
#include <mutex>
#include <thread>

using namespace sluchovka;
using namespace sluchovka::bench;

namespace {

using Clock = std::chrono::steady_clock;

// Counts frames and notes the frame of every note-on; renders silence.
class RecordingSynth : public NoteSynth {
public:
    void render(float *left, float *right, int frames) override
    {
        std::fill(left, left + frames, 0.0F);
        std::fill(right, right + frames, 0.0F);
        m_frame += frames;
    }
    void noteOn(int, int key, int) override
    {
        // Events start on the synthesiser's next block.
        const std::int64_t block = (m_frame + NoteEngine::BlockFrames - 1) / NoteEngine::BlockFrames * NoteEngine::BlockFrames;
        std::lock_guard lock(mutex);
        starts.emplace_back(block, key);
    }
    void allSoundsOff() override {}

    std::mutex mutex;
    std::vector<std::pair<std::int64_t, int>> starts;

private:
    std::int64_t m_frame = 0;
};

class EngineOutput : public MidiOutput {
public:
    explicit EngineOutput(NoteEngine &engine) : m_engine(engine) {}
    bool open() override
    {
        m_engine.setSoundOn(true);
        return true;
    }
    void close() override { m_engine.setSoundOn(false); }
    void noteOn(int key, int velocity) override { m_engine.noteOn(key, velocity); }
    void noteOnAfter(int key, int velocity, std::chrono::milliseconds delay) override
    {
        m_engine.noteOnAfter(key, velocity, std::llround(double(delay.count()) * FluidSynthOutput::SampleRate / 1000.0));
    }
    void cancelPending() override { m_engine.cancelPending(); }

private:
    NoteEngine &m_engine;
};

} // namespace

int main(int argc, char *argv[])
{
    defaultToOffscreen();
    QApplication app(argc, argv);
    int tasks = 50;
    for (const QString &arg : QCoreApplication::arguments().mid(1))
        if (arg.toInt() > 0)
            tasks = std::min(arg.toInt(), 100);

    RecordingSynth synth;
    NoteEngine engine(FluidSynthOutput::SampleRate);
    engine.setSynth(&synth);
    std::atomic<bool> rendering {true};
    std::thread driver([&] {
        constexpr int Chunk = FluidSynthOutput::DefaultPeriodFrames;
        std::vector<float> left(Chunk), right(Chunk);
        const auto period = std::chrono::duration<double>(Chunk / FluidSynthOutput::SampleRate);
        const auto start = Clock::now();
        for (long n = 1; rendering.load(); ++n) {
            engine.render(left.data(), right.data(), Chunk);
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * n));
        }
    });

    auto w = makeWindow(3, false);
    turnSoundOn(*w, std::make_unique<EngineOutput>(engine));
    w->show();

    std::vector<std::pair<int, int>> expected; // the two keys of each task
    const auto noteExpected = [&] {
        const Ukol &task = w->drill().Ukoly(w->drill().Aktualni());
        expected.emplace_back(task.Nota1->MidiTon(), task.Nota2->MidiTon());
    };

    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(1050);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (static_cast<int>(expected.size()) >= tasks) {
            QCoreApplication::quit();
            return;
        }
        answer(*w, true);
        while (w->drill().Prodleva() >= 0)
            w->tmrTimer_Timer();
        noteExpected();
    });
    // The first task is a little late: give the loaded output its first moments.
    QTimer::singleShot(500, [&] {
        w->cmdStart_Click();
        noteExpected();
        pace.start();
    });
    app.exec();

    // A last second for the last second note.
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < 1100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    rendering = false;
    driver.join();

    // Pair each task's first note with the note after it.
    const auto &log = synth.starts;
    std::vector<double> spacing;
    int mismatched = 0;
    std::size_t at = 0;
    for (const auto &[first, second] : expected) {
        while (at < log.size() && log[at].second != first)
            ++at;
        if (at + 1 >= log.size())
            break;
        if (log[at + 1].second != second)
            ++mismatched;
        spacing.push_back(1000.0 * double(log[at + 1].first - log[at].first) / FluidSynthOutput::SampleRate);
        at += 2;
    }
    if (spacing.empty()) {
        std::printf("note_spacing: no note pairs recorded\n");
        return 1;
    }
    std::vector<double> sorted = spacing;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    double worst = 0;
    for (double s : spacing)
        worst = std::max(worst, std::abs(s - 999.0));
    std::printf("note_spacing tasks %zu median_ms %.3f worst_deviation_ms %.3f min_ms %.3f max_ms %.3f "
                "mismatched %d\n",
                n, median, worst, sorted.front(), sorted.back(), mismatched);
    return mismatched == 0 && static_cast<int>(n) == tasks ? 0 : 1;
}
