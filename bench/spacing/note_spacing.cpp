// The spacing of a task's two note-ons, as the staff view's own precise timer makes it in a
// running event loop. Tasks follow each other through the drill (a right answer, the pause ticked
// away, the next task shown) a little more than a second apart, so that every second note
// sounds before the next task. Takes about a minute.
//
//   note_spacing [tasks] [--synth]    default 50 tasks; --synth also plays them on the default
//                                     output instead of only recording them
#include "scriptedstudent.h"

#include "staff/WriteNoty.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace sluchovka;
using namespace sluchovka::bench;

namespace {

using Clock = std::chrono::steady_clock;

struct Sent {
    Clock::time_point at;
    std::uint32_t message;
};

// Notes when each message arrives, and passes it on when it has an output behind it.
class TimingOutput : public MidiOutput {
public:
    explicit TimingOutput(std::vector<Sent> &log, std::unique_ptr<MidiOutput> inner)
        : m_log(log), m_inner(std::move(inner)) {}
    std::uint32_t open() override { return m_inner ? m_inner->open() : 1; }
    void sendShortMessage(std::uint32_t handle, std::uint32_t message) override
    {
        m_log.push_back({Clock::now(), message});
        if (m_inner)
            m_inner->sendShortMessage(handle, message);
    }
    void close(std::uint32_t handle) override
    {
        if (m_inner)
            m_inner->close(handle);
    }

private:
    std::vector<Sent> &m_log;
    std::unique_ptr<MidiOutput> m_inner;
};

} // namespace

int main(int argc, char *argv[])
{
    defaultToOffscreen();
    QApplication app(argc, argv);
    int tasks = 50;
    bool synth = false;
    for (const QString &arg : QCoreApplication::arguments().mid(1)) {
        if (arg == QLatin1String("--synth"))
            synth = true;
        else if (arg.toInt() > 0)
            tasks = std::min(arg.toInt(), 100);
    }

    std::vector<Sent> log;
    auto w = makeWindow(3, false);
    turnSoundOn(*w, std::make_unique<TimingOutput>(log, synth ? createDefaultMidiOutput() : nullptr));
    w->show();

    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected; // the two note-ons of each task
    const auto noteExpected = [&] {
        const Ukol &task = w->drill().Ukoly(w->drill().Aktualni);
        expected.emplace_back(static_cast<std::uint32_t>(noteOnMessage(task.Nota1->MidiTon())),
                              static_cast<std::uint32_t>(noteOnMessage(task.Nota2->MidiTon())));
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
        while (w->drill().Prodleva >= 0)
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

    // Pair each task's first note-on with the message after it.
    std::vector<double> spacing;
    int mismatched = 0;
    std::size_t at = 0;
    for (const auto &[first, second] : expected) {
        while (at < log.size() && log[at].message != first)
            ++at;
        if (at + 1 >= log.size())
            break;
        if (log[at + 1].message != second)
            ++mismatched;
        spacing.push_back(std::chrono::duration<double, std::milli>(log[at + 1].at - log[at].at).count());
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
