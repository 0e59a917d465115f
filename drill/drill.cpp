#include "drill/drill.h"

#include "drill/answerkey.h"
#include "drill/generator.h"

#include <algorithm>

namespace sluchovka {

void Drill::start(RandomSource &random)
{
    Ukoly = Ukoly.nextSet();
    Aktualni = 1;
    m_right = 0;
    m_wrong = 0;
    m_running = true;
    m_held = false;
    m_verdictGiven = false;
    Prodleva = -1;
    ZbyvaCasu = -1;
    startClock();
    random.reseedFromClock();
}

void Drill::startClock()
{
    Sekundy = 0;
    m_clockRunning = true;
}

NextStep Drill::nextTask(const RangeChoice &range, RandomSource &random)
{
    if (Aktualni > kSetSize)
        return NextStep::EndSet;
    if (!slotInRange())
        return NextStep::Nothing;
    Prodleva = -1;
    m_verdictGiven = false;
    if (Ukoly(Aktualni).Stav == Volny) {
        const Ukol *previous = Aktualni > 1 ? &Ukoly(Aktualni - 1) : nullptr;
        const Ukol *next = nullptr;
        if (Aktualni < kSetSize && Ukoly(Aktualni + 1).Stav != Volny)
            next = &Ukoly(Aktualni + 1);
        GenerateTask(Ukoly(Aktualni), range, random, previous, next);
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
    if (key.Interval < 0 || key.Interval > 9 || key.Velikost < 0 || key.Velikost > 4)
        return false;
    Reseni.Interval = key.Interval;
    Reseni.Velikost = key.Velikost;
    Reseni.Splneno = 0;
    Reseni.Popis = fullIntervalName(QString::fromUtf8(kQualityCaptions[key.Velikost]),
                                    QString::fromUtf8(kIntervalCaptions[key.Interval]));
    m_answered = {};
    if (answerSeconds)
        ZbyvaCasu = *answerSeconds;
    return true;
}

void Drill::endSet()
{
    Prodleva = -1;
    ZbyvaCasu = -1;
    stopClock();
    Aktualni = 0;
    m_running = false;
    m_held = false;
    m_verdictGiven = false;
}

PressResult Drill::press(AnswerGroup group, int index, const RangeChoice &range, bool recognise)
{
    if (!waitingForAnswer() || index < 0 || index >= groupSize(group) || groupAnswered(group))
        return {};
    m_answered[static_cast<std::size_t>(group)] = true;
    if (recogniseGroup(group) != recognise)
        return {true, Verdict::None};
    if (!CheckAnswer(group, index, range)) {
        AnswerWrong();
        return {true, Verdict::Wrong};
    }
    if (Reseni.Splneno == 2) {
        AnswerRight();
        return {true, Verdict::Right};
    }
    return {true, Verdict::None};
}

bool Drill::CheckAnswer(AnswerGroup group, int index, const RangeChoice &range)
{
    const Ukol &task = Ukoly(Aktualni);
    bool right = false;
    int points = 1;
    switch (group) {
    case AnswerGroup::Interval:
        right = index == Reseni.Interval;
        // Without the quality asked, the interval's number is the whole answer.
        points = range.namesOnly ? 2 : 1;
        break;
    case AnswerGroup::Quality:
        right = index == Reseni.Velikost;
        break;
    case AnswerGroup::Letter:
        right = task.Nota2 && index + 1 == task.Nota2->Nazev();
        // Likewise the letter, without accidentals.
        points = range.noAccidentals ? 2 : 1;
        break;
    case AnswerGroup::Accidental:
        right = task.Nota2 && index == task.Nota2->Posuvka() + 2;
        break;
    }
    if (right)
        Reseni.Splneno = static_cast<std::int16_t>(Reseni.Splneno + points);
    return right;
}

void Drill::closeAnswering()
{
    ZbyvaCasu = -1;
    m_answered.fill(true);
    m_verdictGiven = true;
}

void Drill::AnswerRight()
{
    if (!slotInRange())
        return;
    closeAnswering();
    Ukoly(Aktualni).Stav = Spravne;
    ++m_right;
    Prodleva = ProdlevaSpravne;
    ++Aktualni;
}

void Drill::AnswerWrong()
{
    if (!slotInRange())
        return;
    closeAnswering();
    Ukoly(Aktualni).Stav = Chybne;
    ++m_wrong;
    Ukoly.scheduleRepeats(Aktualni);
    Prodleva = ProdlevaChybne;
    ++Aktualni;
}

Tick Drill::tick()
{
    Tick t;
    // A tick already queued when the set ended must not start another task.
    if (!m_clockRunning)
        return t;
    if (Prodleva > 0) {
        --Prodleva;
    } else if (Prodleva == 0) {
        t.showNextTask = true;
        return t;
    } else if (Prodleva == -2) {
        return t;
    } else {
        ++Sekundy;
        t.clockAdvanced = true;
    }

    // The bar fills from the bottom up, one band a second; the last second fills all of it.
    const int n = ZbyvaCasu;
    if (n > 1) {
        ZbyvaCasu = n - 1;
        t.bar = BarFill{KrokCasu * (n - 1), KrokCasu * n, false};
    } else if (n == 1) {
        t.bar = BarFill{0, 0, true};
        if (slotInRange()) {
            AnswerWrong();
            t.timedOut = true;
        }
    }
    return t;
}

void Drill::hold()
{
    m_held = true;
    Prodleva = -2;
}

void Drill::setPauses(int afterRight, int afterWrong)
{
    ProdlevaSpravne = afterRight;
    ProdlevaChybne = afterWrong;
}

void Drill::setTimeLimit(std::optional<int> seconds, int barHeight)
{
    m_limit = seconds;
    // A confirmed limit is at least 1; guard the division all the same.
    if (seconds)
        KrokCasu = barHeight / std::max(1, *seconds) + 1;
    ZbyvaCasu = -1;
}

} // namespace sluchovka
