// The note model: derived heights, MIDI numbers, the line of fifths and the letter guard.
#include "music/clsNota.h"
#include "music/fault.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sluchovka;

// Checks the arithmetic of a note made of letter (1 for C to 7 for H), octave and accidental. The
// height counts staff steps as letter + 7 * octave + 14, and the place in a clef is that height
// less a fixed amount for the clef. MIDI numbers and the line of fifths also take in the
// accidental. Tests that provoke a missing letter catch the report with their own fault reporter,
// and the fatal letter guard is tried in a forked process.
class TestNota : public QObject {
    Q_OBJECT
private slots:
    void newNote();
    void writeAbsVyska_data();
    void writeAbsVyska();
    void vyskaVKlici_data();
    void vyskaVKlici();
    void otherClefIndexChangesNothing();
    void midiTon_data();
    void midiTon();
    void clearKeepsFlags();
    void fifthsIndex_data();
    void fifthsIndex();
    void letterOutsideRangeEndsProgram_data();
    void letterOutsideRangeEndsProgram();
};

// A new note has letter 0, which is allowed until its height is asked for. MidiTon does not
// complain, while AbsVyska and VyskaVKlici each report the missing name.
void TestNota::newNote()
{
    QStringList boxes;
    auto previous = setFaultReporter([&](const QString &text) { boxes << text; });
    clsNota n;
    QCOMPARE(n.Nazev(), 0);
    QCOMPARE(n.Oktava(), 0);
    QCOMPARE(n.Posuvka(), 0);
    QVERIFY(!n.Hide() && !n.Silent());
    QCOMPARE(n.MidiTon(), 0);
    QVERIFY(boxes.empty());
    QCOMPARE(n.AbsVyska(), -1);
    // The place is worked out from the height: -1 less the treble clef's 19 is -20. That is why
    // this call causes the second report.
    QCOMPARE(n.VyskaVKlici(0), -20);
    QCOMPARE(boxes, QStringList(2, QStringLiteral("Nebyl určen název noty.")));
    // Another clef index reads nothing, so it reports nothing.
    QCOMPARE(n.VyskaVKlici(4), 0);
    QCOMPARE(boxes.size(), 2);
    // Without a letter only the base is missing: the octave still counts.
    n.setOktava(1);
    // A letter adds its own base, 36 for C, and each octave adds 12. With no letter the sum is 0 +
    // 12.
    QCOMPARE(n.MidiTon(), 12);
    setFaultReporter(previous);
}

// Going back from height to letter is delicate at multiples of seven, which belong to H of the
// lower octave: 35 is 7 + 7 * 2 + 14, so H2 and not a letter 0 in octave 3. Most rows sit on that
// edge, also below octave 0.
void TestNota::writeAbsVyska_data()
{
    QTest::addColumn<int>("abs");
    QTest::addColumn<int>("nazev");
    QTest::addColumn<int>("oktava");
    QTest::newRow("32 F2") << 32 << 4 << 2;
    QTest::newRow("35 H2") << 35 << 7 << 2;
    QTest::newRow("7 H-2") << 7 << 7 << -2;
    QTest::newRow("0 H-3") << 0 << 7 << -3;
    QTest::newRow("14 H-1") << 14 << 7 << -1;
    QTest::newRow("15 C0") << 15 << 1 << 0;
    QTest::newRow("22 C1") << 22 << 1 << 1;
}

void TestNota::writeAbsVyska()
{
    QFETCH(int, abs);
    QFETCH(int, nazev);
    QFETCH(int, oktava);
    clsNota n;
    // Set beforehand to show that writing the height replaces only letter and octave.
    n.setPosuvka(-1);
    n.setHide(true);
    n.setAbsVyska(static_cast<std::int16_t>(abs));
    QCOMPARE(n.Nazev(), nazev);
    QCOMPARE(n.Oktava(), oktava);
    QCOMPARE(n.AbsVyska(), abs);
    QCOMPARE(n.Posuvka(), -1);
    QVERIFY(n.Hide());
}

// Places count lines and spaces, so the five lines are 5, 7, 9, 11 and 13. The clef adds 19 for
// treble, 13 for alto, 7 for bass and 11 for tenor: the bass top line is 13 + 7 = 20, an A.
void TestNota::vyskaVKlici_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("abs");
    QTest::addColumn<int>("midi");
    QTest::newRow("treble top line F") << 0 << 13 << 32 << 65;
    QTest::newRow("treble bottom line E") << 0 << 5 << 24 << 52;
    QTest::newRow("alto top line G") << 1 << 13 << 26 << 55;
    QTest::newRow("bass top line A") << 2 << 13 << 20 << 45;
    QTest::newRow("bass bottom line G") << 2 << 5 << 12 << 31;
    QTest::newRow("tenor top line E") << 3 << 13 << 24 << 52;
    QTest::newRow("treble ledger C") << 0 << 3 << 22 << 48;
}

void TestNota::vyskaVKlici()
{
    QFETCH(int, key);
    QFETCH(int, place);
    QFETCH(int, abs);
    QFETCH(int, midi);
    clsNota n;
    n.setVyskaVKlici(key, static_cast<std::int16_t>(place));
    QCOMPARE(n.AbsVyska(), abs);
    QCOMPARE(n.VyskaVKlici(key), place);
    QCOMPARE(int(n.MidiTon()), midi);
}

// Clef indexes run from 0 to 3. Writing through one on either side of that range leaves the note
// alone, and reading gives 0.
void TestNota::otherClefIndexChangesNothing()
{
    clsNota n;
    n.setAbsVyska(25);
    n.setVyskaVKlici(4, 3);
    n.setVyskaVKlici(-1, 3);
    QCOMPARE(n.AbsVyska(), 25);
    QCOMPARE(n.VyskaVKlici(4), 0);
}

// Results outside 0 to 127 become 0, so 0 stands both for C-3 and for no usable tone. G7 is 36 +
// 84 + 7 = 127 and still fits; A7 would be 129.
void TestNota::midiTon_data()
{
    QTest::addColumn<int>("nazev");
    QTest::addColumn<int>("oktava");
    QTest::addColumn<int>("posuvka");
    QTest::addColumn<int>("midi");
    QTest::newRow("C8 out of range") << 1 << 8 << 0 << 0;
    QTest::newRow("Ces-3 below 0") << 1 << -3 << -1 << 0;
    QTest::newRow("C-3 is 0") << 1 << -3 << 0 << 0;
    QTest::newRow("Cis-3") << 1 << -3 << 1 << 1;
    QTest::newRow("H sharp 3") << 7 << 3 << 2 << 85;
    QTest::newRow("G7 top") << 5 << 7 << 0 << 127;
    QTest::newRow("A7 over") << 6 << 7 << 0 << 0;
    // The sum must be formed in more than 16 bits: 36 + 12 * 32767 cut down to 16 bits would be
    // 24, which looks like a valid tone.
    QTest::newRow("octave overflow") << 1 << 32767 << 0 << 0;
    QTest::newRow("accidental overflow") << 1 << 0 << -32768 << 0;
}

void TestNota::midiTon()
{
    QFETCH(int, nazev);
    QFETCH(int, oktava);
    QFETCH(int, posuvka);
    QFETCH(int, midi);
    clsNota n;
    n.setNazev(nazev);
    n.setOktava(static_cast<std::int16_t>(oktava));
    n.setPosuvka(static_cast<std::int16_t>(posuvka));
    QCOMPARE(int(n.MidiTon()), midi);
}

// Clear resets the pitch only; Hide and Silent belong to how the note is presented and survive it.
void TestNota::clearKeepsFlags()
{
    clsNota n;
    n.setAbsVyska(30);
    n.setPosuvka(2);
    n.setHide(true);
    n.setSilent(true);
    n.Clear();
    QCOMPARE(n.Nazev(), 0);
    QCOMPARE(n.Oktava(), 0);
    QCOMPARE(n.Posuvka(), 0);
    QVERIFY(n.Hide() && n.Silent());
}

// Naturals run from F at -1 through C at 0 to H at 5, and each accidental shifts by 7: Es is 4 - 7
// = -3. An unknown letter counts as 0, so only its accidental remains.
void TestNota::fifthsIndex_data()
{
    QTest::addColumn<int>("nazev");
    QTest::addColumn<int>("posuvka");
    QTest::addColumn<int>("index");
    QTest::newRow("C") << 1 << 0 << 0;
    QTest::newRow("Es") << 3 << -1 << -3;
    QTest::newRow("H") << 7 << 0 << 5;
    QTest::newRow("H double sharp") << 7 << 2 << 19;
    QTest::newRow("F double flat") << 4 << -2 << -15;
    QTest::newRow("F") << 4 << 0 << -1;
    QTest::newRow("Fis") << 4 << 1 << 6;
    QTest::newRow("B") << 7 << -1 << -2;
    QTest::newRow("no letter, sharp") << 0 << 1 << 7;
    QTest::newRow("letter 9") << 9 << 0 << 0;
}

void TestNota::fifthsIndex()
{
    QFETCH(int, nazev);
    QFETCH(int, posuvka);
    QFETCH(int, index);
    QCOMPARE(int(FifthsIndex(nazev, static_cast<std::int16_t>(posuvka))), index);
}

// 0 is the letter a new note holds, yet it may not be assigned: setNazev accepts 1 to 7 only.
void TestNota::letterOutsideRangeEndsProgram_data()
{
    QTest::addColumn<int>("nazev");
    QTest::newRow("0") << 0;
    QTest::newRow("8") << 8;
    QTest::newRow("-1") << -1;
}

// The guard aborts the whole process, so the call is made in a forked child and the parent reads
// from the wait status how it died.
void TestNota::letterOutsideRangeEndsProgram()
{
    QFETCH(int, nazev);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Keep the expected abort quiet.
        std::freopen("/dev/null", "w", stderr);
        // An expected abort should leave no core dump behind.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGABRT, SIG_DFL); // not the test runner's crash reporter
        clsNota n;
        n.setNazev(nazev);
        // _exit skips the exit handlers and buffers copied from the parent. The child then ends
        // normally instead of by SIGABRT, and the parent's check fails.
        _exit(0); // reached only if the guard let it through
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT, "the program must end at once");
}

// The note model needs no widgets, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestNota)
#include "tst_nota.moc"
