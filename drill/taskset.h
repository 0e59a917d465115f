#pragma once

#include "drill/Ukol.h"

#include <vector>

namespace sluchovka {

// Tasks in one set.
inline constexpr int kSetSize = 100;

// The set of slots, numbered 1 to kSetSize as the drill counts them; or empty when no set is kept.
class TaskSet {
public:
    bool empty() const { return m_slots.empty(); }
    int size() const { return static_cast<int>(m_slots.size()); }
    bool full() const { return size() == kSetSize; }
    void clear() { m_slots.clear(); }
    // kSetSize free slots without notes.
    void makeNew() { m_slots.assign(kSetSize, Ukol{}); }
    Ukol &operator()(int n) { return m_slots.at(static_cast<std::size_t>(n - 1)); }
    const Ukol &operator()(int n) const { return m_slots.at(static_cast<std::size_t>(n - 1)); }

    // A new set for the next Start. From a kept full set, the last scheduled repeat of every missed
    // task moves into the even slots 2, 4, 6... in order, as a prepared repeat; past the last
    // slot the places wrap to slot 1 (only reachable with more than half the set carried).
    // Anything else gives a set of free slots.
    TaskSet nextSet() const;

    // After a wrong verdict on slot `missed`: the task comes back 2, 5, 9 and 17 slots later, as
    // far as the set reaches; the last of those returns is marked to be carried over.
    void scheduleRepeats(int missed);

private:
    std::vector<Ukol> m_slots;
};

} // namespace sluchovka
