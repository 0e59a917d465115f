// The drill's rules on the model alone, without a widget: the set's lifecycle, carry-over,
// repeats, judging, pacing and the key map.
#include "drill/drill.h"
#include "drill/keymap.h"

#include <QtTest>

using namespace sluchovka;

namespace {

// Each call makes a new note object, so a test can compare Nota1.get() of two slots to tell
// whether they share the very same note or hold equal copies.
std::shared_ptr<clsNota> note(int absVyska, int posuvka = 0)
{
    auto n = std::make_shared<clsNota>();
    n->setAbsVyska(static_cast<std::int16_t>(absVyska));
    n->setPosuvka(static_cast<std::int16_t>(posuvka));
    return n;
}

// C -> E a third above (velká tercie), or the notes given.
Ukol task(int stav = Volny, int abs1 = 29, int abs2 = 31)
{
    // AbsVyska counts letter steps, not semitones: 29 to 31 is two letters on, so the right
    // interval button for the default task is index 2.
    return Ukol{0, note(abs1), note(abs2), stav};
}

// Fills a slot with task(...).
void putTask(TaskSet &set, int n, int stav = Volny, int abs1 = 29, int abs2 = 31)
{
    set(n) = task(stav, abs1, abs2);
}

// The two restrictions, namesOnly and noAccidentals, keep the defaults of RangeChoice; a test that
// needs them sets them on the result before it makes its drill.
RangeChoice everything()
{
    RangeChoice r;
    r.intervals.fill(true);
    r.keys.fill(true);
    return r;
}

// Without a limit the timeLimit flag is off and limitSeconds still gets 5, so the flag and not the
// number says whether a task is timed.
MethodChoice method(bool recognise = true, std::optional<int> limit = std::nullopt)
{
    MethodChoice m;
    m.recognise = recognise;
    m.timeLimit = limit.has_value();
    m.limitSeconds = limit.value_or(5);
    return m;
}

// A drill in a running set with task 1 (velká tercie, C -> E) on show and waiting for its answer.
struct Running {
    // The drill is not bound to a source of chance: start() and nextTask() take one with each
    // call, so the two live side by side and a test passes r.random on. The fixed seed keeps
    // generated tasks the same from run to run.
    Drill drill;
    SeededRandom random{3};

    // The order matters. start() lays out a fresh set, so task 1 can be prepared only after it,
    // and nextTask() must come before showTask(), which puts the task on the screen. A failing
    // QCOMPARE or QVERIFY in here returns from the constructor alone: the failure is recorded, but
    // the test that made the object goes on.
    explicit Running(const MethodChoice &m = method(), const RangeChoice &range = everything())
    {
        drill.setMethod(m, 157);
        drill.setRange(range);
        drill.start(random);
        drill.prepareTask(1, task(Opakovat)); // prepared, so nextTask keeps it
        QCOMPARE(drill.nextTask(random), NextStep::ShowTask);
        QVERIFY(drill.showTask());
    }
    // Lets a test write Running r(3) for a recognising drill with 3 seconds a task. It has no
    // default argument, so that a plain Running r still picks the constructor above.
    explicit Running(std::optional<int> limit) : Running(method(true, limit)) {}
};

} // namespace

// Qt Test finds the private slots through the meta-object. Where a slot has a partner ending in
// _data, the partner runs first and the test then runs once for each row it added, reading the row
// with QFETCH. The tests keep no members, and each builds its own drill or set, so their order
// does not matter.
class TestDrill : public QObject {
    Q_OBJECT
private slots:
    void startPreparesAFreshSet();
    void nextTaskGeneratesOnlyFreeSlotsAndEndsAfterTheLast();
    void carryOver_data();
    void carryOver();
    void scheduleRepeats_data();
    void scheduleRepeats();
    void scheduleRepeatsReplacesAnotherRepeat();
    void judging_data();
    void judging();
    void pressesOutsideAWaitingTaskAreDropped();
    void pauses_data();
    void pauses();
    void holdStopsTheTicksUntilGoingOn();
    void timeLimitFillsTheBarAndTimesOut_data();
    void timeLimitFillsTheBarAndTimesOut();
    void tickAfterTheClockStoppedDoesNothing();
    void screenOfAVerdict_data();
    void screenOfAVerdict();
    void nextTaskResetsTheScreen_data();
    void nextTaskResetsTheScreen();
    void endOfASetLeavesTheResults();
    void framesFollowTheModeAndRestrictions_data();
    void framesFollowTheModeAndRestrictions();
    void commandKeys_data();
    void commandKeys();
    void confirmedSettings();
};

// Follows one drill through a whole life: never started, started, ended, forgotten, and started
// again after two verdicts. Ending and forgetting are separate steps, because the ended set is
// what the next start carries missed tasks over from.
void TestDrill::startPreparesAFreshSet()
{
    Drill d;
    SeededRandom random(1);
    QVERIFY(d.Ukoly().empty());
    QVERIFY(!d.running());
    d.start(random);
    QVERIFY(d.Ukoly().full());
    QCOMPARE(d.Aktualni(), 1);
    // In both counters -1 means that nothing is being counted: no pause after a verdict and no
    // answer time. Zero would not do, since a Prodleva of 0 is a pause whose next task is due on
    // the next tick.
    QCOMPARE(d.Prodleva(), -1);
    QCOMPARE(d.ZbyvaCasu(), -1);
    QCOMPARE(d.Sekundy(), 0);
    QVERIFY(d.running() && d.clockRunning() && !d.held() && !d.canHold());
    QCOMPARE(d.rightCount() + d.wrongCount(), 0);
    for (int n = 1; n <= kSetSize; ++n)
        QCOMPARE(d.Ukoly(n).Stav, int(Volny));

    d.endSet();
    QCOMPARE(d.Aktualni(), 0);
    QCOMPARE(d.Prodleva(), -1);
    QVERIFY(!d.running() && !d.clockRunning());
    QVERIFY(d.Ukoly().full()); // kept for the carry-over
    d.forgetSet();
    QVERIFY(d.Ukoly().empty());

    // A new set starts its counters afresh.
    d.start(random);
    // Task 1 is prepared so that interval 2 and quality 3 are known to be right; a generated task
    // would have an answer the test cannot name.
    d.prepareTask(1, task(Opakovat));
    d.nextTask(random);
    d.showTask();
    d.press(AnswerGroup::Interval, 2);
    d.press(AnswerGroup::Quality, 3);
    // The next task can be asked for straight after a verdict. The pause is counted by tick()
    // alone, and nextTask() does not wait for it.
    d.nextTask(random);
    d.showTask();
    // Task 2 is generated, so the sum is checked and not which counter rose. A wrong interval is
    // judged at once, while a right one would leave the task waiting for its quality, so the total
    // of 2 depends on what the seed puts in this slot.
    d.press(AnswerGroup::Interval, 0);
    QCOMPARE(d.rightCount() + d.wrongCount(), 2);
    d.endSet();
    d.start(random);
    QCOMPARE(d.rightCount(), 0);
    QCOMPARE(d.wrongCount(), 0);
    QCOMPARE(d.screen().rightCount + d.screen().wrongCount, 0);
}

// nextTask() goes by the state of the current slot: a Volny slot gets generated notes, an Opakovat
// slot is left as it was prepared, and a position past the last slot ends the set.
void TestDrill::nextTaskGeneratesOnlyFreeSlotsAndEndsAfterTheLast()
{
    Drill d;
    SeededRandom random(5);
    d.start(random);
    d.prepareTask(2, task(Opakovat, 40, 44));
    // A copy of the pointer, taken before nextTask() reaches slot 2. Comparing addresses later
    // shows that the notes were not replaced, even by notes of the same pitch.
    const auto prepared = d.Ukoly(2).Nota1;

    QCOMPARE(d.nextTask(random), NextStep::ShowTask);
    QVERIFY(d.Ukoly(1).Nota1 && d.Ukoly(1).Nota2); // generated
    QCOMPARE(d.Ukoly(1).Stav, int(Volny));
    // Calls the verdict directly, without showing the task or pressing a button; what matters here
    // is that it moves Aktualni on by one.
    d.AnswerRight();
    QCOMPARE(d.Aktualni(), 2);
    QCOMPARE(d.nextTask(random), NextStep::ShowTask);
    QCOMPARE(d.Ukoly(2).Nota1.get(), prepared.get()); // a prepared repeat is shown as it is

    // Runs Aktualni from 2 to 101, one past the last of the 100 slots, which is where nextTask()
    // answers EndSet. A drill that was never started gives Nothing instead.
    while (d.Aktualni() <= kSetSize)
        d.AnswerRight();
    QCOMPARE(d.nextTask(random), NextStep::EndSet);
    Drill idle;
    QCOMPARE(idle.nextTask(random), NextStep::Nothing);
}

// The carried tasks land on every other slot so that new tasks come between them. The even slots
// are used first, and the odd ones once all fifty of those are taken.
void TestDrill::carryOver_data()
{
    QTest::addColumn<QList<int>>("carried");   // slots marked Prenest in the kept set
    QTest::addColumn<QList<int>>("positions"); // where each lands in the next set, in order
    QTest::addColumn<bool>("full");
    QTest::newRow("three") << QList<int>{10, 40, 90} << QList<int>{2, 4, 6} << true;
    QTest::newRow("none") << QList<int>{} << QList<int>{} << true;
    QList<int> sixty, places;
    for (int n = 1; n <= 60; ++n) {
        sixty << n;
        // The first fifty go to 2, 4, up to 100. The 51st wraps to 2 * 1 - 1 = 1 and the 60th
        // lands on 2 * 10 - 1 = 19.
        places << (n <= 50 ? 2 * n : 2 * (n - 50) - 1);
    }
    QTest::newRow("more than half wraps to the odd slots") << sixty << places << true;
    // Before the first set there is nothing to carry from: the kept set is empty, and nextSet()
    // must still return a full set of free slots.
    QTest::newRow("no full set kept") << QList<int>{} << QList<int>{} << false;
}

void TestDrill::carryOver()
{
    QFETCH(QList<int>, carried);
    QFETCH(QList<int>, positions);
    QFETCH(bool, full);
    TaskSet kept;
    if (full) {
        kept.makeNew();
        // The pitches vary with the slot number, and every slot gets note objects of its own, so a
        // task that lands in the wrong place is noticed.
        for (int n : carried)
            putTask(kept, n, Prenest, 20 + n % 10, 22 + n % 10);
        // In the row with sixty tasks slot 21 is itself carried, so its state is set back to
        // Prenest below. Its notes stay the ones put here, which does no harm, as the comparison
        // reads them from the kept set afterwards.
        putTask(kept, 20 + 1, Opakovat); // a prepared repeat that is not the last is dropped
        if (carried.contains(21))
            kept(21).Stav = Prenest;
    }
    const TaskSet next = kept.nextSet();
    QVERIFY(next.full());
    // Collects the slots that were accounted for. All others must be Volny and without notes,
    // which also shows that the Opakovat in slot 21 was not taken along when it is not among the
    // carried ones.
    QSet<int> taken;
    for (int i = 0; i < carried.size(); ++i) {
        const Ukol &slot = next(positions[i]);
        QCOMPARE(slot.Stav, int(Opakovat));
        QCOMPARE(slot.Nota1.get(), kept(carried[i]).Nota1.get()); // the very same notes
        taken << positions[i];
    }
    for (int n = 1; n <= kSetSize; ++n)
        if (!taken.contains(n)) {
            QCOMPARE(next(n).Stav, int(Volny));
            QVERIFY(!next(n).Nota1);
        }
}

// A miss in slot n comes back in n + 2, n + 5, n + 9 and n + 17, as far as these lie within the
// 100 slots. The last one that fits is marked Prenest, to be carried into the next set, and those
// before it Opakovat.
void TestDrill::scheduleRepeats_data()
{
    QTest::addColumn<int>("missed");
    QTest::addColumn<QList<int>>("opakovat");
    QTest::addColumn<int>("prenest"); // 0: nothing scheduled
    QTest::newRow("1") << 1 << QList<int>{3, 6, 10} << 18;
    // The last miss for which all four places fit: 83 + 17 is exactly 100.
    QTest::newRow("83") << 83 << QList<int>{85, 88, 92} << 100;
    // Here 84 + 17 = 101 falls outside the set, so the mark Prenest moves up to the third place,
    // 84 + 9 = 93.
    QTest::newRow("84") << 84 << QList<int>{86, 89} << 93;
    QTest::newRow("91") << 91 << QList<int>{93, 96} << 100;
    QTest::newRow("92") << 92 << QList<int>{94} << 97;
    QTest::newRow("95") << 95 << QList<int>{97} << 100;
    QTest::newRow("96") << 96 << QList<int>{} << 98;
    QTest::newRow("98") << 98 << QList<int>{} << 100;
    // Already the nearest place, 99 + 2 = 101, is past the end, so nothing is scheduled and
    // nothing is carried over.
    QTest::newRow("99") << 99 << QList<int>{} << 0;
    QTest::newRow("100") << 100 << QList<int>{} << 0;
}

// Walks the whole set and not just the expected places, so a repeat written to a wrong slot fails
// too. Klic is set to 2 because task() leaves it at 0, the copy of which could pass for a slot
// that was never given a key.
void TestDrill::scheduleRepeats()
{
    QFETCH(int, missed);
    QFETCH(QList<int>, opakovat);
    QFETCH(int, prenest);
    TaskSet set;
    set.makeNew();
    putTask(set, missed, Chybne);
    set(missed).Klic = 2;
    set.scheduleRepeats(missed);
    for (int n = 1; n <= kSetSize; ++n) {
        const Ukol &slot = set(n);
        int expected = Volny;
        if (n == missed)
            expected = Chybne;
        else if (opakovat.contains(n))
            expected = Opakovat;
        else if (n == prenest)
            expected = Prenest;
        QCOMPARE(slot.Stav, expected);
        if (expected == Opakovat || expected == Prenest) {
            QCOMPARE(slot.Klic, 2);
            // A repeat shares the note objects of the missed task and does not copy them. Whoever
            // changed a note through one slot would change it in all its repeats.
            QCOMPARE(slot.Nota1.get(), set(missed).Nota1.get());
            QCOMPARE(slot.Nota2.get(), set(missed).Nota2.get());
        }
    }
}

// Slot 12 is 10 + 2, the first place for a miss in slot 10, and already holds another task marked
// Prenest. The newer miss takes the slot over, both its state and its notes.
void TestDrill::scheduleRepeatsReplacesAnotherRepeat()
{
    TaskSet set;
    set.makeNew();
    putTask(set, 12, Prenest, 20, 22);
    putTask(set, 10, Chybne, 30, 32);
    set.scheduleRepeats(10);
    QCOMPARE(set(12).Stav, int(Opakovat));
    QCOMPARE(set(12).Nota1.get(), set(10).Nota1.get());
}

void TestDrill::judging_data()
{
    // The task is C -> E: interval 2 (tercie), quality 3 (velká); the second note's letter is
    // index 2 (E), its accidental index 2 (none).
    QTest::addColumn<bool>("recognise");
    QTest::addColumn<bool>("namesOnly");
    QTest::addColumn<bool>("noAccidentals");
    QTest::addColumn<QList<int>>("presses"); // pairs: group, index
    QTest::addColumn<int>("verdict");        // of the last press
    QTest::addColumn<int>("splneno");
    // The rows carry groups and verdicts as plain ints, so that one QList<int> can hold group and
    // button in turn; judging() casts them back.
    const int I = int(AnswerGroup::Interval), V = int(AnswerGroup::Quality);
    const int T = int(AnswerGroup::Letter), P = int(AnswerGroup::Accidental);
    const int none = int(Verdict::None), right = int(Verdict::Right), wrong = int(Verdict::Wrong);
    QTest::newRow("interval then quality") << true << false << false << QList<int>{I, 2, V, 3} << right << 2;
    QTest::newRow("quality then interval") << true << false << false << QList<int>{V, 3, I, 2} << right << 2;
    // Splneno tells how much of the answer is done: 1 after one right half, 2 when it is complete.
    // A right half alone brings no verdict, while a wrong one is judged at once.
    QTest::newRow("right interval alone") << true << false << false << QList<int>{I, 2} << none << 1;
    QTest::newRow("wrong interval") << true << false << false << QList<int>{I, 3} << wrong << 0;
    QTest::newRow("right interval, wrong quality") << true << false << false << QList<int>{I, 2, V, 4} << wrong << 1;
    // With the quality frame hidden there is no second half to wait for, so the single right press
    // takes Splneno straight to 2 and gives the verdict.
    QTest::newRow("names only: the interval is all") << true << true << false << QList<int>{I, 2} << right << 2;
    QTest::newRow("letter then accidental") << false << false << false << QList<int>{T, 2, P, 2} << right << 2;
    QTest::newRow("wrong accidental") << false << false << false << QList<int>{P, 3} << wrong << 0;
    QTest::newRow("no accidentals: the letter is all") << false << false << true << QList<int>{T, 2} << right << 2;
    QTest::newRow("wrong letter") << false << false << true << QList<int>{T, 1} << wrong << 0;
    // A press in a hidden frame is dropped: neither marked nor judged.
    QTest::newRow("recognise group in construct mode") << false << false << false << QList<int>{I, 2} << none << 0;
    QTest::newRow("quality while only names are asked") << true << true << false << QList<int>{V, 3} << none << 0;
    QTest::newRow("accidental while accidentals are off") << false << false << true << QList<int>{P, 2} << none << 0;
}

// Feeds the presses of a row to the drill two numbers at a time, then checks that verdict,
// counters, slot state and pause all agree on the outcome.
void TestDrill::judging()
{
    QFETCH(bool, recognise);
    QFETCH(bool, namesOnly);
    QFETCH(bool, noAccidentals);
    QFETCH(QList<int>, presses);
    QFETCH(int, verdict);
    QFETCH(int, splneno);
    RangeChoice range = everything();
    range.namesOnly = namesOnly;
    range.noAccidentals = noAccidentals;
    Running r(method(recognise), range);
    PressResult result;
    for (int i = 0; i < presses.size(); i += 2) {
        const AnswerGroup group = AnswerGroup(presses[i]);
        // Keeps the result of the last press only, which is the one the row's verdict belongs to.
        // That accepted equals frameShown holds since no row presses a group twice or goes on
        // after a verdict.
        result = r.drill.press(group, presses[i + 1]);
        // Taken exactly in the frames shown, and then its button is marked and the focus moves on.
        QCOMPARE(result.accepted, r.drill.frameShown(group));
        QCOMPARE(result.focus, result.accepted ? FocusTarget::EndSession : FocusTarget::Unchanged);
        QCOMPARE(r.drill.screen().groups[groupIndex(group)].marked, result.accepted ? presses[i + 1] : -1);
    }
    QCOMPARE(int(result.verdict), verdict);
    QCOMPARE(r.drill.Reseni().Splneno, splneno);
    // The name of the interval comes from the task and not from the presses, so it is there after
    // a wrong answer as well, and even with no verdict yet.
    QCOMPARE(r.drill.Reseni().Popis, QStringLiteral("velká tercie"));
    const bool judged = verdict != int(Verdict::None);
    // The verdict itself moves Aktualni to the next slot, before the pause has run. Until then the
    // slot keeps the state Opakovat that it was prepared with.
    QCOMPARE(r.drill.Aktualni(), judged ? 2 : 1);
    QCOMPARE(r.drill.rightCount(), verdict == int(Verdict::Right) ? 1 : 0);
    QCOMPARE(r.drill.wrongCount(), verdict == int(Verdict::Wrong) ? 1 : 0);
    QCOMPARE(r.drill.Ukoly(1).Stav, verdict == int(Verdict::Right)   ? int(Spravne)
                                    : verdict == int(Verdict::Wrong) ? int(Chybne)
                                                                     : int(Opakovat));
    // A verdict loads the counter with the pause that belongs to it; from there the ticks count it
    // down.
    QCOMPARE(r.drill.Prodleva(), verdict == int(Verdict::Right)   ? r.drill.ProdlevaSpravne()
                               : verdict == int(Verdict::Wrong) ? r.drill.ProdlevaChybne()
                                                                : -1);
    QCOMPARE(r.drill.canHold(), judged);
    if (verdict == int(Verdict::Wrong))
        QCOMPARE(r.drill.Ukoly(3).Stav, int(Opakovat)); // the miss comes back
}

// The model guards itself against presses it cannot use: no set, no such button, a group already
// answered, a task already judged. Each is refused with accepted false and leaves the counters
// alone.
void TestDrill::pressesOutsideAWaitingTaskAreDropped()
{
    Drill idle;
    QVERIFY(!idle.press(AnswerGroup::Interval, 2).accepted);
    QVERIFY(!idle.pressable(AnswerGroup::Interval, 2));

    Running r;
    QVERIFY(!r.drill.press(AnswerGroup::Interval, 10).accepted); // no such button
    QVERIFY(r.drill.pressable(AnswerGroup::Interval, 3));
    QVERIFY(r.drill.press(AnswerGroup::Interval, 2).accepted);
    // An accepted press closes its whole group, the other buttons as well as the pressed one, so a
    // half answer cannot be corrected.
    QVERIFY(!r.drill.pressable(AnswerGroup::Interval, 3) && !r.drill.pressable(AnswerGroup::Interval, 2));
    QVERIFY(!r.drill.press(AnswerGroup::Interval, 3).accepted); // one press a group
    QCOMPARE(int(r.drill.press(AnswerGroup::Quality, 3).verdict), int(Verdict::Right));
    // After the verdict nothing more is judged: no second verdict for the task.
    QVERIFY(!r.drill.pressable(AnswerGroup::Quality, 0));
    QVERIFY(!r.drill.press(AnswerGroup::Quality, 0).accepted);
    QCOMPARE(r.drill.rightCount() + r.drill.wrongCount(), 1);
}

void TestDrill::pauses_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("pause");
    QTest::newRow("right, 1") << true << 1;
    QTest::newRow("wrong, 2") << false << 2;
    QTest::newRow("right, 5") << true << 5;
}

void TestDrill::pauses()
{
    QFETCH(bool, right);
    QFETCH(int, pause);
    MethodChoice m = method();
    // The two pauses differ in every row: 1 and 2, 1 and 2, 5 and 2. A drill that took the pause
    // of the other verdict would therefore be found out.
    m.pauseAfterRight = right ? pause : 1;
    m.pauseAfterWrong = right ? 2 : pause;
    Running r(m);
    QVERIFY(r.drill.tick().clockAdvanced); // a waiting task's tick counts on the clock
    QCOMPARE(r.drill.Sekundy(), 1);
    QCOMPARE(r.drill.screen().clock, 1);
    // A right answer takes two presses, the interval and then the quality. The wrong one is over
    // after the first, and a second press would be refused.
    r.drill.press(AnswerGroup::Interval, right ? 2 : 0);
    if (right)
        r.drill.press(AnswerGroup::Quality, 3);
    // The next task is due on tick pause + 1 after the verdict; the clock stands meanwhile.
    for (int t = 1; t <= pause; ++t) {
        // With a pause of 2, Prodleva goes from 2 to 1 to 0 on these ticks, and the tick after
        // them finds 0 and reports the next task as due.
        const Tick tick = r.drill.tick();
        QVERIFY(!tick.showNextTask && !tick.clockAdvanced);
    }
    QVERIFY(r.drill.tick().showNextTask);
    QCOMPARE(r.drill.Sekundy(), 1);
}

void TestDrill::holdStopsTheTicksUntilGoingOn()
{
    Running r;
    QVERIFY(!r.drill.canHold()); // only between a verdict and the next task
    // A wrong press starts the default pause of 2, which the two ticks below bring down to 0.
    r.drill.press(AnswerGroup::Interval, 0);
    r.drill.tick();
    r.drill.tick();
    QCOMPARE(r.drill.Prodleva(), 0); // the next task is due on the next tick...
    QVERIFY(r.drill.canHold());
    r.drill.hold(); // ...but a hold on the last second still holds
    QVERIFY(r.drill.held());
    // A hold replaces the count with -2, a value of its own beside the -1 of no pause; the rest of
    // the pause is not remembered.
    QCOMPARE(r.drill.Prodleva(), -2);
    for (int t = 0; t < 10; ++t) {
        const Tick tick = r.drill.tick();
        QVERIFY(!tick.showNextTask && !tick.clockAdvanced && !tick.bar);
    }
    // Going on lifts the hold but does not show the next task by itself; the caller asks for it
    // with nextTask(), which sets Prodleva back to -1.
    r.drill.goOn();
    QVERIFY(!r.drill.held());
    QCOMPARE(r.drill.nextTask(r.random), NextStep::ShowTask);
    QCOMPARE(r.drill.Prodleva(), -1);
    QVERIFY(!r.drill.canHold());
    r.drill.endSet();
    QVERIFY(!r.drill.held());

    // A set ended while held starts the next one not held.
    Running held;
    held.drill.press(AnswerGroup::Interval, 0);
    held.drill.hold();
    held.drill.endSet();
    QVERIFY(!held.drill.held() && !held.drill.screen().held);
}

// KrokCasu is 157 / limit + 1 in whole numbers, 157 being what Running hands to setMethod(). The
// added 1 makes limit * krok always exceed 157. The top of a band is the seconds left after the
// tick times krok.
void TestDrill::timeLimitFillsTheBarAndTimesOut_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("krok");
    QTest::addColumn<QList<int>>("bands"); // top of each band filled before the last tick
    // 157 / 5 + 1 = 32. After the first tick 4 seconds are left and the band starts at 4 * 32 =
    // 128; then come 96, 64 and 32, and the fifth tick fills the whole bar.
    QTest::newRow("5 s") << 5 << 32 << QList<int>{128, 96, 64, 32};
    QTest::newRow("1 s") << 1 << 158 << QList<int>{};
    // 157 / 600 is 0, so the added 1 keeps the step from being zero. The first tick leaves 599
    // seconds, hence a top of 599 * 1.
    QTest::newRow("600 s") << 600 << 1 << QList<int>{599, 598};
}

void TestDrill::timeLimitFillsTheBarAndTimesOut()
{
    QFETCH(int, limit);
    QFETCH(int, krok);
    QFETCH(QList<int>, bands);
    Running r(limit);
    QCOMPARE(r.drill.KrokCasu(), krok);
    QCOMPARE(r.drill.ZbyvaCasu(), limit);
    for (int top : bands) {
        const Tick tick = r.drill.tick();
        QVERIFY(tick.bar && !tick.bar->whole && !tick.timedOut);
        QCOMPARE(tick.bar->top, top);
        QCOMPARE(tick.bar->bottom, top + krok);
        QCOMPARE(r.drill.screen().barFilledFrom, std::optional<int>(top));
    }
    // With 5 seconds and 4 bands, 5 > 4 + 1 is false and the next tick is the last one; 1 > 0 + 1
    // is false too. With 600 seconds and 2 bands the test stops here.
    if (limit > static_cast<int>(bands.size()) + 1)
        return; // the long limit is only checked for its first bands
    const Tick last = r.drill.tick();
    QVERIFY(last.bar && last.bar->whole);
    QVERIFY(last.timedOut);
    QCOMPARE(r.drill.screen().barFilledFrom, std::optional<int>(0));
    QCOMPARE(r.drill.screen().verdict, QStringLiteral("Časový limit vypršel!"));
    // Running out of time is judged as a wrong answer: it counts as one, marks the slot Chybne and
    // starts the pause for a miss.
    QCOMPARE(r.drill.wrongCount(), 1);
    QCOMPARE(r.drill.Ukoly(1).Stav, int(Chybne));
    QCOMPARE(r.drill.ZbyvaCasu(), -1);
    QCOMPARE(r.drill.Prodleva(), r.drill.ProdlevaChybne());
    QVERIFY(!r.drill.tick().bar); // nothing more after the verdict
}

// A tick that arrives after stopClock() must neither use up answer time nor move the clock,
// although the task is still unanswered.
void TestDrill::tickAfterTheClockStoppedDoesNothing()
{
    Running r(3);
    r.drill.stopClock();
    const Tick tick = r.drill.tick();
    QVERIFY(!tick.clockAdvanced && !tick.bar && !tick.showNextTask && !tick.timedOut);
    QCOMPARE(r.drill.ZbyvaCasu(), 3);
    QCOMPARE(r.drill.Sekundy(), 0);
}

void TestDrill::screenOfAVerdict_data()
{
    // Task 1 is C -> E, velká tercie, in the treble clef.
    QTest::addColumn<bool>("recognise");
    QTest::addColumn<int>("how"); // 0 right, 1 a wrong press, 2 out of time
    QTest::addColumn<QString>("verdict");
    QTest::newRow("recognise, right") << true << 0 << "";
    QTest::newRow("recognise, wrong") << true << 1 << "Chyba!";
    QTest::newRow("recognise, out of time") << true << 2 << "Časový limit vypršel!";
    QTest::newRow("construct, right") << false << 0 << "";
    QTest::newRow("construct, wrong") << false << 1 << "Chyba!";
    QTest::newRow("construct, out of time") << false << 2 << "Časový limit vypršel!";
}

// Takes the screen before and after the verdict and compares the two, and also checks the staff
// foretold by staffAfterVerdict() against the one the verdict really leaves. The forecast is asked
// for while the task still waits, so it must not change the drill.
void TestDrill::screenOfAVerdict()
{
    QFETCH(bool, recognise);
    QFETCH(int, how);
    QFETCH(QString, verdict);
    Running r(method(recognise, 3));
    const DrillScreen before = r.drill.screen();
    // Shown as the mode shows it: the second note hidden in construct mode, both sounded.
    QCOMPARE(before.staff.second.Hide(), !recognise);
    QVERIFY(!before.staff.first.Hide() && !before.staff.first.Silent() && !before.staff.second.Silent());
    QCOMPARE(before.prompt.text, recognise ? QString() : QStringLiteral("v.3"));
    QCOMPARE(before.prompt.arrow, recognise ? QString() : QStringLiteral("\u21E7"));
    QCOMPARE(before.prompt.spoken, recognise ? QString() : QStringLiteral("velká tercie stoupající"));
    QCOMPARE(before.promptShown, !recognise);
    QCOMPARE(before.taskNumber, 1);
    QCOMPARE(r.drill.shownTask(), &r.drill.Ukoly(1));

    // The staff the verdict will leave, as the window draws it ahead.
    const StaffShown foretold = r.drill.staffAfterVerdict(how == 0 ? Verdict::Right : Verdict::Wrong);

    const AnswerGroup first = recognise ? AnswerGroup::Interval : AnswerGroup::Letter;
    const AnswerGroup second = recognise ? AnswerGroup::Quality : AnswerGroup::Accidental;
    if (how == 0) {
        r.drill.press(first, 2);
        r.drill.press(second, recognise ? 3 : 2);
    } else if (how == 1) {
        // Index 4 is wrong in both modes, as the right button is index 2 for the interval and for
        // the letter alike.
        r.drill.press(first, 4);
    } else {
        // The first half is answered rightly and the three ticks then use up the limit of 3
        // seconds. Half an answer does not save the task: it counts as wrong.
        r.drill.press(first, 2);
        for (int t = 0; t < 3; ++t)
            r.drill.tick();
    }
    const DrillScreen s = r.drill.screen();
    QCOMPARE(s.verdict, verdict);
    QCOMPARE(s.rightCount, how == 0 ? 1 : 0);
    QCOMPARE(s.wrongCount, how == 0 ? 0 : 1);
    QVERIFY(s.canHold && !s.held && s.running);
    // Only a right verdict turns the staff yellow; both print the interval's name.
    QCOMPARE(s.staff.highlighted, how == 0);
    QCOMPARE(s.staff.printed, QStringLiteral("velká tercie"));
    // Construct mode draws the second note with the verdict, silent; recognise mode draws nothing.
    QCOMPARE(s.staff.drawing, before.staff.drawing + (recognise ? 0 : 1));
    QVERIFY(!s.staff.second.Hide());
    QCOMPARE(s.staff.first.Silent(), !recognise);
    QCOMPARE(s.staff.second.Silent(), !recognise);
    // The task's own notes, which its repeats share, are never flagged.
    QVERIFY(!r.drill.Ukoly(1).Nota2->Hide() && !r.drill.Ukoly(1).Nota1->Silent());
    // Just as foretold.
    QCOMPARE(foretold.drawing, s.staff.drawing);
    QCOMPARE(foretold.clef, s.staff.clef);
    QCOMPARE(foretold.highlighted, s.staff.highlighted);
    QCOMPARE(foretold.printed, s.staff.printed);
    // The flags Hide and Silent are compared along with the pitch, since construct mode changes
    // them with the verdict while pitch and accidental stay.
    for (const auto &[told, shown] : {std::pair(foretold.first, s.staff.first), std::pair(foretold.second, s.staff.second)}) {
        QCOMPARE(told.AbsVyska(), shown.AbsVyska());
        QCOMPARE(told.Posuvka(), shown.Posuvka());
        QCOMPARE(told.Hide(), shown.Hide());
        QCOMPARE(told.Silent(), shown.Silent());
    }
    // Every shown frame is off; the pressed buttons stay marked.
    QCOMPARE(s.groups[groupIndex(first)].marked, how == 1 ? 4 : 2);
    // The second group is marked only after a right answer; in the other two cases the verdict
    // falls before anything in it was pressed.
    QCOMPARE(s.groups[groupIndex(second)].marked, how == 0 ? (recognise ? 3 : 2) : -1);
    for (AnswerGroup g : kAnswerGroups) {
        // A verdict closes the frames that are shown and leaves the hidden ones open. What keeps a
        // hidden frame from being pressed is frameShown() and not this flag.
        QCOMPARE(s.groups[groupIndex(g)].open, !r.drill.frameShown(g));
        for (int i = 0; i < groupSize(g) && r.drill.frameShown(g); ++i)
            QVERIFY(!r.drill.pressable(g, i));
    }
    // The task on show is still the one answered, though Aktualni names the next slot.
    QCOMPARE(r.drill.Aktualni(), 2);
    QCOMPARE(r.drill.shownTask(), &r.drill.Ukoly(1));
    QCOMPARE(r.drill.shownTaskNumber(), 1);
    QCOMPARE(s.taskNumber, 1);
}

void TestDrill::nextTaskResetsTheScreen_data()
{
    QTest::addColumn<bool>("recognise");
    QTest::addColumn<bool>("right");
    QTest::newRow("recognise, after a right verdict") << true << true;
    QTest::newRow("recognise, after a wrong verdict") << true << false;
    QTest::newRow("construct, after a right verdict") << false << true;
    QTest::newRow("construct, after a wrong verdict") << false << false;
}

// Leaves a verdict on the screen, moves on to a prepared second task and checks that nothing of
// the first shows through. A miss in slot 1 schedules its repeats from slot 3 on, so the task
// prepared in slot 2 survives both cases.
void TestDrill::nextTaskResetsTheScreen()
{
    QFETCH(bool, recognise);
    QFETCH(bool, right);
    Running r(method(recognise, 4));
    // The next task: a prima, so that the prompt of construct mode changes.
    r.drill.prepareTask(2, Ukol{2, note(20), note(20), Opakovat});
    const AnswerGroup first = recognise ? AnswerGroup::Interval : AnswerGroup::Letter;
    if (right) {
        r.drill.press(first, 2);
        r.drill.press(recognise ? AnswerGroup::Quality : AnswerGroup::Accidental, recognise ? 3 : 2);
    } else {
        // The tick fills a first band and takes the time left from 4 to 3, so that the reset of
        // the bar and of the limit has something to undo.
        r.drill.tick();
        r.drill.press(first, 0);
    }
    // Read after the verdict and not before, because in construct mode the verdict draws the staff
    // once itself.
    const int drawn = r.drill.screen().staff.drawing;
    QCOMPARE(r.drill.nextTask(r.random), NextStep::ShowTask);
    QVERIFY(r.drill.showTask());
    const DrillScreen s = r.drill.screen();
    // The verdict's label goes, and with it the name printed, the yellow and the bar.
    QCOMPARE(s.verdict, QString());
    QCOMPARE(s.staff.printed, QString());
    QVERIFY(!s.staff.highlighted);
    QCOMPARE(s.barFilledFrom, std::nullopt);
    QCOMPARE(r.drill.ZbyvaCasu(), 4);
    QVERIFY(!s.canHold);
    QCOMPARE(s.taskNumber, 2);
    QCOMPARE(s.staff.drawing, drawn + 1);
    QCOMPARE(s.staff.clef, 2);
    QCOMPARE(s.staff.second.Hide(), !recognise);
    QVERIFY(!s.staff.first.Silent() && !s.staff.second.Silent());
    // Both notes are at 20, so the prompt is the prima, and with no direction between them there
    // is no arrow.
    QCOMPARE(s.prompt.text, recognise ? QString() : QStringLiteral("č.1"));
    QCOMPARE(s.prompt.arrow, QString());
    for (AnswerGroup g : kAnswerGroups)
        if (recogniseGroup(g) == recognise)
            QCOMPARE(s.groups[groupIndex(g)], AnswerGroupShown{});
}

// A set ends on the screen in two steps. stopSet() stops the drill and frees the buttons but
// leaves the last task's staff, and showIdle() then clears everything but the results.
void TestDrill::endOfASetLeavesTheResults()
{
    RangeChoice range = everything();
    // The first key ticked is index 2, which is the clef the idle staff must show. The task itself
    // has Klic 0, so the two cannot be mistaken for each other.
    range.keys = {false, false, true, true};
    Running r(method(false, 5), range);
    r.drill.tick();
    r.drill.tick();
    r.drill.press(AnswerGroup::Letter, 0); // wrong
    r.drill.stopSet();
    DrillScreen s = r.drill.screen();
    // Stopped, the last task still on the staff until the notice has been read.
    QVERIFY(!s.running && !s.canHold && !s.held);
    QCOMPARE(s.staff.printed, QStringLiteral("velká tercie"));
    QVERIFY(!r.drill.shownTask());
    for (AnswerGroup g : {AnswerGroup::Letter, AnswerGroup::Accidental})
        QCOMPARE(s.groups[groupIndex(g)], AnswerGroupShown{});
    const int drawn = s.staff.drawing;
    r.drill.showIdle();
    s = r.drill.screen();
    QCOMPARE(s.staff.drawing, drawn + 1); // drawn anew, which also stops a note still to sound
    QCOMPARE(s.staff.clef, 2); // the first ticked clef, without notes
    QVERIFY(s.staff.first.Hide() && s.staff.second.Hide() && s.staff.first.Silent() && s.staff.second.Silent());
    QCOMPARE(s.staff.printed, QString());
    QCOMPARE(s.verdict, QString());
    QCOMPARE(s.prompt, PromptShown{});
    QCOMPARE(s.barFilledFrom, std::nullopt);
    // The results stay until the next Start.
    QCOMPARE(s.wrongCount, 1);
    QCOMPARE(s.clock, 2);
    QCOMPARE(s.taskNumber, 1);

    // The idle staff follows the range at once: setRange() alone changes the clef, with no second
    // showIdle().
    range.keys.fill(false);
    r.drill.setRange(range);
    QCOMPARE(r.drill.screen().staff.clef, 4); // no clef ticked: no clef drawn
}

void TestDrill::framesFollowTheModeAndRestrictions_data()
{
    QTest::addColumn<bool>("recognise");
    QTest::addColumn<bool>("namesOnly");
    QTest::addColumn<bool>("noAccidentals");
    QTest::addColumn<QString>("shown"); // I intervals, V quality, N letters, P accidentals
    QTest::newRow("recognise") << true << false << false << "IV";
    QTest::newRow("recognise, names only") << true << true << true << "I";
    // Each restriction touches one mode only: noAccidentals leaves the quality frame standing when
    // recognising, and namesOnly leaves the accidentals standing when constructing.
    QTest::newRow("recognise, no accidentals") << true << false << true << "IV";
    QTest::newRow("construct") << false << false << false << "NP";
    QTest::newRow("construct, no accidentals") << false << false << true << "N";
    QTest::newRow("construct, names only") << false << true << false << "NP";
}

// No set is started, so this also shows that the frames come from the settings alone and are right
// before the first Start.
void TestDrill::framesFollowTheModeAndRestrictions()
{
    QFETCH(bool, recognise);
    QFETCH(bool, namesOnly);
    QFETCH(bool, noAccidentals);
    QFETCH(QString, shown);
    Drill d;
    RangeChoice range = RangeChoice::initial();
    range.namesOnly = namesOnly;
    range.noAccidentals = noAccidentals;
    d.setRange(range);
    d.setMethod(method(recognise), 157);
    const DrillScreen s = d.screen();
    // The letters stand in the order of groupIndex(), which picks the one to look for in the row.
    // Reordering the groups means reordering this string.
    const QString letters = QStringLiteral("IVNP");
    for (AnswerGroup g : kAnswerGroups)
        QCOMPARE(s.framesShown[groupIndex(g)], shown.contains(letters[int(groupIndex(g))]));
    QCOMPARE(s.promptShown, !recognise);
}

// The same key is tried in the different states of a set, since what it may do depends on them:
// ending needs a running set, holding needs a verdict, and replaying needs a task on show.
void TestDrill::commandKeys_data()
{
    QTest::addColumn<int>("state"); // 0 idle, 1 waiting, 2 pause, 3 held, 4 pause already over
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("acts");
    QTest::addColumn<int>("focus");
    const int esc = KeyMeaning::EndSet, q = KeyMeaning::HoldOrGoOn, replay = KeyMeaning::Replay;
    const int unchanged = int(FocusTarget::Unchanged), hold = int(FocusTarget::Hold);
    QTest::newRow("Esc idle") << 0 << esc << false << unchanged;
    QTest::newRow("Esc waiting") << 1 << esc << true << unchanged;
    QTest::newRow("Esc in the pause") << 2 << esc << true << unchanged;
    QTest::newRow("Esc held") << 3 << esc << true << unchanged;
    QTest::newRow("Q idle") << 0 << q << false << unchanged;
    QTest::newRow("Q waiting") << 1 << q << false << unchanged;
    QTest::newRow("Q in the pause") << 2 << q << true << hold;
    QTest::newRow("Q held") << 3 << q << true << hold;
    QTest::newRow("Q when the pause is over") << 4 << q << true << hold;
    QTest::newRow("R idle") << 0 << replay << false << unchanged;
    QTest::newRow("R waiting") << 1 << replay << true << unchanged;
    QTest::newRow("R in the pause") << 2 << replay << true << unchanged;
    QTest::newRow("other key") << 1 << int(KeyMeaning::Nothing) << false << unchanged;
}

void TestDrill::commandKeys()
{
    QFETCH(int, state);
    QFETCH(int, kind);
    QFETCH(bool, acts);
    QFETCH(int, focus);
    Running r;
    if (state == 0)
        r.drill.endSet();
    // States 2, 3 and 4 all begin with a verdict; the steps below then hold the pause or let it
    // run down.
    if (state >= 2)
        r.drill.press(AnswerGroup::Interval, 0); // wrong: a pause of 2
    if (state == 3)
        r.drill.hold();
    // Two ticks use up the pause of 2. The next task is due but not yet shown, and Q must still
    // work in that last moment.
    if (state == 4) {
        r.drill.tick();
        r.drill.tick();
        QCOMPARE(r.drill.Prodleva(), 0);
    }
    // commandAction() only says whether the key would act and where the focus would go. The screen
    // checks that follow find the drill still in its state, for instance still held after Q.
    QCOMPARE(commandAction(KeyMeaning::Kind(kind), r.drill), (KeyAction{acts, FocusTarget(focus)}));
    const DrillScreen s = r.drill.screen();
    QCOMPARE(s.canHold, state >= 2);
    QCOMPARE(s.held, state == 3);
    QCOMPARE(s.running, state != 0);
}

void TestDrill::confirmedSettings()
{
    Drill d;
    // What every run starts with.
    QCOMPARE(d.method(), MethodChoice{});
    QCOMPARE(d.range(), RangeChoice::initial());
    QCOMPARE(d.ProdlevaSpravne(), 1);
    QCOMPARE(d.ProdlevaChybne(), 2);
    QCOMPARE(d.timeLimit(), std::nullopt);
    // Limit and pauses all get different numbers, none of them a default, so two values swapped on
    // the way would show. The step for 7 seconds is 157 / 7 + 1 = 23.
    MethodChoice m = method(false, 7);
    m.pauseAfterRight = 3;
    m.pauseAfterWrong = 4;
    d.setMethod(m, 157);
    QCOMPARE(d.method(), m);
    QCOMPARE(d.ProdlevaSpravne(), 3);
    QCOMPARE(d.ProdlevaChybne(), 4);
    QCOMPARE(d.timeLimit(), std::optional<int>(7));
    QCOMPARE(d.KrokCasu(), 157 / 7 + 1);
    QVERIFY(!d.recognising());
    QVERIFY(d.screen().timeBarShown);

    // Applied again within a set, the method stops the answer time and clears the bar.
    Running r(method(false, 3));
    r.drill.tick();
    QCOMPARE(r.drill.ZbyvaCasu(), 2);
    QVERIFY(r.drill.screen().barFilledFrom);
    // Even the same method, set again, ends the running answer time and clears prompt and bar; the
    // drill does not look whether anything changed.
    r.drill.setMethod(r.drill.method(), 157);
    QCOMPARE(r.drill.ZbyvaCasu(), -1);
    QCOMPARE(r.drill.screen().barFilledFrom, std::nullopt);
    QCOMPARE(r.drill.screen().prompt, PromptShown{});

    // A slot that poses no task shows nothing: no task is on show to replay.
    r.drill.press(AnswerGroup::Letter, 0);
    // The wrong letter has moved the set on to slot 2. Its state is Opakovat, so nextTask() does
    // not fill in notes and still answers ShowTask; it is showTask() that finds no task there and
    // returns false.
    r.drill.prepareTask(2, Ukol{0, nullptr, nullptr, Opakovat});
    QCOMPARE(r.drill.nextTask(r.random), NextStep::ShowTask);
    QVERIFY(!r.drill.showTask());
    QVERIFY(!r.drill.shownTask());
    QVERIFY(!commandAction(KeyMeaning::Replay, r.drill).acts);
}

// Runs the tests under a QCoreApplication, so they need no display; a test that makes a widget
// cannot be added here.
QTEST_GUILESS_MAIN(TestDrill)
#include "tst_drill.moc"
