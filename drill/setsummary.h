#pragma once

#include "music/clsNota.h"

#include <QString>

#include <array>
#include <span>
#include <vector>

namespace sluchovka {

// The words of an interval index (0 "prima" .. 9 "decima") and of a quality index (0 "zmenšená" ..
// 4 "zvětšená"), as the answer buttons name them, in lower case.
QString intervalWord(int index);
QString qualityWord(int index);

// What a screen reader says at a verdict: right or wrong, and after a wrong one the right answer,
// the interval's name printed on the staff and, in construct mode, the note that was expected.
QString verdictAnnouncement(bool right, bool timedOut, const QString &intervalName,
                            const QString &expectedNote);

// What a screen reader says as a task shows, unasked, and again at the replay key: its number, the
// clef and the notes on the staff in the staff's own words, and in construct mode the interval to
// build in full words (`prompt`, empty in recognise mode). A hidden note is not told. Short, so
// that it is heard within a tight answer time: "Příklad 5: houslový klíč; fis jednočárkované,
// a jednočárkované." or "Příklad 6: basový klíč; c malé; čistá kvarta stoupající."
QString taskAnnouncement(int number, std::int32_t clef, const clsNota &first, const clsNota &second,
                         const QString &prompt);

// One task as it was answered in a set.
struct TaskRecord {
    int number = 0; // its slot, 1..100
    int clef = 0;
    clsNota first;
    clsNota second;
    bool recognise = true;
    bool right = false;
    bool timedOut = false;
};

struct Tally {
    int right = 0;
    int wrong = 0;
    bool operator==(const Tally &) const = default;
};

struct MissedTask {
    int number = 0;
    QString task;   // "houslový klíč: C – Es"
    QString answer; // "malá tercie", in construct mode "Es (malá tercie)"
    bool timedOut = false;
};

// The set so far: right and wrong answers per interval, per quality (recognise mode only) and per
// clef, and every missed task with its right answer, in the order answered.
struct SetSummary {
    Tally total;
    std::array<Tally, 10> intervals{};
    std::array<Tally, 5> qualities{};
    std::array<Tally, 4> clefs{};
    bool qualitiesCounted = false; // some task was answered in recognise mode
    std::vector<MissedTask> missed;
};

SetSummary summarizeSet(std::span<const TaskRecord> records);

} // namespace sluchovka
