#pragma once

// A main window driven the way the benchmarks need it: no dialogs, no sound devices, message
// boxes answered at once, and a student who knows the answers.

#include "drilltestsupport.h"
#include "ui/messages.h"
#include "settings/frmZpusob.h"
#include "sound/midioutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QRadioButton>

#include <cstdint>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace sluchovka::bench {

// The benchmarks run without a display unless one is chosen.
inline void defaultToOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder and says so on every start without one.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/sluchovka-bench-" +
                               QByteArray::number(static_cast<qulonglong>(getuid()));
        ::mkdir(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
}

inline std::unique_ptr<frmSluchovka> makeWindow(std::uint64_t seed, bool construct)
{
    setMessageHandler([](const Message &) { return Answer::No; });
    auto w = testing::makeWindow(seed);
    if (construct)
        testing::chooseMode(*w, true);
    return w;
}

// Ticks "Zapnout zvuk" and confirms, with the given output behind the window's player and a sound
// card counted whether there is one or not.
inline void turnSoundOn(frmSluchovka &w, std::unique_ptr<MidiOutput> output)
{
    w.player().setMidiOutput(std::move(output));
    w.soundOutputPresent = [] { return true; };
    frmZpusob &z = w.Zpusob();
    testing::child<QCheckBox>(z, QStringLiteral("chkZvuk"))->setChecked(true);
    z.cmdOK_Click();
    w.applyZpusob();
}

// Answers the task on show: rightly, or with a wrong first press.
inline void answer(frmSluchovka &w, bool right)
{
    if (w.recognising()) {
        const int interval = w.drill().Reseni().Interval;
        if (!right) {
            w.selectAnswer(AnswerGroup::Interval, (interval + 1) % 10);
            return;
        }
        w.selectAnswer(AnswerGroup::Interval, interval);
        w.selectAnswer(AnswerGroup::Quality, w.drill().Reseni().Velikost);
        return;
    }
    const clsNota &target = *w.drill().Ukoly(w.drill().Aktualni()).Nota2;
    if (!right) {
        w.selectAnswer(AnswerGroup::Letter, target.Nazev() % 7);
        return;
    }
    w.selectAnswer(AnswerGroup::Letter, target.Nazev() - 1);
    if (!testing::frame(w, "fraPosuvky")->isHidden())
        w.selectAnswer(AnswerGroup::Accidental, target.Posuvka() + 2);
}

// One whole set from Start to its end: every seventh task answered wrongly, the pauses ticked
// away. Returns the number of tasks shown.
inline int playSet(frmSluchovka &w)
{
    w.cmdStart_Click();
    int shown = 0;
    // A set takes a few hundred ticks; the bound only keeps a broken window from spinning.
    for (int ticks = 0; w.drill().Aktualni() != 0 && ticks < 100000; ++ticks) {
        if (w.drill().Prodleva() == -1) {
            ++shown;
            answer(w, shown % 7 != 0);
        }
        w.tmrTimer_Timer();
    }
    return shown;
}

} // namespace sluchovka::bench
