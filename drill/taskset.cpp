/*
 * Carries missed tasks forward, within a set and into the next one. A slot's Stav links the two
 * steps: scheduling marks the final return Prenest, and building the next set collects exactly
 * those slots.
 */
#include "drill/taskset.h"

#include <array>

namespace sluchovka {

TaskSet TaskSet::nextSet() const
{
    TaskSet fresh;
    fresh.makeNew();
    if (!full())
        return fresh;
    int position = 0;
    for (int old = 1; old <= kSetSize; ++old) {
        const Ukol &slot = (*this)(old);
        if (slot.Stav != Prenest)
            continue;
        position += 2;
        if (position > kSetSize)
            position = 1;
        fresh(position) = slot;
        fresh(position).Stav = Opakovat;
    }
    return fresh;
}

void TaskSet::scheduleRepeats(int missed)
{
    static constexpr std::array<int, 4> kOffsets{2, 5, 9, 17};
    if (!full() || missed < 1 || missed > kSetSize - kOffsets.front())
        return;
    const Ukol &task = (*this)(missed);
    for (std::size_t k = 0; k < kOffsets.size(); ++k) {
        Ukol &target = (*this)(missed + kOffsets[k]);
        target.Klic = task.Klic;
        target.Nota1 = task.Nota1;
        target.Nota2 = task.Nota2;
        // The final return is the last offset that still fits: missing slot 90 fills 92, 95 and
        // 99, and 99 is carried because 107 exceeds 100.
        const bool last = k + 1 == kOffsets.size() || missed + kOffsets[k + 1] > kSetSize;
        target.Stav = last ? Prenest : Opakovat;
        if (last)
            break;
    }
}

} // namespace sluchovka
