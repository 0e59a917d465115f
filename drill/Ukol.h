#pragma once

#include "music/clsNota.h"

#include <cstdint>
#include <memory>

namespace sluchovka {

// States of a slot of the task set.
enum StavUkolu : std::int32_t {
    Volny = 0,    // nothing prepared; a new task is generated when the slot comes up
    Opakovat = 1, // a prepared repeat, or a task carried over from the previous set
    Chybne = 2,   // answered wrongly or out of time
    Spravne = 3,  // answered right
    Prenest = 4,  // the last repeat scheduled for its task; carried over if the set is broken off
};

// One slot of the set. Repeats hold the very same note objects as the task they repeat.
struct Ukol {
    std::int32_t Klic = 0;
    std::shared_ptr<clsNota> Nota1;
    std::shared_ptr<clsNota> Nota2;
    std::int32_t Stav = Volny;
};

} // namespace sluchovka
