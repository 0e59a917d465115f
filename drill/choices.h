#pragma once

#include <array>

namespace sluchovka {

// What the range dialog allows, read from it at the moment of generating or judging.
struct RangeChoice {
    std::array<bool, 10> intervals{};   // chkInterval(0..9)
    std::array<bool, 4> keys{};         // chkKeys(0..3)
    bool ascendingOnly = false;         // optSmer(1)
    bool descendingOnly = false;        // optSmer(2)
    bool majorScaleOnly = false;        // chkOmezeni(0)
    bool noDoubleAccidentals = false;   // chkOmezeni(1)
    bool noAccidentals = false;         // chkOmezeni(2)
    bool namesOnly = false;             // chkOmezeni(3): intervals by name, no quality asked

    // The clef an empty staff shows between sets: the first ticked one, or 4 (none) when no clef
    // is ticked.
    int firstClef() const
    {
        for (int k = 0; k < static_cast<int>(keys.size()); ++k)
            if (keys[static_cast<std::size_t>(k)])
                return k;
        return 4;
    }
};

// How the method dialog says to drill, read from it at the moment of use.
struct MethodChoice {
    bool recognise = true;      // optZpusob(0); construct mode otherwise
    bool timeLimit = false;     // optCas(1)
    int limitSeconds = 5;       // the answer time, box 0
    int pauseAfterRight = 1;    // box 1
    int pauseAfterWrong = 2;    // box 2
    bool sound = false;         // chkZvuk
    bool abbreviated = true;    // optZkratka(1): "v.3" instead of "velká tercie"
};

} // namespace sluchovka
