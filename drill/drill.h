#pragma once

#include "drill/choices.h"
#include "drill/random.h"
#include "drill/screen.h"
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

enum class Verdict { None, Right, Wrong };

// Where the keyboard focus goes after a step. A press that is taken hands it to "Ukončit sadu",
// so that the pressed button, off from now on, does not hold it; Q hands it to "Pozastavit",
// which it operates.
enum class FocusTarget { Unchanged, EndSession, Hold };

// What a press did.
struct PressResult {
    bool accepted = false;      // false: the press is dropped, and its button is let up again
    Verdict verdict = Verdict::None;
    FocusTarget focus = FocusTarget::Unchanged;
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
// presses, the clock, the time limit and the pacing, the settings it runs with and what the window
// shows of it (screen()). The names of the state are the design's.
//
// Prodleva is the pacing state: -1 a task waits for its answer (also after a set ended), -2 held
// by the student, n > 0 the pause after a verdict still to count down, 0 the next task is due.
class Drill {
public:
    // The state, by its design names; it changes only through the actions below.
    const TaskSet &Ukoly() const { return m_ukoly; }
    const Ukol &Ukoly(int n) const { return m_ukoly(n); }
    // The slot on show, 1..kSetSize, and from its verdict on the slot to come; 0 between sets.
    int Aktualni() const { return m_aktualni; }
    const ReseniUkolu &Reseni() const { return m_reseni; }
    int Sekundy() const { return m_sekundy; }
    int Prodleva() const { return m_prodleva; }
    int KrokCasu() const { return m_krokCasu; }
    int ZbyvaCasu() const { return m_zbyvaCasu; }
    int ProdlevaSpravne() const { return m_method.pauseAfterRight; }
    int ProdlevaChybne() const { return m_method.pauseAfterWrong; }

    // The settings the drill runs with: each dialog's last confirmed choice, the defaults until
    // then. The time bar's inner height sets how many rows a second of the limit takes.
    const MethodChoice &method() const { return m_method; }
    const RangeChoice &range() const { return m_range; }
    void setMethod(const MethodChoice &method, int barHeight);
    // The staff shows the range's first clef, empty, afterwards.
    void setRange(const RangeChoice &range);
    bool recognising() const { return m_method.recognise; }
    std::optional<int> timeLimit() const;
    // Whether the frame of the group is shown, by the mode and the restrictions.
    bool frameShown(AnswerGroup group) const;

    int rightCount() const { return m_right; }
    int wrongCount() const { return m_wrong; }
    bool running() const { return m_running; }        // between Start and the end of the set
    bool clockRunning() const { return m_clockRunning; }
    bool held() const { return m_held; }
    // True while Aktualni names a slot of a prepared set.
    bool slotInRange() const { return m_aktualni >= 1 && m_aktualni <= kSetSize && m_ukoly.full(); }
    bool waitingForAnswer() const { return slotInRange() && m_prodleva == -1; }
    const Ukol *currentTask() const { return slotInRange() ? &m_ukoly(m_aktualni) : nullptr; }
    // The task on show: from the moment it shows, through its verdict and the pause after it, until
    // the next task shows or the set ends. Its slot number, or 0.
    const Ukol *shownTask() const { return m_shownSlot ? &m_ukoly(m_shownSlot) : nullptr; }
    int shownTaskNumber() const { return m_shownSlot; }

    // Everything the window shows, as it stands now.
    DrillScreen screen() const;
    // The staff as a verdict on the task waiting for its answer would leave it: the interval's
    // name printed, yellow after a right one, construct mode's second note shown and neither note
    // sounded again. For drawing it ahead; the verdict itself sets it so.
    StaffShown staffAfterVerdict(Verdict verdict) const;

    // Start: a new set (with the carry-over of a kept one), counters at 0, the clock at 0 and
    // running, the source reseeded. NextTask follows.
    void start(RandomSource &random);
    // The first half of NextTask: after slot 100 the set ends; otherwise the window is reset for a
    // task, which is generated when its slot is free.
    NextStep nextTask(RandomSource &random);
    // The answer key of the task on show into Reseni, the task drawn (and its prompt made) as the
    // mode shows it, its answer buttons ready and its answer time started when a limit runs.
    // False when the slot poses no task a button can name.
    bool showTask();
    // The set ends: no answer time, no pause, the clock stopped, not held, the staff empty. In two
    // steps where the end is announced: the set stops, and after the notice the window goes idle
    // (the staff empty with the first clef of the range, no verdict, no prompt, the time bar
    // clear).
    void endSet();
    void stopSet();
    void showIdle();
    // "Chcete zapomenout tuto sadu příkladů?" answered yes: nothing is carried over.
    void forgetSet() { m_ukoly.clear(); }
    // Puts a prepared task into slot n of the set, as a repeat or a task carried over stands
    // there; the next NextTask of that slot shows it as it is.
    void prepareTask(int n, const Ukol &task);

    void startClock();
    void stopClock() { m_clockRunning = false; }

    // A press of button `index` of `group`. Only a waiting task is judged, and only in a shown
    // frame; in each group only the first press counts. A wrong press gives the wrong verdict at
    // once, a complete right answer (two points) the right one.
    PressResult press(AnswerGroup group, int index);
    // Whether the button takes a press now, as the mouse or a key finds it: its frame on (a set
    // runs), the button itself on and not pressed yet.
    bool pressable(AnswerGroup group, int index) const;
    void AnswerRight();
    // The wrong verdict; `timeout` when the answer time ran out.
    void AnswerWrong(bool timeout = false);

    Tick tick();

    // cmdZastav: holding is possible from a verdict until the next task shows.
    bool canHold() const { return m_running && m_prodleva != -1; }
    void hold();
    // Goes on after a hold; NextTask follows at once.
    void goOn() { m_held = false; }

private:
    bool CheckAnswer(AnswerGroup group, int index);
    void closeAnswering();
    void resetAnswerGroups();
    void drawEmptyStaff();

    TaskSet m_ukoly;
    std::int16_t m_aktualni = 0;
    ReseniUkolu m_reseni;
    std::int32_t m_sekundy = 0;
    std::int32_t m_prodleva = 0;
    std::int32_t m_krokCasu = 0;
    std::int32_t m_zbyvaCasu = -1;
    MethodChoice m_method;
    RangeChoice m_range = RangeChoice::initial();
    int m_right = 0;
    int m_wrong = 0;
    bool m_running = false;
    bool m_clockRunning = false;
    bool m_held = false;

    // What is on show beyond the state above.
    int m_shownSlot = 0;
    int m_taskNumber = 0;
    QString m_verdictText;
    std::optional<int> m_barFilledFrom;
    PromptShown m_prompt;
    std::array<AnswerGroupShown, 4> m_groups{};
    StaffShown m_staff;
};

} // namespace sluchovka
