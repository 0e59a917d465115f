/*
 * Runs the drill as a state machine: nextTask and showTask pose a task, press judges it, and tick
 * moves time on by a second. A wrong press and a timeout both end in AnswerWrong, a complete
 * answer in AnswerRight; either one sets a pause and steps to the next slot. Once the pause has
 * run down, tick asks the caller to pose that slot's task. m_prodleva ties the parts together:
 * presses count only while it is -1, and tick uses it to choose between pause and clock.
 */
#include "drill/drill.h"

#include "drill/answerkey.h"
#include "drill/generator.h"

#include <algorithm>

namespace sluchovka {

void Drill::start(RandomSource &random)
{
    m_ukoly = m_ukoly.nextSet();
    m_aktualni = 1;
    m_right = 0;
    m_wrong = 0;
    m_running = true;
    m_held = false;
    m_verdictGiven = false;
    m_prodleva = -1;
    m_zbyvaCasu = -1;
    startClock();
    random.reseedFromClock();
}

void Drill::startClock()
{
    m_sekundy = 0;
    m_clockRunning = true;
}

NextStep Drill::nextTask(const RangeChoice &range, RandomSource &random)
{
    // Must precede the range check: the slot after the last one fails slotInRange too, and would
    // give Nothing instead of ending the set.
    if (m_aktualni > kSetSize)
        return NextStep::EndSet;
    if (!slotInRange())
        return NextStep::Nothing;
    m_prodleva = -1;
    m_verdictGiven = false;
    if (m_ukoly(m_aktualni).Stav == Volny) {
        const Ukol *previous = m_aktualni > 1 ? &m_ukoly(m_aktualni - 1) : nullptr;
        const Ukol *next = nullptr;
        if (m_aktualni < kSetSize && m_ukoly(m_aktualni + 1).Stav != Volny)
            next = &m_ukoly(m_aktualni + 1);
        GenerateTask(m_ukoly(m_aktualni), range, random, previous, next);
    }
    return NextStep::ShowTask;
}

bool Drill::showTask(std::optional<int> answerSeconds)
{
    const Ukol *task = currentTask();
    if (!task || !task->Nota1 || !task->Nota2)
        return false;
    const AnswerKey key = answerKey(*task->Nota1, *task->Nota2);
    // Generated tasks always span 0..9 steps; anything wider has no button to name it.
    if (!hasAnswerButtons(key))
        return false;
    m_reseni.Interval = key.Interval;
    m_reseni.Velikost = key.Velikost;
    m_reseni.Splneno = 0;
    m_reseni.Popis = fullIntervalName(key);
    m_answered = {};
    // Without seconds the countdown keeps its value, which is -1 after a verdict, so no limit
    // runs.
    if (answerSeconds)
        m_zbyvaCasu = *answerSeconds;
    return true;
}

void Drill::endSet()
{
    m_prodleva = -1;
    m_zbyvaCasu = -1;
    stopClock();
    // Slot 0 fails slotInRange, so late presses are dropped. The tasks themselves stay, for the
    // next start to build on.
    m_aktualni = 0;
    m_running = false;
    m_held = false;
    m_verdictGiven = false;
}

PressResult Drill::press(AnswerGroup group, int index, const RangeChoice &range, bool recognise)
{
    if (!waitingForAnswer() || index < 0 || index >= groupSize(group) || groupAnswered(group))
        return {};
    // Marked before judging, so a group of the other mode is used up as well, but without a
    // verdict.
    m_answered[static_cast<std::size_t>(group)] = true;
    if (recogniseGroup(group) != recognise)
        return {true, Verdict::None};
    if (!CheckAnswer(group, index, range)) {
        AnswerWrong();
        return {true, Verdict::Wrong};
    }
    if (m_reseni.Splneno == 2) {
        AnswerRight();
        return {true, Verdict::Right};
    }
    return {true, Verdict::None};
}

bool Drill::CheckAnswer(AnswerGroup group, int index, const RangeChoice &range)
{
    const Ukol &task = m_ukoly(m_aktualni);
    bool right = false;
    int points = 1;
    switch (group) {
    case AnswerGroup::Interval:
        right = index == m_reseni.Interval;
        // Without the quality asked, the interval's number is the whole answer.
        points = range.namesOnly ? 2 : 1;
        break;
    case AnswerGroup::Quality:
        right = index == m_reseni.Velikost;
        break;
    case AnswerGroup::Letter:
        right = task.Nota2 && index + 1 == task.Nota2->Nazev();
        // Likewise the letter, without accidentals.
        points = range.noAccidentals ? 2 : 1;
        break;
    case AnswerGroup::Accidental:
        // Buttons 0..4 stand for Posuvka -2..2, so a sharp (1) is button 3.
        right = task.Nota2 && index == task.Nota2->Posuvka() + 2;
        break;
    }
    if (right)
        m_reseni.Splneno = static_cast<std::int16_t>(m_reseni.Splneno + points);
    return right;
}

void Drill::closeAnswering()
{
    m_zbyvaCasu = -1;
    m_answered.fill(true);
    m_verdictGiven = true;
}

void Drill::AnswerRight()
{
    if (!slotInRange())
        return;
    closeAnswering();
    m_ukoly(m_aktualni).Stav = Spravne;
    ++m_right;
    m_prodleva = m_prodlevaSpravne;
    ++m_aktualni;
}

void Drill::AnswerWrong()
{
    if (!slotInRange())
        return;
    closeAnswering();
    m_ukoly(m_aktualni).Stav = Chybne;
    ++m_wrong;
    // Needs the missed slot's number, so it runs before the step to the next slot.
    m_ukoly.scheduleRepeats(m_aktualni);
    m_prodleva = m_prodlevaChybne;
    ++m_aktualni;
}

Tick Drill::tick()
{
    Tick t;
    // A tick already queued when the set ended must not start another task.
    if (!m_clockRunning)
        return t;
    // A pause of 2 takes two ticks to reach 0 and a third to ask for the next task; the clock
    // stands still meanwhile.
    if (m_prodleva > 0) {
        --m_prodleva;
    } else if (m_prodleva == 0) {
        t.showNextTask = true;
        return t;
    } else if (m_prodleva == -2) {
        return t;
    } else {
        ++m_sekundy;
        t.clockAdvanced = true;
    }

    // The bar fills from the bottom up, one band a second; the last second fills all of it.
    const int n = m_zbyvaCasu;
    // With 5 seconds and a step of 21 rows, the ticks fill 84..105, 63..84, 42..63 and 21..42,
    // then the whole bar as time runs out.
    if (n > 1) {
        m_zbyvaCasu = n - 1;
        t.bar = BarFill{m_krokCasu * (n - 1), m_krokCasu * n, false};
    } else if (n == 1) {
        t.bar = BarFill{0, 0, true};
        if (slotInRange()) {
            AnswerWrong();
            t.timedOut = true;
        }
    }
    return t;
}

void Drill::prepareTask(int n, const Ukol &task)
{
    // A task put in as Volny is still generated anew by nextTask.
    if (m_ukoly.full() && n >= 1 && n <= kSetSize)
        m_ukoly(n) = task;
}

void Drill::hold()
{
    m_held = true;
    m_prodleva = -2;
}

void Drill::setPauses(int afterRight, int afterWrong)
{
    m_prodlevaSpravne = afterRight;
    m_prodlevaChybne = afterWrong;
}

void Drill::setTimeLimit(std::optional<int> seconds, int barHeight)
{
    // The added 1 makes up for the division's lost remainder: 100 rows over 5 seconds give steps
    // of 21.
    m_limit = seconds;
    // A confirmed limit is at least 1; guard the division all the same.
    if (seconds)
        m_krokCasu = barHeight / std::max(1, *seconds) + 1;
    // Drops a countdown under way; the next one starts when showTask is given seconds.
    m_zbyvaCasu = -1;
}

} // namespace sluchovka
