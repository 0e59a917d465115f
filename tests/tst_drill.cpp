// The drill's rules on the model alone, without a widget: the set's lifecycle, carry-over,
// repeats, judging, pacing and the key map.
#include "drill/drill.h"

#include <QtTest>

using namespace sluchovka;

namespace {

// Makes a new note object on each call, so tests that compare Nota1.get() pointers can tell a
// shared note from an equal copy.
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
    return Ukol{0, note(abs1), note(abs2), stav};
}

// Fills a slot with task(...).
void putTask(TaskSet &set, int n, int stav = Volny, int abs1 = 29, int abs2 = 31)
{
    set(n) = task(stav, abs1, abs2);
}

// Switches on each interval and key but leaves namesOnly and noAccidentals at their defaults;
// judging() sets both itself before it presses.
RangeChoice everything()
{
    RangeChoice r;
    r.intervals.fill(true);
    r.keys.fill(true);
    return r;
}

// A drill in a running set with task 1 (velká tercie) on show and waiting for its answer.
struct Running {
    // The members are built in this order before the constructor body runs, so the body can
    // already use random and range. The fixed seed makes runs repeatable.
    Drill drill;
    SeededRandom random{3};
    RangeChoice range = everything();

    explicit Running(std::optional<int> limit = std::nullopt)
    {
        // The limit is set before the set starts because showTask below is handed
        // drill.timeLimit(). With nullopt the task has no countdown, and ticks then report no bar
        // and no timeout.
        drill.setTimeLimit(limit, 157);
        // start fills the set with free slots, so task 1 has to be prepared after it. Prepared
        // earlier, it would not be in the new set.
        drill.start(random);
        drill.prepareTask(1, task(Opakovat)); // prepared, so nextTask keeps it
        QCOMPARE(drill.nextTask(range, random), NextStep::ShowTask);
        QVERIFY(drill.showTask(drill.timeLimit()));
    }
};

} // namespace

// Qt Test runs these slots in the order declared, and a slot with a _data partner once per row of
// its table. The class has no members and each test builds its own Drill, so no row depends on
// another.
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
};

void TestDrill::startPreparesAFreshSet()
{
    Drill d;
    SeededRandom random(1);
    QVERIFY(d.Ukoly().empty());
    QVERIFY(!d.running());
    d.start(random);
    QVERIFY(d.Ukoly().full());
    QCOMPARE(d.Aktualni(), 1);
    // Prodleva is a countdown with two special values: -1 means no pause is running and -2 that
    // the drill is held. From 0 upwards it is the number of ticks still to pass before the tick
    // that calls for the next task.
    QCOMPARE(d.Prodleva(), -1);
    QCOMPARE(d.ZbyvaCasu(), -1);
    QCOMPARE(d.Sekundy(), 0);
    QVERIFY(d.running() && d.clockRunning() && !d.held() && !d.canHold());
    QCOMPARE(d.rightCount() + d.wrongCount(), 0);
    for (int n = 1; n <= kSetSize; ++n)
        QCOMPARE(d.Ukoly(n).Stav, int(Volny));

    // endSet stops the drill and sets Aktualni to 0 but leaves the slots alone; emptying them
    // takes the separate forgetSet.
    d.endSet();
    QCOMPARE(d.Aktualni(), 0);
    QCOMPARE(d.Prodleva(), -1);
    QVERIFY(!d.running() && !d.clockRunning());
    QVERIFY(d.Ukoly().full()); // kept for the carry-over
    d.forgetSet();
    QVERIFY(d.Ukoly().empty());
}

void TestDrill::nextTaskGeneratesOnlyFreeSlotsAndEndsAfterTheLast()
{
    Drill d;
    SeededRandom random(5);
    d.start(random);
    d.prepareTask(2, task(Opakovat, 40, 44));
    // Keeps the pointer from before the drill reaches slot 2. Comparing addresses later shows that
    // nextTask did not generate new notes there, which a comparison of pitches could miss.
    const auto prepared = d.Ukoly(2).Nota1;

    QCOMPARE(d.nextTask(everything(), random), NextStep::ShowTask);
    QVERIFY(d.Ukoly(1).Nota1 && d.Ukoly(1).Nota2); // generated
    QCOMPARE(d.Ukoly(1).Stav, int(Volny));
    // nextTask leaves Aktualni where it is; the verdict moves it on. That is why slot 1 is still
    // read as the current task above and 2 is expected below.
    d.AnswerRight();
    QCOMPARE(d.Aktualni(), 2);
    QCOMPARE(d.nextTask(everything(), random), NextStep::ShowTask);
    QCOMPARE(d.Ukoly(2).Nota1.get(), prepared.get()); // a prepared repeat is shown as it is

    // Runs Aktualni one past kSetSize without fetching the tasks in between, so nextTask meets a
    // position beyond the last slot and must end the set instead of reading it.
    while (d.Aktualni() <= kSetSize)
        d.AnswerRight();
    QCOMPARE(d.nextTask(everything(), random), NextStep::EndSet);
    // A drill that was never started must answer Nothing, not EndSet, as there is no set to end.
    Drill idle;
    QCOMPARE(idle.nextTask(everything(), random), NextStep::Nothing);
}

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
        // The first fifty take the even slots and the rest start again at the odd ones: n = 50
        // lands at 100, n = 51 at 1 and n = 60 at 19.
        places << (n <= 50 ? 2 * n : 2 * (n - 50) - 1);
    }
    QTest::newRow("more than half wraps to the odd slots") << sixty << places << true;
    // Even without a kept set the next one must come out full, with each of its slots free.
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
        for (int n : carried)
            putTask(kept, n, Prenest, 20 + n % 10, 22 + n % 10);
        // Slot 21 is also among the sixty carried ones, so this overwrites its mark and notes
        // there. The next lines put Prenest back, and the pointer check still holds because it
        // reads the notes from kept afterwards. In the other full rows slot 21 stays Opakovat and
        // must leave no trace in the next set.
        putTask(kept, 20 + 1, Opakovat); // a prepared repeat that is not the last is dropped
        if (carried.contains(21))
            kept(21).Stav = Prenest;
    }
    const TaskSet next = kept.nextSet();
    QVERIFY(next.full());
    QSet<int> taken;
    for (int i = 0; i < carried.size(); ++i) {
        const Ukol &slot = next(positions[i]);
        // A carried task changes from Prenest to Opakovat, the mark that makes nextTask show it as
        // prepared instead of generating over it.
        QCOMPARE(slot.Stav, int(Opakovat));
        QCOMPARE(slot.Nota1.get(), kept(carried[i]).Nota1.get()); // the very same notes
        taken << positions[i];
    }
    for (int n = 1; n <= kSetSize; ++n)
        if (!taken.contains(n)) {
            // The slots between the carried tasks must be free and hold no note yet; nextTask
            // fills such a slot when its turn comes.
            QCOMPARE(next(n).Stav, int(Volny));
            QVERIFY(!next(n).Nota1);
        }
}

void TestDrill::scheduleRepeats_data()
{
    // The rows follow one rule: repeats fall 2, 5, 9 and 17 places after the miss, those past slot
    // 100 are left out, and the last that fits is marked Prenest instead of Opakovat. After a miss
    // at 84 the places are 86, 89, 93 and 101; 101 is too far, so 93 becomes the Prenest one.
    // After 99 even the first place is 101, so nothing is scheduled.
    QTest::addColumn<int>("missed");
    QTest::addColumn<QList<int>>("opakovat");
    QTest::addColumn<int>("prenest"); // 0: nothing scheduled
    QTest::newRow("1") << 1 << QList<int>{3, 6, 10} << 18;
    QTest::newRow("83") << 83 << QList<int>{85, 88, 92} << 100;
    QTest::newRow("84") << 84 << QList<int>{86, 89} << 93;
    QTest::newRow("91") << 91 << QList<int>{93, 96} << 100;
    QTest::newRow("92") << 92 << QList<int>{94} << 97;
    QTest::newRow("95") << 95 << QList<int>{97} << 100;
    QTest::newRow("96") << 96 << QList<int>{} << 98;
    QTest::newRow("98") << 98 << QList<int>{} << 100;
    QTest::newRow("99") << 99 << QList<int>{} << 0;
    QTest::newRow("100") << 100 << QList<int>{} << 0;
}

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
    // Walks the whole set, not just the expected places, so a repeat written to a wrong slot fails
    // as well. A prenest of 0 matches no slot, since they count from 1.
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
            // The repeats share the missed task's note objects and take over its Klic, so the same
            // task comes back unchanged.
            QCOMPARE(slot.Nota1.get(), set(missed).Nota1.get());
            QCOMPARE(slot.Nota2.get(), set(missed).Nota2.get());
        }
    }
}

// The first repeat of a miss at 10 falls on 10 + 2 = 12, which already holds a carried task with
// other notes. The newer miss wins: both the mark and the notes of slot 12 are replaced.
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
    // Splneno counts how much of the answer is right: 1 after one correct half, 2 when complete. A
    // wrong press leaves it as it was, so a right interval with a wrong quality stays at 1. Where
    // one press is the whole answer, it goes straight to 2.
    QTest::addColumn<int>("splneno");
    const int I = int(AnswerGroup::Interval), V = int(AnswerGroup::Quality);
    const int T = int(AnswerGroup::Letter), P = int(AnswerGroup::Accidental);
    const int none = int(Verdict::None), right = int(Verdict::Right), wrong = int(Verdict::Wrong);
    QTest::newRow("interval then quality") << true << false << false << QList<int>{I, 2, V, 3} << right << 2;
    QTest::newRow("quality then interval") << true << false << false << QList<int>{V, 3, I, 2} << right << 2;
    QTest::newRow("right interval alone") << true << false << false << QList<int>{I, 2} << none << 1;
    QTest::newRow("wrong interval") << true << false << false << QList<int>{I, 3} << wrong << 0;
    QTest::newRow("right interval, wrong quality") << true << false << false << QList<int>{I, 2, V, 4} << wrong << 1;
    QTest::newRow("names only: the interval is all") << true << true << false << QList<int>{I, 2} << right << 2;
    QTest::newRow("letter then accidental") << false << false << false << QList<int>{T, 2, P, 2} << right << 2;
    QTest::newRow("wrong accidental") << false << false << false << QList<int>{P, 3} << wrong << 0;
    QTest::newRow("no accidentals: the letter is all") << false << false << true << QList<int>{T, 2} << right << 2;
    QTest::newRow("wrong letter") << false << false << true << QList<int>{T, 1} << wrong << 0;
    // The press is accepted but not judged: no verdict, nothing fulfilled, and the task goes on
    // waiting.
    QTest::newRow("recognise group in construct mode") << false << false << false << QList<int>{I, 2} << none << 0;
}

void TestDrill::judging()
{
    QFETCH(bool, recognise);
    QFETCH(bool, namesOnly);
    QFETCH(bool, noAccidentals);
    QFETCH(QList<int>, presses);
    QFETCH(int, verdict);
    QFETCH(int, splneno);
    Running r;
    r.range.namesOnly = namesOnly;
    r.range.noAccidentals = noAccidentals;
    PressResult result;
    // Each pass takes one group and index pair. The last result is kept, since a verdict may come
    // only with the final press.
    for (int i = 0; i < presses.size(); i += 2) {
        result = r.drill.press(AnswerGroup(presses[i]), presses[i + 1], r.range, recognise);
        QVERIFY(result.accepted);
    }
    QCOMPARE(int(result.verdict), verdict);
    QCOMPARE(r.drill.Reseni().Splneno, splneno);
    // The description names the correct answer in all rows, even while the task still waits for
    // its second half.
    QCOMPARE(r.drill.Reseni().Popis, QStringLiteral("velká tercie"));
    const bool judged = verdict != int(Verdict::None);
    // The verdict moves Aktualni on at once, before the pause has run, so the judged task is read
    // as Ukoly(1) below.
    QCOMPARE(r.drill.Aktualni(), judged ? 2 : 1);
    QCOMPARE(r.drill.rightCount(), verdict == int(Verdict::Right) ? 1 : 0);
    QCOMPARE(r.drill.wrongCount(), verdict == int(Verdict::Wrong) ? 1 : 0);
    // Without a verdict the slot keeps Opakovat, the state in which Running prepared it.
    QCOMPARE(r.drill.Ukoly(1).Stav, verdict == int(Verdict::Right)   ? int(Spravne)
                                    : verdict == int(Verdict::Wrong) ? int(Chybne)
                                                                     : int(Opakovat));
    QCOMPARE(r.drill.Prodleva(), verdict == int(Verdict::Right)   ? r.drill.ProdlevaSpravne()
                               : verdict == int(Verdict::Wrong) ? r.drill.ProdlevaChybne()
                                                                : -1);
    QCOMPARE(r.drill.canHold(), judged);
    if (verdict == int(Verdict::Wrong))
        QCOMPARE(r.drill.Ukoly(3).Stav, int(Opakovat)); // the miss comes back
}

void TestDrill::pressesOutsideAWaitingTaskAreDropped()
{
    Drill idle;
    QVERIFY(!idle.press(AnswerGroup::Interval, 2, everything(), true).accepted);

    Running r;
    // A refused press must not use up its group: the valid Interval press on the next line is
    // still accepted.
    QVERIFY(!r.drill.press(AnswerGroup::Interval, 10, r.range, true).accepted); // no such button
    QVERIFY(r.drill.press(AnswerGroup::Interval, 2, r.range, true).accepted);
    // Index 3 would be the wrong interval, but as a second press in its group it is dropped and
    // costs nothing; the quality press that follows still gives Right.
    QVERIFY(!r.drill.press(AnswerGroup::Interval, 3, r.range, true).accepted); // one press a group
    QCOMPARE(int(r.drill.press(AnswerGroup::Quality, 3, r.range, true).verdict), int(Verdict::Right));
    // After the verdict nothing more is judged: no second verdict for the task.
    QVERIFY(!r.drill.press(AnswerGroup::Quality, 0, r.range, true).accepted);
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
    Running r;
    // The side not under test gets a fixed pause, so mixing up the two values would show in the
    // rows where they differ.
    r.drill.setPauses(right ? pause : 1, right ? 2 : pause);
    QVERIFY(r.drill.tick().clockAdvanced); // a waiting task's tick counts on the clock
    QCOMPARE(r.drill.Sekundy(), 1);
    // A wrong interval is judged on this one press, while a right one needs the quality too before
    // there is a verdict and a pause begins.
    r.drill.press(AnswerGroup::Interval, right ? 2 : 0, r.range, true);
    if (right)
        r.drill.press(AnswerGroup::Quality, 3, r.range, true);
    // The next task is due on tick pause + 1 after the verdict; the clock stands meanwhile.
    for (int t = 1; t <= pause; ++t) {
        const Tick tick = r.drill.tick();
        QVERIFY(!tick.showNextTask && !tick.clockAdvanced);
    }
    // With a pause of 1 the countdown goes from 1 to 0 on the first tick, and the second tick
    // calls for the next task.
    QVERIFY(r.drill.tick().showNextTask);
    QCOMPARE(r.drill.Sekundy(), 1);
}

void TestDrill::holdStopsTheTicksUntilGoingOn()
{
    Running r;
    QVERIFY(!r.drill.canHold()); // only between a verdict and the next task
    // A wrong answer, as its default pause of 2 leaves room for two ticks before the next task is
    // due.
    r.drill.press(AnswerGroup::Interval, 0, r.range, true);
    r.drill.tick();
    r.drill.tick();
    QCOMPARE(r.drill.Prodleva(), 0); // the next task is due on the next tick...
    QVERIFY(r.drill.canHold());
    r.drill.hold(); // ...but a hold on the last second still holds
    QVERIFY(r.drill.held());
    QCOMPARE(r.drill.Prodleva(), -2);
    // Ten ticks are well beyond the pause, so a countdown still running under the hold would show
    // up here.
    for (int t = 0; t < 10; ++t) {
        const Tick tick = r.drill.tick();
        QVERIFY(!tick.showNextTask && !tick.clockAdvanced && !tick.bar);
    }
    r.drill.goOn();
    QVERIFY(!r.drill.held());
    // After goOn the next task is fetched directly, with no tick in between. Fetching it also
    // clears the pause, so holding is no longer possible.
    QCOMPARE(r.drill.nextTask(r.range, r.random), NextStep::ShowTask);
    QCOMPARE(r.drill.Prodleva(), -1);
    QVERIFY(!r.drill.canHold());
    r.drill.endSet();
    QVERIFY(!r.drill.held());
}

void TestDrill::timeLimitFillsTheBarAndTimesOut_data()
{
    QTest::addColumn<int>("limit");
    // krok is 157 / limit + 1 in whole numbers: 157 / 5 + 1 = 32, 157 / 1 + 1 = 158 and 157 / 600
    // + 1 = 1. The added one keeps the step above zero for limits longer than 157.
    QTest::addColumn<int>("krok");
    // Each top is the seconds left after the tick times krok: with 5 s the first tick leaves 4, so
    // 4 * 32 = 128. The last second has no band because it fills the whole bar.
    QTest::addColumn<QList<int>>("bands"); // top of each band filled before the last tick
    QTest::newRow("5 s") << 5 << 32 << QList<int>{128, 96, 64, 32};
    QTest::newRow("1 s") << 1 << 158 << QList<int>{};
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
    }
    // For 5 s there are four bands and one last tick, so 5 > 5 is false and the test goes on to
    // the timeout. For 600 s, 600 > 3 ends it here.
    if (limit > static_cast<int>(bands.size()) + 1)
        return; // the long limit is only checked for its first bands
    const Tick last = r.drill.tick();
    QVERIFY(last.bar && last.bar->whole);
    QVERIFY(last.timedOut);
    // Running out of time counts as a wrong answer in each respect: the count, the slot's mark and
    // the pause that follows.
    QCOMPARE(r.drill.wrongCount(), 1);
    QCOMPARE(r.drill.Ukoly(1).Stav, int(Chybne));
    QCOMPARE(r.drill.ZbyvaCasu(), -1);
    QCOMPARE(r.drill.Prodleva(), r.drill.ProdlevaChybne());
    QVERIFY(!r.drill.tick().bar); // nothing more after the verdict
}

void TestDrill::tickAfterTheClockStoppedDoesNothing()
{
    Running r(3);
    // The task is still waiting with 3 s left, so a tick would normally advance the clock and draw
    // a band. With the clock stopped it must do neither, and both counters keep their values.
    r.drill.stopClock();
    const Tick tick = r.drill.tick();
    QVERIFY(!tick.clockAdvanced && !tick.bar && !tick.showNextTask && !tick.timedOut);
    QCOMPARE(r.drill.ZbyvaCasu(), 3);
    QCOMPARE(r.drill.Sekundy(), 0);
}

// The guiless main creates a QCoreApplication, so these tests need no display. The moc include
// after it is needed because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDrill)
#include "tst_drill.moc"
