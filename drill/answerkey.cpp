/*
 * Works out which interval and quality button answers a pair of notes, and turns that answer into
 * the Czech texts shown to the student. answerKey gives two indices, and the text functions use
 * them directly as positions in the caption arrays, so a key has to pass hasAnswerButtons before
 * it reaches them. Nothing here keeps state between calls.
 */
#include "drill/answerkey.h"

#include <cstdlib>

namespace sluchovka {

const std::array<const char *, 10> kIntervalCaptions{
    "Prima", "Sekunda", "Tercie", "Kvarta", "Kvinta",
    "Sexta", "Septima", "Oktáva", "Nóna",   "Dec&ima",
};

const std::array<const char *, 5> kQualityCaptions{
    "Zmenšená", "Malá", "Čistá", "Velká", "Zvětšená",
};

namespace {
// These values double as positions in kQualityCaptions, so both lists must keep the same order.
constexpr std::int16_t kZmensena = 0;
constexpr std::int16_t kMala = 1;
constexpr std::int16_t kCista = 2;
constexpr std::int16_t kVelka = 3;
constexpr std::int16_t kZvetsena = 4;
} // namespace

AnswerKey answerKey(const clsNota &n1, const clsNota &n2)
{
    const int h1 = n1.AbsVyska();
    const int h2 = n2.AbsVyska();
    const int e = FifthsIndex(n1.Nazev(), n1.Posuvka());
    const int f = FifthsIndex(n2.Nazev(), n2.Posuvka());
    const int g = std::abs(f - e);

    // Distances 0 and 1 stay čistá. C up to E lies 4 fifths up the line, so velká; C up to E flat
    // lies 3 down, so malá; F up to B lies 6 up, so zvětšená.
    std::int16_t velikost = kCista;
    if (g >= 2) {
        // Narrower than the natural (major) interval when the upper note lies further down the
        // line of fifths than the lower one.
        const bool narrower = h1 <= h2 ? e > f : e < f;
        if (g <= 5)
            velikost = narrower ? kMala : kVelka;
        else
            velikost = narrower ? kZmensena : kZvetsena;
    }
    // Heights count steps without the accidental, so C to E and C to E flat both give 2. A wide
    // pair can give more than 9.
    return {static_cast<std::int16_t>(std::abs(h2 - h1)), velikost};
}

QString StripAmpersand(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('&'));
    return result;
}

QString fullIntervalName(const QString &qualityCaption, const QString &intervalCaption)
{
    // The interval captions carry access keys too ("Dec&ima"), and a mark must not reach the
    // name printed on the staff.
    return StripAmpersand(qualityCaption + QLatin1Char(' ') + intervalCaption).toLower();
}

bool hasAnswerButtons(AnswerKey key)
{
    return key.Interval >= 0 && key.Interval <= 9 && key.Velikost >= 0 && key.Velikost <= 4;
}

QString fullIntervalName(AnswerKey key)
{
    return fullIntervalName(QString::fromUtf8(kQualityCaptions[key.Velikost]),
                            QString::fromUtf8(kIntervalCaptions[key.Interval]));
}

QString abbreviatedIntervalLabel(const QString &qualityCaption, int intervalIndex)
{
    const bool twoLetters = qualityCaption.left(1).toLower() == QLatin1String("z");
    const QString head = StripAmpersand(qualityCaption.left(twoLetters ? 2 : 1));
    return (head + QLatin1Char('.') + QString::number(intervalIndex + 1)).toLower();
}

QString clockText(std::int32_t sekundy)
{
    // A negative time reads as 00:00. The width of 2 is only a minimum, so 6005 seconds give
    // 100:05.
    const std::int32_t total = sekundy < 0 ? 0 : sekundy;
    return QStringLiteral("%1:%2")
        .arg(total / 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

ConstructPrompt constructPrompt(const clsNota &n1, const clsNota &n2, AnswerKey key, bool abbreviated)
{
    const QString quality = QString::fromUtf8(kQualityCaptions[key.Velikost]);
    const int h1 = n1.AbsVyska();
    const int h2 = n2.AbsVyska();
    ConstructPrompt prompt;
    // Direction compares heights alone, so two notes of one height get neither arrow nor word,
    // even when their accidentals differ.
    prompt.descending = h1 > h2;
    if (abbreviated) {
        prompt.text = abbreviatedIntervalLabel(quality, key.Interval);
        // The arrows the design draws in Wingdings (233 and 234), from a face that has them.
        if (h1 < h2)
            prompt.arrow = QStringLiteral("\u21E7");
        else if (h1 > h2)
            prompt.arrow = QStringLiteral("\u21E9");
    } else {
        prompt.text = fullIntervalName(key);
        if (h1 < h2)
            prompt.text += QStringLiteral(" stoupající");
        else if (h1 > h2)
            prompt.text += QStringLiteral(" klesající");
    }
    return prompt;
}

QString wrongVerdictText(bool timedOut)
{
    return timedOut ? QStringLiteral("Časový limit vypršel!") : QStringLiteral("Chyba!");
}

} // namespace sluchovka
