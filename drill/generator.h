#pragma once

#include "drill/Ukol.h"
#include "drill/choices.h"
#include "drill/random.h"

namespace sluchovka {

// True when the two slots pose the same task: clef, the accidentals of both notes and the heights
// of both notes agree (compared in that order). A slot without notes poses no task and matches
// nothing.
bool SameTask(const Ukol &a, const Ukol &b);

// Fills `slot` with a new random task within `range`: its clef and two new notes (Hide and Silent
// false). `previous` is the slot before (nullptr for the first slot); `next` the slot after, when
// it holds a prepared task, else nullptr. A draw repeating either of them is thrown away and made
// afresh, except a prima or oktáva while only major-scale intervals are asked. `slot.Stav` is left
// as it is.
void GenerateTask(Ukol &slot, const RangeChoice &range, RandomSource &rnd, const Ukol *previous,
                  const Ukol *next);

} // namespace sluchovka
