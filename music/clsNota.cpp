#include "music/clsNota.h"

#include "music/fault.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace sluchovka {

namespace {
constexpr std::array<int, 4> kClefOffsets{19, 13, 7, 11};
// Indexed by Nazev 0..7; index 0 is a note without a letter.
constexpr std::array<int, 8> kMidiBase{0, 36, 38, 40, 41, 43, 45, 47};
constexpr std::array<int, 8> kFifthsBase{0, 0, 2, 4, -1, 1, 3, 5};
} // namespace

int clefOffset(std::int32_t Key)
{
    return Key >= 0 && Key < 4 ? kClefOffsets[static_cast<std::size_t>(Key)] : -1;
}

void clsNota::setNazev(std::int32_t vNewValue)
{
    // Letters only ever come from AbsVyska, which always yields 1..7; anything else is a bug that
    // must not go on to draw or judge a wrong note.
    if (vNewValue < 1 || vNewValue > 7) {
        std::fprintf(stderr, "clsNota: letter %d outside 1..7\n", static_cast<int>(vNewValue));
        std::abort();
    }
    m_nazev = vNewValue;
}

std::int16_t clsNota::AbsVyska() const
{
    if (m_nazev == 0) {
        reportFault(QStringLiteral("Nebyl určen název noty."));
        return -1;
    }
    return static_cast<std::int16_t>(m_nazev + 7 * m_oktava + 14);
}

void clsNota::setAbsVyska(std::int16_t vNewValue)
{
    // Floor division keeps the letter and octave consistent for negative heights too, which the
    // program itself never writes.
    int v = vNewValue;
    int rest = ((v % 7) + 7) % 7;
    int nazev = rest == 0 ? 7 : rest;
    setNazev(nazev);
    m_oktava = static_cast<std::int16_t>((v - nazev - 14) / 7);
}

std::int16_t clsNota::VyskaVKlici(std::int32_t Key) const
{
    int offset = clefOffset(Key);
    if (offset < 0)
        return 0;
    return static_cast<std::int16_t>(AbsVyska() - offset);
}

void clsNota::setVyskaVKlici(std::int32_t Key, std::int16_t vNewValue)
{
    int offset = clefOffset(Key);
    if (offset < 0)
        return;
    setAbsVyska(static_cast<std::int16_t>(vNewValue + offset));
}

void clsNota::Clear()
{
    m_nazev = 0;
    m_oktava = 0;
    m_posuvka = 0;
}

std::uint8_t clsNota::MidiTon() const
{
    int base = m_nazev >= 0 && m_nazev <= 7 ? kMidiBase[static_cast<std::size_t>(m_nazev)] : 0;
    // The computation is specified in 16 bits; an overflow there counts as out of range.
    long t = static_cast<long>(base) + 12L * m_oktava + m_posuvka;
    if (t < INT16_MIN || t > INT16_MAX || t < 0 || t > 127)
        return 0;
    return static_cast<std::uint8_t>(t);
}

std::int16_t FifthsIndex(std::int32_t Nazev, std::int16_t Posuvka)
{
    int base = Nazev >= 1 && Nazev <= 7 ? kFifthsBase[static_cast<std::size_t>(Nazev)] : 0;
    return static_cast<std::int16_t>(base + 7 * Posuvka);
}

} // namespace sluchovka
