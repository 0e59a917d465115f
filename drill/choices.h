#pragma once

#include <array>

namespace sluchovka {

// What the range dialog allows: its last confirmed choice, handed to the window when the dialog
// closes and read by the generator and the judging from there.
struct RangeChoice {
    std::array<bool, 10> intervals{};   // chkInterval(0..9)
    std::array<bool, 4> keys{};         // chkKeys(0..3)
    bool ascendingOnly = false;         // optSmer(1)
    bool descendingOnly = false;        // optSmer(2)
    bool majorScaleOnly = false;        // chkOmezeni(0)
    bool noDoubleAccidentals = false;   // chkOmezeni(1)
    bool noAccidentals = false;         // chkOmezeni(2)
    bool namesOnly = false;             // chkOmezeni(3): intervals by name, no quality asked

    // What every run starts with: seconds to octaves, the treble clef, intervals of the major
    // scale without double accidentals, both directions.
    static RangeChoice initial()
    {
        RangeChoice c;
        for (int i = 1; i <= 7; ++i)
            c.intervals[static_cast<std::size_t>(i)] = true;
        c.keys[0] = true;
        c.majorScaleOnly = true;
        c.noDoubleAccidentals = true;
        return c;
    }

    // The direction as the dialog's option index: 0 both, 1 ascending only, 2 descending only.
    int direction() const { return ascendingOnly ? 1 : descendingOnly ? 2 : 0; }

    // The clef an empty staff shows between sets: the first ticked one, or 4 (none) when no clef
    // is ticked.
    int firstClef() const
    {
        for (int k = 0; k < static_cast<int>(keys.size()); ++k)
            if (keys[static_cast<std::size_t>(k)])
                return k;
        return 4;
    }

    bool operator==(const RangeChoice &) const = default;
};

// How the method dialog says to drill: its last confirmed choice, kept by the window. The
// defaults are what every run starts with.
struct MethodChoice {
    bool recognise = true;      // optZpusob(0); construct mode otherwise
    bool timeLimit = false;     // optCas(1)
    int limitSeconds = 5;       // the answer time, box 0
    int pauseAfterRight = 1;    // box 1
    int pauseAfterWrong = 2;    // box 2
    bool sound = false;         // chkZvuk
    bool abbreviated = true;    // optZkratka(1): "v.3" instead of "velká tercie"

    bool operator==(const MethodChoice &) const = default;
};

} // namespace sluchovka
