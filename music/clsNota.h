#pragma once

#include <cstdint>

namespace sluchovka {

// One note: a letter, an octave and an accidental, and two flags that tell the staff view whether
// to draw and whether to sound it. Tasks share notes by reference (std::shared_ptr), so a flag set
// here is seen by every slot that holds the note.
class clsNota {
public:
    // Letters 1..7 are C D E F G A H; 0 means no letter yet.
    std::int32_t Nazev() const { return m_nazev; }
    void setNazev(std::int32_t vNewValue); // a letter outside 1..7 ends the program

    std::int16_t Oktava() const { return m_oktava; }
    void setOktava(std::int16_t vNewValue) { m_oktava = vNewValue; }

    // -2 double flat .. 2 double sharp
    std::int16_t Posuvka() const { return m_posuvka; }
    void setPosuvka(std::int16_t vNewValue) { m_posuvka = vNewValue; }

    // Diatonic step number: one step per letter, accidentals ignored. Reading it without a letter
    // reports "Nebyl určen název noty." and gives -1.
    std::int16_t AbsVyska() const;
    void setAbsVyska(std::int16_t vNewValue);

    // Place on a staff in clef Key (0 treble, 1 alto, 2 bass, 3 tenor); 13 is the top line.
    std::int16_t VyskaVKlici(std::int32_t Key) const;
    void setVyskaVKlici(std::int32_t Key, std::int16_t vNewValue);

    void Clear();

    bool Hide() const { return m_hide; }
    void setHide(bool vNewValue) { m_hide = vNewValue; }

    // MIDI note number; 0 when the note falls outside 0..127.
    std::uint8_t MidiTon() const;

    bool Silent() const { return m_silent; }
    void setSilent(bool vNewValue) { m_silent = vNewValue; }

private:
    std::int32_t m_nazev = 0;
    std::int16_t m_oktava = 0;
    std::int16_t m_posuvka = 0;
    bool m_hide = false;
    bool m_silent = false;
};

// The offset of a clef, or -1 for an index that names no clef.
int clefOffset(std::int32_t Key);

// Place on the line of fifths: F -1, C 0, G 1, D 2, A 3, E 4, H 5, seven places per accidental.
std::int16_t FifthsIndex(std::int32_t Nazev, std::int16_t Posuvka);

} // namespace sluchovka
