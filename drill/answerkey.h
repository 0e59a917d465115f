#pragma once

#include "music/clsNota.h"

#include <QString>

#include <array>
#include <cstdint>

namespace sluchovka {

// The expected answer to a task: interval index 0..9 (prima .. decima) and quality index 0..4
// (zmenšená, malá, čistá, velká, zvětšená), the indices of the answer buttons.
struct AnswerKey {
    std::int16_t Interval;
    std::int16_t Velikost;
};

// The interval is measured upwards from the lower note (from n1 when both stand at one height);
// its quality follows from how far apart the two notes lie on the line of fifths.
AnswerKey answerKey(const clsNota &n1, const clsNota &n2);

// The text without its access-key marks: "Dec&ima" gives "Decima".
QString StripAmpersand(const QString &text);

// "velká tercie", "malá decima": quality and interval caption, without access-key marks, in lower
// case.
QString fullIntervalName(const QString &qualityCaption, const QString &intervalCaption);

// Whether the key names an answer button of each array: an interval of 0..9 steps, a quality
// of 0..4. Nothing wider has a button to name it.
bool hasAnswerButtons(AnswerKey key);

// The key's full name from the buttons' captions, "velká tercie"; the key must have its buttons.
QString fullIntervalName(AnswerKey key);

// The words of a wrong verdict, shown in red above the staff: "Chyba!", or "Časový limit
// vypršel!" when the answer time ran out.
QString wrongVerdictText(bool timedOut);

// "v.3", "zm.5", "č.1", "v.10": the quality's first letter (two for the z- qualities, which would
// otherwise clash), a dot and the interval's number.
QString abbreviatedIntervalLabel(const QString &qualityCaption, int intervalIndex);

// Construct mode's prompt: the interval to build in words ("velká tercie stoupající") or as its
// abbreviation ("v.3") followed by an arrow up or down. A prima has no direction.
struct ConstructPrompt {
    QString text;
    QString arrow;            // only with the abbreviation: "⇧" up, "⇩" down, else empty
    bool descending = false;  // the down arrow sits two pixels lower
};
ConstructPrompt constructPrompt(const clsNota &n1, const clsNota &n2, AnswerKey key, bool abbreviated);

// The set's clock as minutes:seconds, "00:05", "12:34", "99:59", "100:00". Minutes keep at least
// two digits and never wrap, so a long session still reads right.
QString clockText(std::int32_t sekundy);

// Captions of the answer buttons optInterval(0..9) and optVelikost(0..4), UTF-8.
extern const std::array<const char *, 10> kIntervalCaptions;
extern const std::array<const char *, 5> kQualityCaptions;

} // namespace sluchovka
