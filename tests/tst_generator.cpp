/*
 * Checks GenerateTask and SameTask from three sides. Scripted number sequences pin down what a
 * draw decides and how many draws a task takes. Neighbour tests replay the same draws beside an
 * existing task to see whether the repeat is rejected and drawn again. Seeded runs then produce
 * long chains of tasks, each given the one before as its neighbour, and compare what was seen with
 * what the range allows. The helpers at the top turn bit masks and plain numbers into the ranges
 * and tasks these tests feed in.
 */
#include "drill/generator.h"

#include <QtTest>

#include <cstdlib>
#include <set>

using namespace sluchovka;

namespace {

// Hands out a fixed sequence of numbers, so a test can pin down which draw decides what.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(QList<double> script) : m_script(std::move(script)) {}
    double next() override
    {
        // Past the end of the script the count stays put and the overrun is remembered for good,
        // so one draw too many can be told from an exact fit. The 0.0 is a valid draw that lets
        // the generator carry on to the checks.
        if (m_used >= m_script.size()) {
            m_overrun = true;
            return 0.0;
        }
        return m_script[m_used++];
    }
    // Does nothing, so a reseed cannot disturb the script or its position.
    void reseedFromClock() override {}
    qsizetype used() const { return m_used; }
    bool overrun() const { return m_overrun; }
    // True only when the script was used up exactly: a leftover number and a draw too many both
    // make it false.
    bool allUsed() const { return !m_overrun && m_used == m_script.size(); }

private:
    QList<double> m_script;
    qsizetype m_used = 0;
    bool m_overrun = false;
};

// The number that makes a draw from 1 to n give k.
double pick(int n, int k) { return (k - 0.5) / n; }

// The order matters: A is 0 and D is 3, and the seeded rows build their names by adding the value
// to the letter A.
enum Case { A, B, C, D };
enum Direction { Both, Up, Down };

// The range dialog keeps its restriction boxes nested, so each case ticks every box below it.
RangeChoice makeRange(int intervalMask, int keyMask, int direction, int accidentalCase)
{
    RangeChoice r;
    // Bit i of the mask ticks interval i, counted from prima as 0. So 0b100110 ticks 1, 2 and 5.
    for (std::size_t i = 0; i < r.intervals.size(); ++i)
        r.intervals[i] = (intervalMask >> i) & 1;
    for (std::size_t k = 0; k < r.keys.size(); ++k)
        r.keys[k] = (keyMask >> k) & 1;
    // Both leaves the two flags false, which is how a free choice of direction is expressed.
    r.ascendingOnly = direction == Up;
    r.descendingOnly = direction == Down;
    r.majorScaleOnly = accidentalCase != D;
    r.noDoubleAccidentals = accidentalCase == A || accidentalCase == B;
    r.noAccidentals = accidentalCase == A;
    return r;
}

Ukol makeTask(int klic, int abs1, int pos1, int abs2, int pos2)
{
    // Builds new note objects on each call, so two tasks made from equal numbers are equal by
    // value and not because they share notes.
    Ukol u;
    u.Klic = klic;
    u.Nota1 = std::make_shared<clsNota>();
    u.Nota1->setAbsVyska(static_cast<std::int16_t>(abs1));
    u.Nota1->setPosuvka(static_cast<std::int16_t>(pos1));
    u.Nota2 = std::make_shared<clsNota>();
    u.Nota2->setAbsVyska(static_cast<std::int16_t>(abs2));
    u.Nota2->setPosuvka(static_cast<std::int16_t>(pos2));
    return u;
}

struct NoteValues {
    int nazev, oktava, posuvka, abs;
    // Compares all four numbers, so a change to any one of them shows.
    bool operator==(const NoteValues &) const = default;
};
// Copies the numbers out of the note, which gives a snapshot that later changes to the note cannot
// touch.
NoteValues valuesOf(const clsNota &n) { return {n.Nazev(), n.Oktava(), n.Posuvka(), n.AbsVyska()}; }

} // namespace

// Qt Test runs each _data method first to fill a table, then calls the test of the same name once
// per row. QFETCH finds a column by name and type, so both must match the addColumn call.
class TestGenerator : public QObject {
    Q_OBJECT
private slots:
    void sameTask_data();
    void sameTask();
    void scriptedDraws_data();
    void scriptedDraws();
    void neighbours_data();
    void neighbours();
    void seededInvariants_data();
    void seededInvariants();
};

void TestGenerator::sameTask_data()
{
    QTest::addColumn<int>("klic");
    QTest::addColumn<int>("abs1");
    QTest::addColumn<int>("pos1");
    QTest::addColumn<int>("abs2");
    QTest::addColumn<int>("pos2");
    QTest::addColumn<bool>("same");
    // compared with clef 0, heights 22 and 24, accidentals 0 and -1
    QTest::newRow("identical") << 0 << 22 << 0 << 24 << -1 << true;
    QTest::newRow("clef") << 3 << 22 << 0 << 24 << -1 << false;
    QTest::newRow("first accidental") << 0 << 22 << 1 << 24 << -1 << false;
    QTest::newRow("second accidental") << 0 << 22 << 0 << 24 << 0 << false;
    QTest::newRow("first height") << 0 << 29 << 0 << 24 << -1 << false;
    QTest::newRow("second height") << 0 << 22 << 0 << 31 << -1 << false;
}

void TestGenerator::sameTask()
{
    QFETCH(int, klic);
    QFETCH(int, abs1);
    QFETCH(int, pos1);
    QFETCH(int, abs2);
    QFETCH(int, pos2);
    QFETCH(bool, same);
    const Ukol reference = makeTask(0, 22, 0, 24, -1);
    const Ukol other = makeTask(klic, abs1, pos1, abs2, pos2);
    QCOMPARE(SameTask(reference, other), same);
    // Both orders are tried because the comparison has to be symmetric.
    QCOMPARE(SameTask(other, reference), same);
    QVERIFY(!SameTask(reference, Ukol{}));
}

void TestGenerator::scriptedDraws_data()
{
    QTest::addColumn<int>("intervals");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("accidentalCase");
    QTest::addColumn<QList<double>>("script");
    QTest::addColumn<int>("klic");
    QTest::addColumn<QList<int>>("note1"); // Nazev, Oktava, Posuvka
    QTest::addColumn<QList<int>>("note2");

    // Draw order: interval, direction (not for a prima, nor with one direction chosen), clef, h,
    // then the case's own draws.
    const int thirdsAndSixths = 0b100110; // sekundy, tercie, sexty
    // Bits 0 and 2, so the second ticked clef is clef 2.
    const int trebleAndBass = 0b0101;

    // The second of three ticked intervals is the tercie, index 2. Both notes must fit in
    // positions 0 to 20, which leaves 21 - 2 = 19 heights to draw from. Other rows follow the same
    // rule: 16 heights for a sexta, 14 for an oktáva.
    QTest::newRow("A: 2nd ticked interval, descending, 2nd ticked clef")
        << thirdsAndSixths << trebleAndBass << int(Both) << int(A)
        << QList<double>{pick(3, 2), pick(2, 2), pick(2, 2), pick(19, 9)} << 2
        << QList<int>{3, 0, 0} << QList<int>{1, 0, 0}; // E down to C
    // With nothing ticked, the interval and clef both fall back to index 1, yet each still takes
    // its draw. The two 0.99 values fill those places and must not affect the result.
    QTest::newRow("A: nothing ticked gives an ascending second in the alto clef")
        << 0 << 0 << int(Both) << int(A) << QList<double>{0.99, pick(2, 1), 0.99, pick(20, 20)}
        << 1 << QList<int>{4, 2, 0} << QList<int>{5, 2, 0}; // F up to G
    // The first accidental is drawn from 1 to 3, standing for -1 to 1, so 2 means natural.
    QTest::newRow("B: natural first note, s from its draw")
        << thirdsAndSixths << trebleAndBass << int(Both) << int(B)
        << QList<double>{pick(3, 3), pick(2, 2), pick(2, 2), pick(16, 6), pick(3, 2), pick(4, 3)}
        << 2 << QList<int>{3, 0, 0} << QList<int>{5, -1, 1}; // E down to G sharp
    // The last draw would give 3, not the forced 2, so the row also shows that the draw for s is
    // spent even when its value is overridden.
    QTest::newRow("B: a sharp first note forces s = 2")
        << thirdsAndSixths << trebleAndBass << int(Both) << int(B)
        << QList<double>{pick(3, 3), pick(2, 2), pick(2, 2), pick(16, 6), pick(3, 3), pick(4, 3)}
        << 2 << QList<int>{3, 0, 1} << QList<int>{5, -1, 1}; // E sharp down to G sharp
    QTest::newRow("B: a flat first note forces s = 1")
        << thirdsAndSixths << trebleAndBass << int(Both) << int(B)
        << QList<double>{pick(3, 3), pick(2, 2), pick(2, 2), pick(16, 6), pick(3, 1), pick(4, 2)}
        << 2 << QList<int>{3, 0, -1} << QList<int>{5, -1, 0}; // E flat down to G
    // One chosen direction means no direction draw, so the script goes straight from interval to
    // clef. The accidental is now drawn from 1 to 5, standing for -2 to 2, and 4 gives a sharp.
    QTest::newRow("C: a sharp first note leaves s to its draw")
        << 0b100 << 0b1 << int(Up) << int(C)
        << QList<double>{pick(1, 1), pick(1, 1), pick(19, 1), pick(5, 4), pick(4, 1)} << 0
        << QList<int>{5, 0, 1} << QList<int>{7, 0, 1}; // G sharp up to H sharp
    // The s draw is still taken for an oktáva, although the second note simply gets the accidental
    // of the first.
    QTest::newRow("C: an oktáva takes the first accidental")
        << 0b10000000 << 0 << int(Up) << int(C)
        << QList<double>{pick(1, 1), 0.5, pick(14, 1), pick(5, 5), pick(4, 1)} << 1
        << QList<int>{6, -1, 2} << QList<int>{6, 0, 2}; // A double sharp, an octave
    // F to H is 6 fifths and each accidental apart adds 7, so the drawn pair is 6 + 4 * 7 = 34
    // apart, over the limit of 12. One accidental apart would still be 13, so the moved note has
    // to end level with the other, at 6.
    QTest::newRow("D: F double flat to H double sharp, m = 1 raises the first")
        << 0b1000 << 0b1 << int(Up) << int(D)
        << QList<double>{pick(1, 1), pick(1, 1), pick(18, 7), pick(5, 1), pick(5, 5), pick(2, 1)}
        << 0 << QList<int>{4, 1, 2} << QList<int>{7, 1, 2};
    QTest::newRow("D: F double flat to H double sharp, m = 2 lowers the second")
        << 0b1000 << 0b1 << int(Up) << int(D)
        << QList<double>{pick(1, 1), pick(1, 1), pick(18, 7), pick(5, 1), pick(5, 5), pick(2, 2)}
        << 0 << QList<int>{4, 1, -2} << QList<int>{7, 1, -2};
}

void TestGenerator::scriptedDraws()
{
    QFETCH(int, intervals);
    QFETCH(int, keys);
    QFETCH(int, direction);
    QFETCH(int, accidentalCase);
    QFETCH(QList<double>, script);
    QFETCH(int, klic);
    QFETCH(QList<int>, note1);
    QFETCH(QList<int>, note2);

    ScriptedRandom rnd(script);
    Ukol slot;
    // Without neighbours there is nothing to reject, so the script has to cover exactly one
    // attempt.
    GenerateTask(slot, makeRange(intervals, keys, direction, accidentalCase), rnd, nullptr, nullptr);

    // Checked before the notes, because a wrong number of draws explains a wrong result better
    // than the notes do.
    QVERIFY2(rnd.allUsed(), qPrintable(QStringLiteral("used %1 of %2 draws%3")
                                           .arg(rnd.used())
                                           .arg(script.size())
                                           .arg(rnd.overrun() ? QStringLiteral(", wanted more") : QString())));
    QCOMPARE(slot.Klic, klic);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<int>{slot.Nota1->Nazev(), slot.Nota1->Oktava(), slot.Nota1->Posuvka()}), note1);
    QCOMPARE((QList<int>{slot.Nota2->Nazev(), slot.Nota2->Oktava(), slot.Nota2->Posuvka()}), note2);
    QCOMPARE(slot.Stav, int(Volny));
}

void TestGenerator::neighbours_data()
{
    QTest::addColumn<int>("intervals");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("accidentalCase");
    QTest::addColumn<QList<double>>("first");  // draws of the attempt that repeats the neighbour
    QTest::addColumn<QList<double>>("second"); // draws of the attempt made after a rejection
    QTest::addColumn<int>("neighbourStav");
    QTest::addColumn<bool>("asPrevious");
    QTest::addColumn<bool>("rejected");

    // A prima takes no direction draw even when both directions are open, so these scripts hold
    // only interval, clef and height. They differ in height alone, 5 against 6.
    const QList<double> prima1{pick(1, 1), pick(1, 1), pick(21, 5)};
    const QList<double> prima2{pick(1, 1), pick(1, 1), pick(21, 6)};
    QTest::newRow("A: the previous task is not repeated")
        << 0b1 << 0b1000 << int(Both) << int(A) << prima1 << prima2 << int(Spravne) << true << true;
    QTest::newRow("A: a prepared next task is not repeated")
        << 0b1 << 0b1000 << int(Both) << int(A) << prima1 << prima2 << int(Opakovat) << false << true;
    // The state decides here: the draws are those of the row above, but a next slot in state Volny
    // holds no task to compare with.
    QTest::newRow("A: a free next slot is not compared")
        << 0b1 << 0b1000 << int(Both) << int(A) << prima1 << prima2 << int(Volny) << false << false;

    const QList<double> third1{pick(1, 1), pick(1, 1), pick(19, 1), pick(3, 2), pick(4, 1)};
    const QList<double> third2{pick(1, 1), pick(1, 1), pick(19, 2), pick(3, 2), pick(4, 1)};
    QTest::newRow("B: a tercie is not repeated")
        << 0b100 << 0b1 << int(Up) << int(B) << third1 << third2 << int(Chybne) << true << true;

    // The 0.5 is the clef draw, spent although no clef is ticked. The second script stays empty in
    // the rows below because no second attempt is expected.
    const QList<double> octave{pick(1, 1), 0.5, pick(14, 1), pick(5, 5), pick(4, 1)};
    QTest::newRow("C: an oktáva may repeat the previous task")
        << 0b10000000 << 0 << int(Up) << int(C) << octave << QList<double>{} << int(Spravne) << true << false;
    QTest::newRow("C: an oktáva may repeat a prepared next task")
        << 0b10000000 << 0 << int(Up) << int(C) << octave << QList<double>{} << int(Prenest) << false << false;

    // The two attempts differ only in the second accidental, -1 against 0. Natural against flat is
    // 7 fifths apart, within 12, so the last draw is taken but moves nothing.
    const QList<double> primaD1{pick(1, 1), pick(1, 1), pick(21, 5), pick(5, 2), pick(5, 2), pick(2, 1)};
    const QList<double> primaD2{pick(1, 1), pick(1, 1), pick(21, 5), pick(5, 2), pick(5, 3), pick(2, 1)};
    QTest::newRow("D: a prima is compared like any task")
        << 0b1 << 0b1000 << int(Both) << int(D) << primaD1 << primaD2 << int(Spravne) << true << true;
}

void TestGenerator::neighbours()
{
    QFETCH(int, intervals);
    QFETCH(int, keys);
    QFETCH(int, direction);
    QFETCH(int, accidentalCase);
    QFETCH(QList<double>, first);
    QFETCH(QList<double>, second);
    QFETCH(int, neighbourStav);
    QFETCH(bool, asPrevious);
    QFETCH(bool, rejected);
    const RangeChoice range = makeRange(intervals, keys, direction, accidentalCase);

    Ukol neighbour;
    ScriptedRandom firstOnly(first);
    GenerateTask(neighbour, range, firstOnly, nullptr, nullptr);
    // Set after generating, because GenerateTask leaves the state at Volny.
    neighbour.Stav = neighbourStav;

    // The script length is itself the test. If a repeat is wrongly accepted, the second half is
    // left over; if it is wrongly rejected, the script runs out.
    ScriptedRandom rnd(rejected ? first + second : first);
    Ukol slot;
    GenerateTask(slot, range, rnd, asPrevious ? &neighbour : nullptr, asPrevious ? nullptr : &neighbour);
    QVERIFY(rnd.allUsed());
    QCOMPARE(SameTask(slot, neighbour), !rejected);

    if (rejected) {
        Ukol expected;
        ScriptedRandom secondOnly(second);
        // Running the second draws alone must give the same task, which shows that a new attempt
        // starts again from the interval draw and keeps nothing from the rejected one.
        GenerateTask(expected, range, secondOnly, nullptr, nullptr);
        QVERIFY(SameTask(slot, expected));
    }
}

void TestGenerator::seededInvariants_data()
{
    QTest::addColumn<int>("intervals");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("accidentalCase");

    const int all = 0b1111111111;
    const int allKeys = 0b1111;
    for (int c : {int(A), int(B), int(C), int(D)}) {
        const char name = char('A' + c);
        QTest::addRow("%c: everything", name) << all << allKeys << int(Both) << c;
        QTest::addRow("%c: nothing ticked", name) << 0 << 0 << int(Both) << c;
        QTest::addRow("%c: only primy", name) << 0b1 << 0b1 << int(Both) << c;
        QTest::addRow("%c: only oktávy", name) << 0b10000000 << 0b100 << int(Both) << c;
        QTest::addRow("%c: only decimy, ascending", name) << 0b1000000000 << 0b1000 << int(Up) << c;
        QTest::addRow("%c: only descending", name) << all << 0b0110 << int(Down) << c;
    }
    // Bits 1 to 7: sekunda up to oktáva, with clef 0 only.
    QTest::newRow("D: the dialog's first choice") << 0b0011111110 << 0b1 << int(Both) << int(D);
}

void TestGenerator::seededInvariants()
{
    QFETCH(int, intervals);
    QFETCH(int, keys);
    QFETCH(int, direction);
    QFETCH(int, accidentalCase);
    const RangeChoice range = makeRange(intervals, keys, direction, accidentalCase);
    const bool scaleCase = accidentalCase == B || accidentalCase == C;
    const int maxAccidental = accidentalCase == A ? 0 : accidentalCase == B ? 1 : 2;
    // The largest distance in fifths allowed between the two notes, in either direction.
    const int maxDelta = accidentalCase == D ? 12 : 6;

    std::set<int> allowedIntervals, allowedKeys;
    for (int i = 0; i < 10; ++i)
        if ((intervals >> i) & 1)
            allowedIntervals.insert(i);
    for (int k = 0; k < 4; ++k)
        if ((keys >> k) & 1)
            allowedKeys.insert(k);
    // Repeats the generator's fallback to index 1, so the sets at the end can be compared even in
    // rows with nothing ticked.
    if (allowedIntervals.empty())
        allowedIntervals.insert(1);
    if (allowedKeys.empty())
        allowedKeys.insert(1);
    const bool onlyPerfectRepeatable =
        scaleCase && !allowedIntervals.empty()
        && std::all_of(allowedIntervals.begin(), allowedIntervals.end(), [](int i) { return i == 0 || i == 7; });

    // The seed depends only on the row's values, so a failing row fails the same way on the next
    // run.
    SeededRandom rnd(20261222u + static_cast<unsigned>(intervals * 16 + keys + accidentalCase));
    std::set<int> seenIntervals, seenKeys, seenAccidentals;
    bool seenUp = false, seenDown = false;
    // The starting values lie outside 0 to 20, so the first task replaces both.
    int lowest = 100, highest = -100, repeats = 0;

    Ukol slot;
    Ukol previous;
    Ukol prepared; // a repeat waiting in the next slot, taken from an earlier task
    const int tasks = 3000;
    for (int n = 0; n < tasks; ++n) {
        const bool first = n == 0;
        // True first at n = 2, by which time the prepared task has been filled at n = 0.
        const bool withNext = n % 3 == 2;
        previous = slot;
        // Taken before the slot is refilled; a snapshot made afterwards would miss a change to the
        // old notes. The first round has no notes to read and its empty values are not compared.
        const NoteValues before1 = first ? NoteValues{} : valuesOf(*previous.Nota1);
        const NoteValues before2 = first ? NoteValues{} : valuesOf(*previous.Nota2);

        GenerateTask(slot, range, rnd, first ? nullptr : &previous, withNext ? &prepared : nullptr);

        QVERIFY(slot.Nota1 && slot.Nota2 && slot.Nota1 != slot.Nota2);
        QCOMPARE(slot.Stav, int(Volny));
        const clsNota &n1 = *slot.Nota1;
        const clsNota &n2 = *slot.Nota2;
        QVERIFY(!n1.Hide() && !n1.Silent() && !n2.Hide() && !n2.Silent());
        if (!first) {
            // The notes of the task before may be shared by its repeats: they must stay as they were.
            QVERIFY(slot.Nota1 != previous.Nota1 && slot.Nota2 != previous.Nota2);
            QVERIFY(valuesOf(*previous.Nota1) == before1 && valuesOf(*previous.Nota2) == before2);
        }

        QVERIFY(allowedKeys.count(slot.Klic));
        seenKeys.insert(slot.Klic);
        const int p1 = n1.VyskaVKlici(slot.Klic);
        const int p2 = n2.VyskaVKlici(slot.Klic);
        QVERIFY2(p1 >= 0 && p1 <= 20 && p2 >= 0 && p2 <= 20, qPrintable(QStringLiteral("%1 %2").arg(p1).arg(p2)));
        lowest = std::min({lowest, p1, p2});
        highest = std::max({highest, p1, p2});

        // The interval is the distance in staff positions, so accidentals play no part in it.
        const int i = std::abs(p2 - p1);
        QVERIFY(allowedIntervals.count(i));
        seenIntervals.insert(i);
        // A prima goes neither up nor down, so the direction rules apply only to other intervals.
        if (i != 0) {
            QVERIFY(direction != Up || p2 > p1);
            QVERIFY(direction != Down || p2 < p1);
            (p2 > p1 ? seenUp : seenDown) = true;
        }

        QVERIFY(std::abs(n1.Posuvka()) <= maxAccidental && std::abs(n2.Posuvka()) <= maxAccidental);
        seenAccidentals.insert(n1.Posuvka());
        seenAccidentals.insert(n2.Posuvka());
        // Second note minus first, so the sign shows the way along the fifths. G sharp to H sharp
        // gives 4, since equal accidentals cancel out and G to H is 4 fifths.
        const int delta = FifthsIndex(n2.Nazev(), n2.Posuvka()) - FifthsIndex(n1.Nazev(), n1.Posuvka());
        QVERIFY2(std::abs(delta) <= maxDelta, qPrintable(QString::number(delta)));
        if (scaleCase && (i == 0 || i == 7))
            QCOMPARE(n2.Posuvka(), n1.Posuvka());

        // In cases B and C a prima or oktáva is exempt from the comparison with neighbours. Case D
        // has no such exemption.
        const bool mayRepeat = scaleCase && (i == 0 || i == 7);
        if (!first && SameTask(slot, previous)) {
            QVERIFY2(mayRepeat, "repeated the task before");
            ++repeats;
        }
        if (withNext)
            QVERIFY2(mayRepeat || !SameTask(slot, prepared), "repeated the prepared task");
        // Replaced only after the checks, so at n = 14 the slot is compared with the task from n =
        // 7 and not with itself. The state must be changed too, since a Volny slot would not be
        // compared.
        if (n % 7 == 0) {
            prepared = slot;
            prepared.Stav = Opakovat;
        }
    }

    // The loop shows that nothing forbidden appears; these checks show that everything allowed
    // does, including both ends of the staff range.
    QCOMPARE(seenIntervals, allowedIntervals);
    QCOMPARE(seenKeys, allowedKeys);
    QCOMPARE(lowest, 0);
    QCOMPARE(highest, 20);
    // False only when prima is the sole interval, and then neither direction may have been seen.
    // The set is sorted, so its first element is the smallest.
    const bool anyStep = allowedIntervals.size() > 1 || *allowedIntervals.begin() != 0;
    QCOMPARE(seenUp, anyStep && direction != Down);
    QCOMPARE(seenDown, anyStep && direction != Up);
    // First and last of a sorted set are the extremes. In case A both must be 0.
    QCOMPARE(*seenAccidentals.begin(), -maxAccidental);
    QCOMPARE(*seenAccidentals.rbegin(), maxAccidental);
    if (onlyPerfectRepeatable)
        QVERIFY2(repeats > 0, "a prima or oktáva is never compared, so it must sometimes repeat");
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestGenerator)
#include "tst_generator.moc"
