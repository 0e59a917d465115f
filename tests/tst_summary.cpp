// The summary of a set from its answered tasks, and the words a screen reader says.
#include "drill/setsummary.h"
#include "music/notenames.h"

#include <QtTest>

using namespace sluchovka;

// Checks the summary and announcement functions against fixed Czech texts and hand-counted
// tallies. The text checks are table-driven: a slot ending in _data fills the rows, and QtTest
// then runs the slot of the same name without the suffix once per row, where QFETCH reads the
// columns by name and type. The set checks build their answered tasks with record(), which gets
// its notes from note(). The slots share no state, so none relies on another having run.
class TestSummary : public QObject {
    Q_OBJECT
private slots:
    void noteNames_data();
    void noteNames();
    void announcements_data();
    void announcements();
    void taskAnnouncements_data();
    void taskAnnouncements();
    void summary();
    void emptySet();
};

namespace {

clsNota note(int absVyska, int posuvka)
{
    clsNota n;
    // The setters take 16-bit values; casting here lets the tables and callers use plain int.
    n.setAbsVyska(static_cast<std::int16_t>(absVyska));
    n.setPosuvka(static_cast<std::int16_t>(posuvka));
    return n;
}

// Abs heights 22..28 are C D E F G A H.
TaskRecord record(int number, int clef, int abs1, int pos1, int abs2, int pos2, bool recognise, bool right,
                  bool timedOut = false)
{
    // Filled by position, so the order here must match TaskRecord. Several neighbours share a
    // type, and swapping two of them would still compile.
    return {number, clef, note(abs1, pos1), note(abs2, pos2), recognise, right, timedOut};
}

} // namespace

// nazev runs from 1 for C to 7 for H, and posuvka from -2 to 2. The rows concentrate on irregular
// names: Es and As lose a vowel, while 7 lowered once is B but lowered twice is Heses.
void TestSummary::noteNames_data()
{
    QTest::addColumn<int>("nazev");
    QTest::addColumn<int>("posuvka");
    QTest::addColumn<QString>("name");
    QTest::newRow("C") << 1 << 0 << QStringLiteral("C");
    QTest::newRow("Cis") << 1 << 1 << QStringLiteral("Cis");
    QTest::newRow("Cisis") << 1 << 2 << QStringLiteral("Cisis");
    QTest::newRow("Ces") << 1 << -1 << QStringLiteral("Ces");
    QTest::newRow("Ceses") << 1 << -2 << QStringLiteral("Ceses");
    QTest::newRow("Es") << 3 << -1 << QStringLiteral("Es");
    QTest::newRow("Eses") << 3 << -2 << QStringLiteral("Eses");
    QTest::newRow("As") << 6 << -1 << QStringLiteral("As");
    QTest::newRow("Asas") << 6 << -2 << QStringLiteral("Asas");
    QTest::newRow("B") << 7 << -1 << QStringLiteral("B");
    QTest::newRow("Heses") << 7 << -2 << QStringLiteral("Heses");
    QTest::newRow("His") << 7 << 1 << QStringLiteral("His");
    QTest::newRow("Fis") << 4 << 1 << QStringLiteral("Fis");
    // QString equality treats null and empty alike, so either result passes.
    QTest::newRow("no letter") << 0 << 0 << QString();
}

void TestSummary::noteNames()
{
    QFETCH(int, nazev);
    QFETCH(int, posuvka);
    QFETCH(QString, name);
    QCOMPARE(czechToneTitle(nazev, posuvka), name);
}

void TestSummary::announcements_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("said");
    QTest::newRow("right") << true << false << QString() << QStringLiteral("Správně: velká tercie.");
    QTest::newRow("wrong") << false << false << QString() << QStringLiteral("Chyba! Správně je velká tercie.");
    // Both wrong and timed out: the time-limit wording replaces "Chyba!".
    QTest::newRow("out of time") << false << true << QString()
                                 << QStringLiteral("Časový limit vypršel! Správně je velká tercie.");
    // A non-empty note puts "tón Es," before the interval; an empty one leaves the interval alone.
    QTest::newRow("construct, wrong") << false << false << QStringLiteral("Es")
                                      << QStringLiteral("Chyba! Správně je tón Es, velká tercie.");
    QTest::newRow("construct, right") << true << false << QStringLiteral("E")
                                      << QStringLiteral("Správně: tón E, velká tercie.");
}

void TestSummary::announcements()
{
    QFETCH(bool, right);
    QFETCH(bool, timedOut);
    QFETCH(QString, note);
    QFETCH(QString, said);
    QCOMPARE(verdictAnnouncement(right, timedOut, QStringLiteral("velká tercie"), note), said);
}

void TestSummary::taskAnnouncements_data()
{
    QTest::addColumn<int>("clef");
    QTest::addColumn<bool>("secondHidden");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("said");
    // The task: C up to E flat in the one-line octave.
    QTest::newRow("recognise") << 0 << false << QString()
                               << QStringLiteral("Příklad 7: houslový klíč; c jednočárkované, es jednočárkované.");
    // The hidden second note must stay out of the text, as naming it would give away the answer.
    // The next row shows it again, with the prompt kept.
    QTest::newRow("construct") << 2 << true << QStringLiteral("malá tercie stoupající")
                               << QStringLiteral("Příklad 7: basový klíč; c jednočárkované; malá tercie stoupající.");
    QTest::newRow("construct, after the verdict")
        << 3 << false << QStringLiteral("malá tercie stoupající")
        << QStringLiteral("Příklad 7: tenorový klíč; c jednočárkované, es jednočárkované; malá tercie stoupající.");
    // Clef 4 has no name, so its part goes together with its semicolon.
    QTest::newRow("no clef") << 4 << false << QString()
                             << QStringLiteral("Příklad 7: c jednočárkované, es jednočárkované.");
}

void TestSummary::taskAnnouncements()
{
    QFETCH(int, clef);
    QFETCH(bool, secondHidden);
    QFETCH(QString, prompt);
    QFETCH(QString, said);
    clsNota first = note(22, 0);
    // Height 24 is E, and -1 lowers it to the "es" of the expected texts.
    clsNota second = note(24, -1);
    second.setHide(secondHidden);
    const QString text = taskAnnouncement(7, clef, first, second, prompt);
    QCOMPARE(text, said);
    // Nothing a speech synthesiser would spell out or read in another language.
    for (const QChar c : text)
        QVERIFY2(c.isLetter() || c.isDigit() || c.isSpace() || QStringLiteral(".,:;").contains(c), qPrintable(text));
}

void TestSummary::summary()
{
    const std::vector<TaskRecord> set{
        record(1, 0, 22, 0, 24, 0, true, true),   // C-E velká tercie, treble, right
        record(2, 2, 22, 0, 24, -1, true, false), // C-Es malá tercie, bass, wrong
        record(3, 0, 22, 0, 26, 0, true, true),   // C-G čistá kvinta, treble, right
        record(4, 2, 22, 0, 24, -1, true, false, true), // its repeat, out of time
        record(5, 3, 24, 0, 22, 0, false, false), // E-C velká tercie down, construct, tenor, wrong
    };
    const SetSummary s = summarizeSet(set);
    // Tally holds right, then wrong. The extra parentheses keep the macro from splitting its
    // arguments at the comma inside the braces.
    QCOMPARE(s.total, (Tally{2, 3}));
    // Indexed by letter steps regardless of direction: tasks 1, 2, 4 and 5 all span 24 - 22 = 2,
    // and only task 1 is right.
    QCOMPARE(s.intervals[2], (Tally{1, 3}));
    QCOMPARE(s.intervals[4], (Tally{1, 0}));
    QCOMPARE(s.intervals[0], (Tally{}));
    QVERIFY(s.qualitiesCounted);
    QCOMPARE(s.qualities[3], (Tally{1, 0})); // the construct task counts no quality
    // Tasks 2 and 4: a repeat counts as a task of its own.
    QCOMPARE(s.qualities[1], (Tally{0, 2}));
    QCOMPARE(s.qualities[2], (Tally{1, 0}));
    QCOMPARE(s.clefs[0], (Tally{2, 0}));
    QCOMPARE(s.clefs[2], (Tally{0, 2}));
    QCOMPARE(s.clefs[3], (Tally{0, 1}));
    // A failed QCOMPARE leaves the function, so the indexing below is not reached with too few
    // entries.
    QCOMPARE(s.missed.size(), std::size_t(3));
    QCOMPARE(s.missed[0].number, 2);
    QCOMPARE(s.missed[0].task, QStringLiteral("basový klíč: C – Es"));
    QCOMPARE(s.missed[0].answer, QStringLiteral("malá tercie"));
    QVERIFY(!s.missed[0].timedOut);
    QVERIFY(s.missed[1].timedOut);
    // A construct task lists the given note with the interval and direction, and its answer is the
    // note to be found.
    QCOMPARE(s.missed[2].task, QStringLiteral("tenorový klíč: E, velká tercie klesající"));
    QCOMPARE(s.missed[2].answer, QStringLiteral("C (velká tercie)"));
}

void TestSummary::emptySet()
{
    const SetSummary s = summarizeSet({});
    QCOMPARE(s.total, Tally{});
    // With no tasks, no quality was counted, so the flag stays false.
    QVERIFY(!s.qualitiesCounted);
    QVERIFY(s.missed.empty());
}

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
