/*
 * Runs a practice set as a state machine without any widget: it hands out tasks, judges presses,
 * counts seconds and keeps what the window should show. After start, the caller goes through
 * nextTask and showTask for each task; a press or a tick then leads to AnswerRight or AnswerWrong,
 * which set a pause and move m_aktualni on, and tick counts that pause down until it asks for the
 * next task. m_aktualni and m_prodleva together decide whether an answer is taken, so they have to
 * change in step.
 */
#include "drill/drill.h"

#include "drill/answerkey.h"
#include "drill/generator.h"

#include <algorithm>

namespace sluchovka {

namespace {

// Two notes that draw and sound nothing: the staff between sets shows its clef alone.
StaffShown emptyStaff(int drawing, int clef)
{
    StaffShown staff;
    staff.drawing = drawing;
    staff.clef = static_cast<std::int16_t>(clef);
    for (clsNota *n : {&staff.first, &staff.second}) {
        n->setHide(true);
        n->setSilent(true);
    }
    return staff;
}

} // namespace

void Drill::setMethod(const MethodChoice &method, int barHeight)
{
    m_method = method;
    // A confirmed limit is at least 1; guard the division all the same. The bands then overfill
    // the bar, so that the last second fills it whole.
    if (method.timeLimit)
        m_krokCasu = barHeight / std::max(1, method.limitSeconds) + 1;
    // Drops a countdown in progress; the new limit takes effect with the next showTask.
    m_zbyvaCasu = -1;
    m_barFilledFrom.reset();
    m_prompt = {};
}

void Drill::setRange(const RangeChoice &range)
{
    m_range = range;
    drawEmptyStaff();
}

std::optional<int> Drill::timeLimit() const
{
    return m_method.timeLimit ? std::optional<int>(m_method.limitSeconds) : std::nullopt;
}

bool Drill::frameShown(AnswerGroup group) const
{
    switch (group) {
    case AnswerGroup::Interval: return m_method.recognise;
    case AnswerGroup::Quality: return m_method.recognise && !m_range.namesOnly;
    case AnswerGroup::Letter: return !m_method.recognise;
    case AnswerGroup::Accidental: return !m_method.recognise && !m_range.noAccidentals;
    }
    return false;
}

DrillScreen Drill::screen() const
{
    DrillScreen s;
    s.rightCount = m_right;
    s.wrongCount = m_wrong;
    s.clock = m_sekundy;
    s.taskNumber = m_taskNumber;
    s.verdict = m_verdictText;
    for (AnswerGroup g : kAnswerGroups)
        s.framesShown[groupIndex(g)] = frameShown(g);
    s.running = m_running;
    s.canHold = canHold();
    s.held = m_held;
    s.timeBarShown = m_method.timeLimit;
    s.barFilledFrom = m_barFilledFrom;
    s.promptShown = !m_method.recognise;
    s.prompt = m_prompt;
    s.groups = m_groups;
    s.staff = m_staff;
    return s;
}

void Drill::start(RandomSource &random)
{
    m_ukoly = m_ukoly.nextSet();
    m_aktualni = 1;
    m_right = 0;
    m_wrong = 0;
    m_running = true;
    m_held = false;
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

NextStep Drill::nextTask(RandomSource &random)
{
    if (m_aktualni > kSetSize)
        return NextStep::EndSet;
    if (!slotInRange())
        return NextStep::Nothing;
    // The window is reset for the task.
    m_barFilledFrom.reset();
    m_prodleva = -1;
    m_verdictText.clear();
    m_staff.printed.clear();
    m_staff.highlighted = false;
    m_taskNumber = m_aktualni;
    // No slot counts as shown until showTask succeeds, so shownTask gives null in between.
    m_shownSlot = 0;
    // Repeats and carried-over tasks are not Volny and are shown as they stand. A fresh task gets
    // its neighbours to compare with; the following slot counts only when already prepared, since
    // a free one has its task still to come.
    if (m_ukoly(m_aktualni).Stav == Volny) {
        const Ukol *previous = m_aktualni > 1 ? &m_ukoly(m_aktualni - 1) : nullptr;
        const Ukol *next = nullptr;
        if (m_aktualni < kSetSize && m_ukoly(m_aktualni + 1).Stav != Volny)
            next = &m_ukoly(m_aktualni + 1);
        // Stav stays Volny until the verdict, so calling nextTask again before that would generate
        // a different task for the same slot.
        GenerateTask(m_ukoly(m_aktualni), m_range, random, previous, next);
    }
    return NextStep::ShowTask;
}

bool Drill::showTask()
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
    m_shownSlot = m_aktualni;

    // Recognise mode shows and sounds both notes; construct mode hides the second, which sounds
    // all the same, and asks for it by the prompt.
    m_staff.drawing += 1;
    m_staff.clef = static_cast<std::int16_t>(task->Klic);
    // These are copies, so hiding the second note below leaves the task's own note object alone,
    // which its repeats share.
    m_staff.first = *task->Nota1;
    m_staff.second = *task->Nota2;
    m_staff.first.setHide(false);
    m_staff.first.setSilent(false);
    m_staff.second.setHide(!m_method.recognise);
    m_staff.second.setSilent(false);
    if (!m_method.recognise) {
        const ConstructPrompt shown = constructPrompt(*task->Nota1, *task->Nota2, key, m_method.abbreviated);
        m_prompt.text = shown.text;
        m_prompt.arrow = shown.arrow;
        m_prompt.descending = shown.descending;
        // Read in full words whatever the style shows.
        m_prompt.spoken = m_method.abbreviated ? constructPrompt(*task->Nota1, *task->Nota2, key, false).text
                                               : shown.text;
    }
    resetAnswerGroups();
    if (m_method.timeLimit)
        m_zbyvaCasu = m_method.limitSeconds;
    return true;
}

// Renews only the current mode's groups; those of the other mode keep their state behind hidden
// frames.
void Drill::resetAnswerGroups()
{
    for (AnswerGroup g : kAnswerGroups)
        if (recogniseGroup(g) == m_method.recognise)
            m_groups[groupIndex(g)] = AnswerGroupShown{};
}

void Drill::drawEmptyStaff()
{
    // The staff is replaced whole, so the drawing number is passed on by hand to keep counting up.
    m_staff = emptyStaff(m_staff.drawing + 1, m_range.firstClef());
}

void Drill::endSet()
{
    stopSet();
    showIdle();
}

void Drill::stopSet()
{
    m_prodleva = -1;
    m_zbyvaCasu = -1;
    stopClock();
    resetAnswerGroups();
    // With the index at 0 slotInRange fails, so later presses are dropped and no time-out is
    // judged. Scores, clock reading, verdict text and staff stay as they are; showIdle clears the
    // last two.
    m_aktualni = 0;
    m_running = false;
    m_held = false;
    m_shownSlot = 0;
}

void Drill::showIdle()
{
    drawEmptyStaff();
    m_barFilledFrom.reset();
    m_verdictText.clear();
    m_prompt = {};
}

bool Drill::pressable(AnswerGroup group, int index) const
{
    const AnswerGroupShown &g = m_groups[groupIndex(group)];
    return m_running && index >= 0 && index < groupSize(group) && g.enabledAt(index) && !g.markedAt(index);
}

PressResult Drill::press(AnswerGroup group, int index)
{
    if (!waitingForAnswer() || !frameShown(group) || !pressable(group, index))
        return {};
    m_groups[groupIndex(group)].marked = index;
    PressResult result{true, Verdict::None, FocusTarget::EndSession};
    // One wrong press decides the task, while right ones decide it only at 2 points. When two
    // groups are asked, the first right press scores 1 and returns Verdict::None, and the second
    // brings the right verdict.
    if (!CheckAnswer(group, index)) {
        AnswerWrong(false);
        result.verdict = Verdict::Wrong;
    } else if (m_reseni.Splneno == 2) {
        AnswerRight();
        result.verdict = Verdict::Right;
    }
    return result;
}

bool Drill::CheckAnswer(AnswerGroup group, int index)
{
    const Ukol &task = m_ukoly(m_aktualni);
    bool right = false;
    int points = 1;
    switch (group) {
    case AnswerGroup::Interval:
        right = index == m_reseni.Interval;
        // Without the quality asked, the interval's number is the whole answer.
        points = m_range.namesOnly ? 2 : 1;
        break;
    case AnswerGroup::Quality:
        right = index == m_reseni.Velikost;
        break;
    case AnswerGroup::Letter:
        // Buttons count from 0 but Nazev from 1. The height is not compared, so the student is not
        // asked for the octave.
        right = task.Nota2 && index + 1 == task.Nota2->Nazev();
        // Likewise the letter, without accidentals.
        points = m_range.noAccidentals ? 2 : 1;
        break;
    case AnswerGroup::Accidental:
        // Accidentals run from -2 to 2, so button 3 stands for +1.
        right = task.Nota2 && index == task.Nota2->Posuvka() + 2;
        break;
    }
    if (right)
        m_reseni.Splneno = static_cast<std::int16_t>(m_reseni.Splneno + points);
    return right;
}

void Drill::closeAnswering()
{
    // Stopping the countdown here keeps the limit from running out on a task that already has its
    // verdict. The marks are left in place; only the groups close.
    m_zbyvaCasu = -1;
    for (AnswerGroup g : kAnswerGroups)
        if (frameShown(g))
            m_groups[groupIndex(g)].open = false;
}

StaffShown Drill::staffAfterVerdict(Verdict verdict) const
{
    // Changes a copy, so drawing ahead leaves m_staff untouched, and the two verdict methods store
    // this same result.
    StaffShown staff = m_staff;
    if (verdict == Verdict::Right)
        staff.highlighted = true;
    staff.printed = m_reseni.Popis;
    // Construct mode shows the second note with the verdict, and sounds neither again.
    if (!m_method.recognise) {
        staff.drawing += 1;
        staff.second.setHide(false);
        staff.first.setSilent(true);
        staff.second.setSilent(true);
    }
    return staff;
}

void Drill::AnswerRight()
{
    if (!slotInRange())
        return;
    closeAnswering();
    m_ukoly(m_aktualni).Stav = Spravne;
    ++m_right;
    m_staff = staffAfterVerdict(Verdict::Right);
    m_prodleva = m_method.pauseAfterRight;
    // Moves on last, because the lines above need the answered slot. The pause just set keeps the
    // new slot from taking presses before it is shown. After the last slot the index passes
    // kSetSize, and nextTask then ends the set.
    ++m_aktualni;
}

void Drill::AnswerWrong(bool timeout)
{
    if (!slotInRange())
        return;
    closeAnswering();
    m_ukoly(m_aktualni).Stav = Chybne;
    ++m_wrong;
    // Must run while m_aktualni still names the missed slot, from which the repeats are scheduled.
    m_ukoly.scheduleRepeats(m_aktualni);
    m_verdictText = wrongVerdictText(timeout);
    m_staff = staffAfterVerdict(Verdict::Wrong);
    m_prodleva = m_method.pauseAfterWrong;
    ++m_aktualni;
}

Tick Drill::tick()
{
    Tick t;
    // A tick already queued when the set ended must not start another task.
    if (!m_clockRunning)
        return t;
    // A pause of 2 takes two ticks to reach 0, and the third asks for the next task. That request
    // comes again with each tick until nextTask puts m_prodleva back to -1. The clock advances
    // only in the last branch, so pauses and holds add no time.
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
    // With a bar of 100 rows and a limit of 5, m_krokCasu is 100 / 5 + 1 = 21. The first tick
    // fills rows 84 to 105, the fourth 21 to 42, and the fifth finds n at 1, fills the whole bar
    // and times out.
    if (n > 1) {
        m_zbyvaCasu = n - 1;
        t.bar = BarFill{m_krokCasu * (n - 1), m_krokCasu * n, false};
        m_barFilledFrom = t.bar->top;
    } else if (n == 1) {
        t.bar = BarFill{0, 0, true};
        m_barFilledFrom = 0;
        if (slotInRange()) {
            AnswerWrong(true);
            t.timedOut = true;
        }
    }
    return t;
}

void Drill::prepareTask(int n, const Ukol &task)
{
    // A slot number outside the set, or a set that is not full, is ignored silently. The task
    // brings its own Stav: one marked Volny would be generated over when its slot comes up.
    if (m_ukoly.full() && n >= 1 && n <= kSetSize)
        m_ukoly(n) = task;
}

void Drill::hold()
{
    m_held = true;
    // goOn clears only m_held, so ticks keep doing nothing until nextTask replaces this value.
    m_prodleva = -2;
}

} // namespace sluchovka
