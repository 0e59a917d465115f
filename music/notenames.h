#pragma once

#include "music/clsNota.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace sluchovka {

// A note's name as a Czech musician says it: the letter with its accidental ("cis", "es", "b" for
// H flat, "heses"), then its octave ("malé", "jednočárkované", "kontra"). From the great octave
// down the letter is a capital, as it is written ("B velké", "Fis kontra"). Empty for a note
// without a letter.
QString czechNoteName(const clsNota &nota);

// The letter and accidental alone, lower case: "c", "cis", "ces", "cisis", "ceses", "b", "asas".
// Empty outside letters 1..7 and accidentals -2..2.
QString czechToneName(std::int32_t Nazev, std::int16_t Posuvka);

// The letter and accidental as a text writes a tone alone, capitalised: "C", "Fis", "Es", "B",
// "Asas". Empty where czechToneName is.
QString czechToneTitle(std::int32_t Nazev, std::int16_t Posuvka);

// The octave's name for Oktava (0 is the small octave, 1 the one-line octave): "subkontra",
// "kontra", "velké", "malé", "jednočárkované" .. "pětičárkované"; empty outside them.
QString czechOctaveName(std::int16_t Oktava);

// "houslový klíč", "altový klíč", "basový klíč", "tenorový klíč"; empty for an index that names
// no clef.
QString czechClefName(std::int32_t Key);

// A staff as a screen reader tells it: clef Key, the two notes (hidden and null ones are not
// told) and the texts that go with them, in that order, the empty ones left out:
// "houslový klíč; fis jednočárkované, a jednočárkované; velká tercie".
QString spokenStaff(std::int16_t Key, const clsNota *Nota1, const clsNota *Nota2, const std::vector<QString> &texts);

} // namespace sluchovka
