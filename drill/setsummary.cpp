/*
 * Turns drill results into Czech wording and figures: button captions into lower-case words,
 * verdicts and tasks into spoken sentences, and a set's records into tallies and a list of missed
 * tasks. The summary is built in one pass that derives each answer key afresh from the record's
 * two notes. Nothing is kept between calls, so a set still in progress can be summarized
 * repeatedly.
 */
#include "drill/setsummary.h"

#include "drill/answerkey.h"
#include "music/notenames.h"

#include <QStringList>

namespace sluchovka {

namespace {

// Both branches are int lvalues, so the increment lands in the caller's tally.
void count(Tally &tally, bool right)
{
    ++(right ? tally.right : tally.wrong);
}

} // namespace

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

QString verdictAnnouncement(bool right, bool timedOut, const QString &intervalName,
                            const QString &expectedNote)
{
    // With "es" and "malá tercie" this gives "tón es, malá tercie"; without an expected note, the
    // interval name alone.
    const QString answer = expectedNote.isEmpty()
                               ? intervalName
                               : QStringLiteral("tón %1, %2").arg(expectedNote, intervalName);
    if (right)
        return QStringLiteral("Správně: %1.").arg(answer);
    return QStringLiteral("%1 Správně je %2.").arg(wrongVerdictText(timedOut), answer);
}

QString taskAnnouncement(int number, std::int32_t clef, const clsNota &first, const clsNota &second,
                         const QString &prompt)
{
    // Each arg() fills the lowest marker left, so the number must come first.
    return QStringLiteral("Příklad %1: %2.")
        .arg(number)
        .arg(spokenStaff(static_cast<std::int16_t>(clef), &first, &second, {prompt}));
}

SetSummary summarizeSet(std::span<const TaskRecord> records)
{
    SetSummary s;
    for (const TaskRecord &r : records) {
        // A note without a letter has Nazev 0; such a record enters no tally, not even the total.
        if (r.first.Nazev() < 1 || r.second.Nazev() < 1)
            continue;
        const AnswerKey key = answerKey(r.first, r.second);
        // Must stay ahead of the counts: the key's fields index the arrays below unchecked.
        if (!hasAnswerButtons(key))
            continue;
        count(s.total, r.right);
        count(s.intervals[static_cast<std::size_t>(key.Interval)], r.right);
        if (r.recognise) {
            s.qualitiesCounted = true;
            count(s.qualities[static_cast<std::size_t>(key.Velikost)], r.right);
        }
        // A clef outside 0..3 is left out here only; the record still counts elsewhere.
        if (r.clef >= 0 && r.clef < static_cast<int>(s.clefs.size()))
            count(s.clefs[static_cast<std::size_t>(r.clef)], r.right);
        if (r.right)
            continue;
        const QString name = fullIntervalName(key);
        const QString first = czechToneTitle(r.first.Nazev(), r.first.Posuvka());
        const QString second = czechToneTitle(r.second.Nazev(), r.second.Posuvka());
        MissedTask m;
        m.number = r.number;
        m.timedOut = r.timedOut;
        if (r.recognise) {
            m.task = QStringLiteral("%1: %2 – %3").arg(czechClefName(r.clef), first, second);
            m.answer = name;
        } else {
            // The second note is the answer here, so the task names only the first and the
            // interval to build.
            m.task = QStringLiteral("%1: %2, %3").arg(czechClefName(r.clef), first,
                                                       constructPrompt(r.first, r.second, key, false).text);
            m.answer = QStringLiteral("%1 (%2)").arg(second, name);
        }
        s.missed.push_back(m);
    }
    return s;
}

} // namespace sluchovka
