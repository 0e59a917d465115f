#include "music/notenames.h"

#include <QStringList>

#include <array>

namespace sluchovka {

namespace {

// Rows by letter (C D E F G A H), columns by accidental from the double flat up. E and A take
// the short flats (es, as), and H flat is b.
const std::array<std::array<const char *, 5>, 7> kTones{{
    {"ceses", "ces", "c", "cis", "cisis"},
    {"deses", "des", "d", "dis", "disis"},
    {"eses", "es", "e", "eis", "eisis"},
    {"feses", "fes", "f", "fis", "fisis"},
    {"geses", "ges", "g", "gis", "gisis"},
    {"asas", "as", "a", "ais", "aisis"},
    {"heses", "b", "h", "his", "hisis"},
}};

// From the subcontra octave (Oktava -3) up: the one-line octave (Oktava 1) starts at the C on the
// alto clef's middle line, as the staff writes it.
const std::array<const char *, 9> kOctaves{
    "subkontra", "kontra", "velké", "malé", "jednočárkované", "dvoučárkované",
    "tříčárkované", "čtyřčárkované", "pětičárkované",
};
constexpr int kLowestOctave = -3;
constexpr int kSmallOctave = 0;

} // namespace

QString czechToneName(std::int32_t Nazev, std::int16_t Posuvka)
{
    if (Nazev < 1 || Nazev > 7 || Posuvka < -2 || Posuvka > 2)
        return {};
    return QString::fromUtf8(kTones[static_cast<std::size_t>(Nazev - 1)][static_cast<std::size_t>(Posuvka + 2)]);
}

QString czechToneTitle(std::int32_t Nazev, std::int16_t Posuvka)
{
    QString tone = czechToneName(Nazev, Posuvka);
    if (!tone.isEmpty())
        tone[0] = tone[0].toUpper();
    return tone;
}

QString czechOctaveName(std::int16_t Oktava)
{
    const int index = Oktava - kLowestOctave;
    if (index < 0 || index >= static_cast<int>(kOctaves.size()))
        return {};
    return QString::fromUtf8(kOctaves[static_cast<std::size_t>(index)]);
}

QString czechNoteName(const clsNota &nota)
{
    const QString tone = nota.Oktava() < kSmallOctave ? czechToneTitle(nota.Nazev(), nota.Posuvka())
                                                      : czechToneName(nota.Nazev(), nota.Posuvka());
    if (tone.isEmpty())
        return {};
    const QString octave = czechOctaveName(nota.Oktava());
    return octave.isEmpty() ? tone : tone + QLatin1Char(' ') + octave;
}

QString czechClefName(std::int32_t Key)
{
    static const std::array<const char *, 4> clefs{"houslový klíč", "altový klíč", "basový klíč", "tenorový klíč"};
    if (Key < 0 || Key >= static_cast<std::int32_t>(clefs.size()))
        return {};
    return QString::fromUtf8(clefs[static_cast<std::size_t>(Key)]);
}

QString spokenStaff(std::int16_t Key, const clsNota *Nota1, const clsNota *Nota2, const std::vector<QString> &texts)
{
    QStringList parts;
    const QString clef = czechClefName(Key);
    if (!clef.isEmpty())
        parts << clef;
    QStringList notes;
    for (const clsNota *nota : {Nota1, Nota2}) {
        const QString name = nota && !nota->Hide() ? czechNoteName(*nota) : QString();
        if (!name.isEmpty())
            notes << name;
    }
    if (!notes.isEmpty())
        parts << notes.join(QStringLiteral(", "));
    for (const QString &text : texts)
        if (!text.isEmpty())
            parts << text;
    return parts.join(QStringLiteral("; "));
}

} // namespace sluchovka
