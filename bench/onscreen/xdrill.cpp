// The program as main() starts it, on a display, with what the on-screen runner needs to drive
// it: a fixed seed, message boxes answered at once, the one-second tick taken over by the F9 key,
// and the task's answer told on standard output.
//
// Commands (one a line on standard input): "start" presses Start; "paints", "mem", "quit" as in
// probe.h. After Start and after every F9 the harness prints "task <number> <interval> <quality>":
// the slot on show (0 once a set has ended) and the indices of its right answer buttons.
#include "probe.h"

#include "ui/appsetup.h"
#include "window/frmSluchovka.h"
#include "ui/messages.h"

#include <QApplication>

using namespace sluchovka;

namespace {
// Long enough never to tick during a run: every tick comes from the runner's F9.
constexpr int kNoTick = 24 * 3600 * 1000;
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication();
    // The notice at the end of a set is answered at once.
    setMessageHandler([](const Message &) { return Answer::No; });
    frmSluchovka window;
    window.setRandomSource(std::make_unique<SeededRandom>(13));
    bench::ScreenProbe probe(window);

    const Drill &drill = window.drill();
    auto *clock = window.findChild<QTimer *>(QStringLiteral("tmrTimer"));
    const auto tellTask = [&drill] {
        bench::ScreenProbe::say(QStringLiteral("task %1 %2 %3")
                                    .arg(drill.Aktualni())
                                    .arg(drill.Reseni().Interval)
                                    .arg(drill.Reseni().Velikost));
    };
    probe.setCommandHandler([&](const QString &line) {
        if (line == QLatin1String("start")) {
            window.cmdStart_Click();
            if (clock)
                clock->setInterval(kNoTick);
            tellTask();
        }
    });
    // F9 is the tick that ends the pause: the ticks of the pause before it run first, so that
    // this one shows the next task (or ends the set).
    probe.setKeyHandler([&](int key) {
        if (key != Qt::Key_F9)
            return false;
        while (drill.Prodleva() > 0)
            window.tmrTimer_Timer();
        window.tmrTimer_Timer();
        // Told behind the paint pass the tick asked for, so that the telling is not timed.
        QTimer::singleShot(0, &window, tellTask);
        return true;
    });
    window.show();
    return app.exec();
}
