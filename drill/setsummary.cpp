#include "drill/setsummary.h"

#include "drill/answerkey.h"

namespace sluchovka {

namespace {

constexpr std::array<const char *, 7> kLetters{"C", "D", "E", "F", "G", "A", "H"};

void count(Tally &tally, bool right)
{
    ++(right ? tally.right : tally.wrong);
}

} // namespace

QString czechNoteName(int nazev, int posuvka)
{
    if (nazev < 1 || nazev > 7)
        return QString();
    const QString letter = QString::fromLatin1(kLetters[static_cast<std::size_t>(nazev - 1)]);
    switch (posuvka) {
    case 1: return letter + QStringLiteral("is");
    case 2: return letter + QStringLiteral("isis");
    case -1:
    case -2: {
        // Flats: -es, shortened to -s after a vowel, and H flat is B.
        QString flat = nazev == 7 ? QStringLiteral("B")
                     : nazev == 3 || nazev == 6 ? letter + QStringLiteral("s")
                                                : letter + QStringLiteral("es");
        if (posuvka == -2)
            flat = nazev == 7 ? QStringLiteral("Heses")
                 : nazev == 6 ? QStringLiteral("Asas")
                              : flat + QStringLiteral("es");
        return flat;
    }
    default: return letter;
    }
}

QString intervalWord(int index)
{
    if (index < 0 || index >= static_cast<int>(kIntervalCaptions.size()))
        return QString();
    return StripAmpersand(QString::fromUtf8(kIntervalCaptions[static_cast<std::size_t>(index)])).toLower();
}

QString qualityWord(int index)
{
    if (index < 0 || index >= static_cast<int>(kQualityCaptions.size()))
        return QString();
    return StripAmpersand(QString::fromUtf8(kQualityCaptions[static_cast<std::size_t>(index)])).toLower();
}

QString clefName(int clef)
{
    static constexpr std::array<const char *, 4> names{"houslový klíč", "altový klíč", "basový klíč",
                                                       "tenorový klíč"};
    if (clef < 0 || clef >= static_cast<int>(names.size()))
        return QString();
    return QString::fromUtf8(names[static_cast<std::size_t>(clef)]);
}

QString verdictAnnouncement(bool right, bool timedOut, const QString &intervalName,
                            const QString &expectedNote)
{
    const QString answer = expectedNote.isEmpty()
                               ? intervalName
                               : QStringLiteral("tón %1, %2").arg(expectedNote, intervalName);
    if (right)
        return QStringLiteral("Správně: %1.").arg(answer);
    return QStringLiteral("%1 Správně je %2.")
        .arg(timedOut ? QStringLiteral("Časový limit vypršel!") : QStringLiteral("Chyba!"), answer);
}

SetSummary summarizeSet(std::span<const TaskRecord> records)
{
    SetSummary s;
    for (const TaskRecord &r : records) {
        if (r.first.Nazev() < 1 || r.second.Nazev() < 1)
            continue;
        const AnswerKey key = answerKey(r.first, r.second);
        if (key.Interval < 0 || key.Interval > 9 || key.Velikost < 0 || key.Velikost > 4)
            continue;
        count(s.total, r.right);
        count(s.intervals[static_cast<std::size_t>(key.Interval)], r.right);
        if (r.recognise) {
            s.qualitiesCounted = true;
            count(s.qualities[static_cast<std::size_t>(key.Velikost)], r.right);
        }
        if (r.clef >= 0 && r.clef < static_cast<int>(s.clefs.size()))
            count(s.clefs[static_cast<std::size_t>(r.clef)], r.right);
        if (r.right)
            continue;
        const QString name = fullIntervalName(QString::fromUtf8(kQualityCaptions[key.Velikost]),
                                              QString::fromUtf8(kIntervalCaptions[key.Interval]));
        const QString first = czechNoteName(r.first.Nazev(), r.first.Posuvka());
        const QString second = czechNoteName(r.second.Nazev(), r.second.Posuvka());
        MissedTask m;
        m.number = r.number;
        m.timedOut = r.timedOut;
        if (r.recognise) {
            m.task = QStringLiteral("%1: %2 – %3").arg(clefName(r.clef), first, second);
            m.answer = name;
        } else {
            m.task = QStringLiteral("%1: %2, %3").arg(clefName(r.clef), first,
                                                       constructPrompt(r.first, r.second, key, false).text);
            m.answer = QStringLiteral("%1 (%2)").arg(second, name);
        }
        s.missed.push_back(m);
    }
    return s;
}

} // namespace sluchovka
