#pragma once

#include "drill/choices.h"
#include "drill/random.h"
#include "drill/taskset.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace sluchovka {

// The expected answer of the task on show.
struct ReseniUkolu {
    std::int16_t Interval = 0;
    std::int16_t Velikost = 0;
    std::int16_t Splneno = 0; // points scored so far: 2 is a complete right answer
    QString Popis;            // the interval's full name, printed on the staff after the verdict
};

// The four groups of answer buttons: optInterval, optVelikost, optTon, optPosuvka.
enum class AnswerGroup { Interval, Quality, Letter, Accidental };
inline constexpr std::array<AnswerGroup, 4> kAnswerGroups{AnswerGroup::Interval, AnswerGroup::Quality,
                                                          AnswerGroup::Letter, AnswerGroup::Accidental};
inline constexpr std::array<int, 4> kAnswerGroupSizes{10, 5, 7, 5};
constexpr int groupSize(AnswerGroup g) { return kAnswerGroupSizes[static_cast<std::size_t>(g)]; }
// Recognise mode answers with the interval and its quality, construct mode with a letter and its
// accidental.
constexpr bool recogniseGroup(AnswerGroup g) { return g == AnswerGroup::Interval || g == AnswerGroup::Quality; }

enum class Verdict { None, Right, Wrong };

// What a press did.
struct PressResult {
    bool accepted = false;      // false: no task waits for an answer, the press is dropped
    Verdict verdict = Verdict::None;
};

// The band of the time bar a tick fills, in rows of its inner area, or the whole bar.
struct BarFill {
    int top = 0;
    int bottom = 0;
    bool whole = false;
};

// What a tick of the one-second timer asks the window to do.
struct Tick {
    bool clockAdvanced = false;         // show the new Sekundy
    bool showNextTask = false;          // the pause is over: NextTask
    std::optional<BarFill> bar;         // fill this on the time bar
    bool timedOut = false;              // the answer time ran out: the task got its wrong verdict
};

// What NextTask must do.
enum class NextStep { EndSet, ShowTask, Nothing };

// The drill's state and rules, without a widget: the task set and its lifecycle, judging the
// presses, the clock, the time limit and the pacing. The names of the state are the design's.
//
// Prodleva is the pacing state: -1 a task waits for its answer (also after a set ended), -2 held
// by the student, n > 0 the pause after a verdict still to count down, 0 the next task is due.
class Drill {
public:
    // The state, by its design names; it changes only through the actions below.
    const TaskSet &Ukoly() const { return m_ukoly; }
    const Ukol &Ukoly(int n) const { return m_ukoly(n); }
    int Aktualni() const { return m_aktualni; } // the slot on show, 1..kSetSize; 0 between sets
    const ReseniUkolu &Reseni() const { return m_reseni; }
    int Sekundy() const { return m_sekundy; }
    int Prodleva() const { return m_prodleva; }
    int KrokCasu() const { return m_krokCasu; }
    int ZbyvaCasu() const { return m_zbyvaCasu; }
    int ProdlevaSpravne() const { return m_prodlevaSpravne; }
    int ProdlevaChybne() const { return m_prodlevaChybne; }

    int rightCount() const { return m_right; }
    int wrongCount() const { return m_wrong; }
    bool running() const { return m_running; }        // between Start and the end of the set
    bool clockRunning() const { return m_clockRunning; }
    bool held() const { return m_held; }
    // True while Aktualni names a slot of a prepared set.
    bool slotInRange() const { return m_aktualni >= 1 && m_aktualni <= kSetSize && m_ukoly.full(); }
    bool waitingForAnswer() const { return slotInRange() && m_prodleva == -1; }
    const Ukol *currentTask() const { return slotInRange() ? &m_ukoly(m_aktualni) : nullptr; }

    // Start: a new set (with the carry-over of a kept one), counters at 0, the clock at 0 and
    // running, the source reseeded. NextTask follows.
    void start(RandomSource &random);
    // The first half of NextTask: after slot 100 the set ends; otherwise a task becomes due,
    // generated when its slot is free.
    NextStep nextTask(const RangeChoice &range, RandomSource &random);
    // The answer key of the task on show into Reseni, and its answer time when a limit runs.
    // False when the slot poses no task a button can name.
    bool showTask(std::optional<int> answerSeconds);
    // The set ends: no answer time, no pause, the clock stopped, not held.
    void endSet();
    // "Chcete zapomenout tuto sadu příkladů?" answered yes: nothing is carried over.
    void forgetSet() { m_ukoly.clear(); }
    // Puts a prepared task into slot n of the set, as a repeat or a task carried over stands
    // there; the next NextTask of that slot shows it as it is.
    void prepareTask(int n, const Ukol &task);

    void startClock();
    void stopClock() { m_clockRunning = false; }

    // A press of button `index` of `group`. Only a waiting task is judged; in each group only the
    // first press counts. A wrong press gives the wrong verdict at once, a complete right answer
    // (two points) the right one.
    PressResult press(AnswerGroup group, int index, const RangeChoice &range, bool recognise);
    bool groupAnswered(AnswerGroup group) const { return m_answered[static_cast<std::size_t>(group)]; }
    void AnswerRight();
    void AnswerWrong();

    Tick tick();

    // cmdZastav: holding is possible from a verdict until the next task shows.
    bool canHold() const { return m_running && m_prodleva != -1 && m_verdictGiven; }
    void hold();
    // Goes on after a hold; NextTask follows at once.
    void goOn() { m_held = false; }

    // The method dialog's numbers: the pauses, and the answer time with the time bar's inner
    // height (KrokCasu makes limit bands overfill the bar).
    void setPauses(int afterRight, int afterWrong);
    void setTimeLimit(std::optional<int> seconds, int barHeight);
    std::optional<int> timeLimit() const { return m_limit; }

private:
    bool CheckAnswer(AnswerGroup group, int index, const RangeChoice &range);
    void closeAnswering();

    TaskSet m_ukoly;
    std::int16_t m_aktualni = 0;
    ReseniUkolu m_reseni;
    std::int32_t m_sekundy = 0;
    std::int32_t m_prodleva = 0;
    std::int32_t m_krokCasu = 0;
    std::int32_t m_zbyvaCasu = -1;
    std::int32_t m_prodlevaSpravne = 1;
    std::int32_t m_prodlevaChybne = 2;
    int m_right = 0;
    int m_wrong = 0;
    bool m_running = false;
    bool m_clockRunning = false;
    bool m_held = false;
    bool m_verdictGiven = false;
    std::optional<int> m_limit;
    std::array<bool, 4> m_answered{};
};

} // namespace sluchovka
