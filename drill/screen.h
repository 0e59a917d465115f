#pragma once

#include "music/clsNota.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace sluchovka {

// The four groups of answer buttons: optInterval, optVelikost, optTon, optPosuvka.
enum class AnswerGroup { Interval, Quality, Letter, Accidental };
inline constexpr std::array<AnswerGroup, 4> kAnswerGroups{AnswerGroup::Interval, AnswerGroup::Quality,
                                                          AnswerGroup::Letter, AnswerGroup::Accidental};
inline constexpr std::array<int, 4> kAnswerGroupSizes{10, 5, 7, 5};
constexpr int groupSize(AnswerGroup g) { return kAnswerGroupSizes[static_cast<std::size_t>(g)]; }
constexpr std::size_t groupIndex(AnswerGroup g) { return static_cast<std::size_t>(g); }
// Recognise mode answers with the interval and its quality, construct mode with a letter and its
// accidental.
constexpr bool recogniseGroup(AnswerGroup g) { return g == AnswerGroup::Interval || g == AnswerGroup::Quality; }

// One array of answer buttons as shown: the button pressed for the task (marked), or none, and
// whether the array still takes a press. A pressed array keeps only its marked button on; a
// verdict turns every shown array off, the marked button keeping its look.
struct AnswerGroupShown {
    int marked = -1;
    bool open = true;
    bool markedAt(int i) const { return marked == i; }
    bool enabledAt(int i) const { return open && (marked < 0 || marked == i); }
    bool operator==(const AnswerGroupShown &) const = default;
};

// The staff as shown: the clef and copies of the two notes with their Hide (not drawn) and Silent
// (not sounded) as this drawing has them, never the task's own notes, which its repeats share.
// Every drawing is numbered: a new number is drawn and handed to the sound again even when it
// shows the same notes as the one before (a prima may come twice in a row).
struct StaffShown {
    int drawing = 0; // 0: nothing drawn yet
    std::int16_t clef = 4;
    clsNota first;
    clsNota second;
    bool highlighted = false; // yellow after a right verdict
    QString printed;          // the interval's name, printed after the verdict
};

// Construct mode's prompt: the interval to build as shown, and in full words for a screen reader.
struct PromptShown {
    QString text;
    QString arrow;
    bool descending = false; // the down arrow sits two pixels lower
    QString spoken;
    bool operator==(const PromptShown &) const = default;
};

// Everything the main window shows of the drill, at one moment.
struct DrillScreen {
    int rightCount = 0;       // lblRightCount
    int wrongCount = 0;       // lblFalseCount
    std::int32_t clock = 0;   // lblCasCount, in seconds (clockText() writes them)
    int taskNumber = 0;       // lblCisUkolu: the last task shown, kept after its set
    QString verdict;          // lblHodnoceni after a wrong verdict; empty: the label is hidden
    // Which frames are shown: fraIntervaly, fraVelikost, fraNoty, fraPosuvky.
    std::array<bool, 4> framesShown{};
    bool running = false;     // the frames and "Ukončit sadu" on; Start and both dialogs off
    bool canHold = false;     // cmdZastav on
    bool held = false;        // its caption "Pokračovat" instead of "Pozastavit"
    bool timeBarShown = false;
    std::optional<int> barFilledFrom; // the time bar filled from this row of its inside down
    bool promptShown = false; // lblZadani, in construct mode
    PromptShown prompt;
    std::array<AnswerGroupShown, 4> groups{};
    StaffShown staff;
};

} // namespace sluchovka
