#include "drill/generator.h"

#include <cstdlib>
#include <memory>

namespace sluchovka {

namespace {

constexpr int kPrima = 0;
constexpr int kOktava = 7;

enum class AccidentalCase { None, ScaleSingle, ScaleDouble, Any };

AccidentalCase accidentalCase(const RangeChoice &range)
{
    if (range.noAccidentals)
        return AccidentalCase::None;
    if (range.majorScaleOnly)
        return range.noDoubleAccidentals ? AccidentalCase::ScaleSingle : AccidentalCase::ScaleDouble;
    return AccidentalCase::Any;
}

// Picks the n-th ticked box, n drawn from 1 to the number of ticked boxes. With nothing ticked the
// draw is still made (it gives 1) and `fallback` is returned.
template <std::size_t N>
int drawTicked(RandomSource &rnd, const std::array<bool, N> &ticked, int fallback)
{
    int count = 0;
    for (bool t : ticked)
        count += t ? 1 : 0;
    const int n = drawFrom1To(rnd, count);
    int seen = 0;
    for (std::size_t index = 0; index < N; ++index) {
        if (ticked[index] && ++seen == n)
            return static_cast<int>(index);
    }
    return fallback;
}

std::int16_t drawAccidental(RandomSource &rnd, int span)
{
    // span 3 gives -1..1, span 5 gives -2..2
    return static_cast<std::int16_t>(drawFrom1To(rnd, span) - (span + 1) / 2);
}

void placeSecond(clsNota &n1, clsNota &n2, int interval, bool ascending)
{
    n2.setAbsVyska(static_cast<std::int16_t>(n1.AbsVyska() + (ascending ? interval : -interval)));
}

// Chooses the second note's accidental so that the interval is one found in a major scale: the
// second note is moved by at most a semitone from the first note's accidental, towards the side s
// asks for. The thresholds keep it within the allowed accidentals.
// Returns true when the attempt is accepted without comparing it with its neighbours.
bool scaleAccidentals(clsNota &n1, clsNota &n2, int interval, bool ascending, bool singleOnly,
                      RandomSource &rnd)
{
    const std::int16_t p = drawAccidental(rnd, singleOnly ? 3 : 5);
    n1.setPosuvka(p);
    placeSecond(n1, n2, interval, ascending);
    const int f1 = FifthsIndex(n1.Nazev(), p);
    const int f2 = FifthsIndex(n2.Nazev(), p);
    int s = drawFrom1To(rnd, 4);

    if (interval == kPrima || interval == kOktava) {
        n2.setPosuvka(p);
        return true;
    }

    if (s == 3)
        s = 1;
    else if (s == 4)
        s = 2;
    const int upper = singleOnly ? 5 : 12;
    const int lower = singleOnly ? -1 : -8;
    if (f2 > upper)
        s = 2;
    else if (f2 < lower)
        s = 1;

    if (s == 1)
        n2.setPosuvka(static_cast<std::int16_t>(f1 > f2 ? p + 1 : p));
    else
        n2.setPosuvka(static_cast<std::int16_t>(f1 < f2 ? p - 1 : p));
    return false;
}

// Free accidentals, then pulled together until the interval is at most singly augmented or
// diminished: each step moves one note by a semitone, which moves the distance on the line of
// fifths by 7.
void anyAccidentals(clsNota &n1, clsNota &n2, int interval, bool ascending, RandomSource &rnd)
{
    n1.setPosuvka(drawAccidental(rnd, 5));
    placeSecond(n1, n2, interval, ascending);
    n2.setPosuvka(drawAccidental(rnd, 5));
    const int m = drawFrom1To(rnd, 2);

    for (;;) {
        const int e1 = FifthsIndex(n1.Nazev(), n1.Posuvka());
        const int e2 = FifthsIndex(n2.Nazev(), n2.Posuvka());
        if (std::abs(e1 - e2) <= 12)
            break;
        if (m == 1) {
            clsNota &lower = e1 < e2 ? n1 : n2;
            lower.setPosuvka(static_cast<std::int16_t>(lower.Posuvka() + 1));
        } else {
            clsNota &higher = e1 > e2 ? n1 : n2;
            higher.setPosuvka(static_cast<std::int16_t>(higher.Posuvka() - 1));
        }
    }
}

// One attempt; returns true when it needs no comparison with the neighbouring slots.
bool attempt(Ukol &slot, const RangeChoice &range, RandomSource &rnd)
{
    const int interval = drawTicked(rnd, range.intervals, 1);
    bool ascending = true;
    if (interval != kPrima) {
        if (range.ascendingOnly)
            ascending = true;
        else if (range.descendingOnly)
            ascending = false;
        else
            ascending = drawFrom1To(rnd, 2) == 1;
    }
    const int key = drawTicked(rnd, range.keys, 1);

    const int h = drawFrom1To(rnd, 21 - interval);
    slot.Klic = key;
    slot.Nota1 = std::make_shared<clsNota>();
    slot.Nota2 = std::make_shared<clsNota>();
    clsNota &n1 = *slot.Nota1;
    clsNota &n2 = *slot.Nota2;
    n1.setVyskaVKlici(key, static_cast<std::int16_t>(ascending ? h - 1 : h - 1 + interval));

    switch (accidentalCase(range)) {
    case AccidentalCase::None:
        placeSecond(n1, n2, interval, ascending);
        return false;
    case AccidentalCase::ScaleSingle:
        return scaleAccidentals(n1, n2, interval, ascending, true, rnd);
    case AccidentalCase::ScaleDouble:
        return scaleAccidentals(n1, n2, interval, ascending, false, rnd);
    case AccidentalCase::Any:
        anyAccidentals(n1, n2, interval, ascending, rnd);
        return false;
    }
    return false;
}

} // namespace

bool SameTask(const Ukol &a, const Ukol &b)
{
    if (!a.Nota1 || !a.Nota2 || !b.Nota1 || !b.Nota2)
        return false;
    return a.Klic == b.Klic && a.Nota1->Posuvka() == b.Nota1->Posuvka()
        && a.Nota2->Posuvka() == b.Nota2->Posuvka() && a.Nota1->AbsVyska() == b.Nota1->AbsVyska()
        && a.Nota2->AbsVyska() == b.Nota2->AbsVyska();
}

void GenerateTask(Ukol &slot, const RangeChoice &range, RandomSource &rnd, const Ukol *previous,
                  const Ukol *next)
{
    // Every interval leaves at least 12 heights and at most two tasks are excluded, so this ends
    // after a few attempts.
    for (;;) {
        if (attempt(slot, range, rnd))
            return;
        const bool likePrevious = previous && SameTask(slot, *previous);
        const bool likeNext = next && next->Stav != Volny && SameTask(slot, *next);
        if (!likePrevious && !likeNext)
            return;
    }
}

} // namespace sluchovka
