// Answering a task: presses and their verdicts, the clock, pauses, the time bar and the keyboard.
#include "drilltestsupport.h"

#include <QtTest>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

// Four signs must hold together: checked, bold, yellow button and red text. A widget's palette()
// answers for its present state, so for a disabled button the colours read here are those of the
// disabled group, and a mark set only for enabled buttons would not pass.
bool isMarked(const QPushButton *b)
{
    return b->isChecked() && b->font().bold() &&
           b->palette().color(QPalette::Button) == QColor(255, 255, 0) &&
           b->palette().color(QPalette::ButtonText) == QColor(255, 0, 0);
}

// C -> E ascending in the treble clef: velká tercie (Interval 2, Velikost 3); E is letter 3.
void showMajorThird(frmSluchovka &w) { setTask(w, 0, 22, 0, 24, 0); }

} // namespace

// Each test makes a window of its own, starts a set, puts up a known task with setTask() where the
// answer matters, and presses through selectAnswer(), KeyUp() or real events. Seconds pass by
// calling tmrTimer_Timer() by hand, so pauses and limits need no waiting. Prodleva() tells the
// phase: -1 while a task waits for its answer, 0 or more for the pause left after a verdict, -2
// while held. Qt Test finds the slots by name and feeds a test from the slot of the same name
// ending in _data.
class TestAnswering : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so recorded boxes and a preset answer do not leak
    // from one row into the next.
    void init() { m_boxes = std::make_unique<MessageRecorder>(); }
    // Dropping the recorder here means the old one is gone before init() builds the next. The
    // assignment in init() alone would build the new one first and destroy the old one after it.
    void cleanup() { m_boxes.reset(); }

    void endSessionTakesTheFocusAfterAnAnswer_data();
    void endSessionTakesTheFocusAfterAnAnswer();
    void rightAnswerInTwoPresses();
    void onePressCompletes_data();
    void onePressCompletes();
    void rightQualityThenWrongInterval();
    void verdictLabelGoesAtTheNextTask();
    void constructRevealsSecondNoteAfterVerdict();
    void timeoutAfterOneRightPress();
    void repeatsOnLastTasks_data();
    void repeatsOnLastTasks();
    void markedButtonAgainIsNoPress();
    void hiddenFramePressIsDropped();
    void lateClickAfterVerdictIsIgnored();
    void pauseLengths_data();
    void pauseLengths();
    void holdAndGoOn();
    void holdWhenPauseAlreadyOver();
    void clockText_data();
    void clockText();
    void timeBarBands();
    void keyTable_data();
    void keyTable();
    void keysWithModifiersOrOutsideASet();
    void escAndQ();
    void bAndS_data();
    void bAndS();
    void autoRepeatActsOnce();
    void releaseBubblingUpActsOnce();
    void altAcceleratorPressesLikeAMouse();
    void wholeSetWithScriptedStudent();

private:
    // Set only between init() and cleanup(). Tests read the recorded boxes from it and may set the
    // answer it gives to a question.
    std::unique_ptr<MessageRecorder> m_boxes;
};

void TestAnswering::endSessionTakesTheFocusAfterAnAnswer_data()
{
    QTest::addColumn<bool>("byMouse"); // else by the keyboard
    QTest::addColumn<bool>("rightFirst");
    QTest::newRow("mouse, a first right press, then the verdict") << true << true;
    QTest::newRow("mouse, a wrong press gives the verdict") << true << false;
    QTest::newRow("keys, a first right press, then the verdict") << false << true;
    QTest::newRow("keys, a wrong press gives the verdict") << false << false;
}

void TestAnswering::endSessionTakesTheFocusAfterAnAnswer()
{
    QFETCH(bool, byMouse);
    QFETCH(bool, rightFirst);
    // The window has to be shown and active here, because QApplication::focusWidget() is null as
    // long as no window of the program has the focus.
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->cmdStart_Click();
    showMajorThird(*w);
    QPushButton *endSession = button(*w, "cmdEndSession");
    // The QCOMPARE in this lambda returns from the lambda only. A failure is recorded, and the
    // test body goes on to its next press.
    const auto press = [&](AnswerGroup group, int index) {
        QPushButton *answer = answerButton(*w, group, index);
        // Whatever had the focus before, the pressed button takes it with the mouse.
        answer->setFocus();
        if (byMouse)
            QTest::mouseClick(answer, Qt::LeftButton);
        else
            w->selectAnswer(group, index);
        // Checked after a first right press as well as after a verdict: the focus moves on at
        // every press, not only when the task is done.
        QCOMPARE(QApplication::focusWidget(), endSession);
    };
    // Velká tercie: quality 3, then the interval 2; or a wrong interval at once.
    if (rightFirst) {
        press(AnswerGroup::Quality, 3);
        press(AnswerGroup::Interval, 2);
        QCOMPARE(w->drill().rightCount(), 1);
    } else {
        // The task's interval is 2, so 4 is wrong and one press is enough for the verdict; no
        // quality is needed.
        press(AnswerGroup::Interval, 4);
        QCOMPARE(w->drill().wrongCount(), 1);
    }
}

void TestAnswering::rightAnswerInTwoPresses()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    QCOMPARE(w->drill().Reseni().Interval, 2);
    QCOMPARE(w->drill().Reseni().Velikost, 3);

    w->selectAnswer(AnswerGroup::Quality, 3);
    // Splneno counts the right halves of the answer. One of two is in, so the marked button stays
    // and there is no verdict yet.
    QCOMPARE(w->drill().Reseni().Splneno, 1);
    QVERIFY(isMarked(answerButton(*w, AnswerGroup::Quality, 3)));
    // hasFocus() can be true only in the active window, so the focus is demanded only when this
    // window is active.
    QVERIFY(button(*w, "cmdEndSession")->hasFocus() || !w->isActiveWindow());
    // The right press closes its own group: the other four qualities are disabled and unchecked,
    // while 3 keeps its mark.
    for (int i : {0, 1, 2, 4})
        QVERIFY(!answerButton(*w, AnswerGroup::Quality, i)->isEnabled() && !answerButton(*w, AnswerGroup::Quality, i)->isChecked());
    QCOMPARE(label(*w, "lblRightCount")->text(), QStringLiteral("0"));

    w->selectAnswer(AnswerGroup::Interval, 2);
    QCOMPARE(label(*w, "lblRightCount")->text(), QStringLiteral("1"));
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("0"));
    // The verdict is written to task 1, and Aktualni() moves on to 2 in the same step, before the
    // pause has run. During the pause the finished task is therefore number Aktualni() - 1, while
    // the window still shows it.
    QCOMPARE(w->drill().Ukoly(1).Stav, int(Spravne));
    QCOMPARE(w->drill().Aktualni(), 2);
    QCOMPARE(w->drill().Prodleva(), w->drill().ProdlevaSpravne());
    // With the verdict in, no time limit is counting; -1 stands for that.
    QCOMPARE(w->drill().ZbyvaCasu(), -1);
    QVERIFY(button(*w, "cmdZastav")->isEnabled());
    // A right verdict shows as a yellow staff with the name printed once, and the verdict label
    // stays hidden. A wrong one uses the label and leaves the staff in the window's button colour.
    QCOMPARE((&w->staffView())->BackColor(), QColor(255, 255, 0));
    QCOMPARE((&w->staffView())->printedLines().size(), std::size_t(1));
    QCOMPARE((&w->staffView())->printedLines()[0].text, QStringLiteral("velká tercie"));
    QVERIFY(label(*w, "lblHodnoceni")->isHidden());
    for (auto *b : answerButtons(*w, AnswerGroup::Interval))
        QVERIFY(!b->isEnabled());
    QVERIFY(isMarked(answerButton(*w, AnswerGroup::Interval, 2))); // a disabled marked button keeps its look
}

void TestAnswering::onePressCompletes_data()
{
    QTest::addColumn<bool>("construct");
    QTest::addColumn<bool>("right");
    QTest::newRow("names only, right") << false << true;
    QTest::newRow("names only, wrong") << false << false;
    QTest::newRow("no accidentals, right") << true << true;
    QTest::newRow("no accidentals, wrong") << true << false;
}

// When one of the two groups is hidden by a restriction, the other half alone decides the task, so
// a single right press must already count.
void TestAnswering::onePressCompletes()
{
    QFETCH(bool, construct);
    QFETCH(bool, right);
    auto w = makeWindow();
    // Restriction 2 hides the accidentals when constructing, and restriction 3 hides the qualities
    // when recognising; the check of the frames below relies on this pairing.
    setRestriction(*w, construct ? 2 : 3, true);
    chooseMode(*w, construct);
    QVERIFY(construct ? frame(*w, "fraPosuvky")->isHidden() : frame(*w, "fraVelikost")->isHidden());
    w->cmdStart_Click();
    showMajorThird(*w);
    // Letters are indexed from 0 as C D E F G A H, so E is 2 here and 3 is F.
    if (construct)
        w->selectAnswer(AnswerGroup::Letter, right ? 2 : 3);
    else
        w->selectAnswer(AnswerGroup::Interval, right ? 2 : 4);
    QCOMPARE(label(*w, "lblRightCount")->text(), right ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(label(*w, "lblFalseCount")->text(), right ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(w->drill().Aktualni(), 2);
}

void TestAnswering::rightQualityThenWrongInterval()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(AnswerGroup::Quality, 3);
    // The right quality before it earns nothing: one wrong half makes the whole task wrong.
    w->selectAnswer(AnswerGroup::Interval, 5);
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("1"));
    QCOMPARE(w->drill().Ukoly(1).Stav, int(Chybne));
    QCOMPARE(label(*w, "lblHodnoceni")->text(), QStringLiteral("Chyba!"));
    QVERIFY(!label(*w, "lblHodnoceni")->isHidden());
    QCOMPARE(label(*w, "lblHodnoceni")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE((&w->staffView())->BackColor(), w->palette().color(QPalette::Button));
    // The staff prints the name of the right answer even after a wrong press, so the student sees
    // what it should have been.
    QCOMPARE((&w->staffView())->printedLines()[0].text, QStringLiteral("velká tercie"));
    QCOMPARE(w->drill().Prodleva(), w->drill().ProdlevaChybne());
    // A mistake on task n books two later tasks, n + 2 and n + 17: for task 1 these are 3 and 18,
    // each with a state of its own.
    QCOMPARE(w->drill().Ukoly(3).Stav, int(Opakovat)); // repeats scheduled
    QCOMPARE(w->drill().Ukoly(18).Stav, int(Prenest));
}

void TestAnswering::verdictLabelGoesAtTheNextTask()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(AnswerGroup::Interval, 5);
    QVERIFY(!label(*w, "lblHodnoceni")->isHidden());
    // Through the pause of 2 it stays; the next task takes it away.
    w->tmrTimer_Timer();
    // The ticks take the pause from 2 to 1 and from 1 to 0. Zero is still part of the pause, and
    // only the third tick brings the next task.
    w->tmrTimer_Timer();
    QVERIFY(!label(*w, "lblHodnoceni")->isHidden());
    w->tmrTimer_Timer();
    QCOMPARE(label(*w, "lblCisUkolu")->text(), QStringLiteral("2"));
    QVERIFY(label(*w, "lblHodnoceni")->isHidden());
    // Nor does a right verdict bring it back.
    w->selectAnswer(AnswerGroup::Interval, w->drill().Reseni().Interval);
    // Task 2 comes from the drill itself, so its right answer is read from Reseni() instead of
    // being written out here.
    w->selectAnswer(AnswerGroup::Quality, w->drill().Reseni().Velikost);
    QCOMPARE(label(*w, "lblRightCount")->text(), QStringLiteral("1"));
    QVERIFY(label(*w, "lblHodnoceni")->isHidden());
}

void TestAnswering::constructRevealsSecondNoteAfterVerdict()
{
    auto w = makeWindow();
    chooseMode(*w, true);
    w->cmdStart_Click();
    showMajorThird(*w);
    // While constructing, the second note has to stay off the staff until the verdict, since it is
    // the very thing asked for.
    QCOMPARE(w->staffView().layout().head(1).picture, StaffPicture::None);
    w->selectAnswer(AnswerGroup::Accidental, 2); // "Nic": right, 1 point
    QCOMPARE(w->drill().Reseni().Splneno, 1);
    w->selectAnswer(AnswerGroup::Letter, 0); // C instead of E
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("1"));
    const StaffShown &staff = w->drill().screen().staff;
    // The verdict uncovers the second note in the drill's state, and the next line checks that the
    // layout really draws it. Both notes are silent at this point.
    QVERIFY(!staff.second.Hide() && staff.first.Silent() && staff.second.Silent());
    QCOMPARE(w->staffView().layout().head(1).picture, StaffPicture::Head);
    QCOMPARE((&w->staffView())->printedLines()[0].text, QStringLiteral("velká tercie"));
}

void TestAnswering::timeoutAfterOneRightPress()
{
    auto w = makeWindow();
    chooseTimeLimit(*w, 2);
    w->cmdStart_Click();
    showMajorThird(*w);
    // The limit counts down 2, 1, and the tick that would reach 0 gives the verdict, so a limit of
    // 2 allows one tick without harm.
    QCOMPARE(w->drill().ZbyvaCasu(), 2);
    w->selectAnswer(AnswerGroup::Interval, 2);
    w->tmrTimer_Timer();
    QCOMPARE(w->drill().ZbyvaCasu(), 1);
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("0"));
    // The right interval given before does not save the task: one point of two at the end of the
    // time counts as wrong.
    w->tmrTimer_Timer();
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("1"));
    QCOMPARE(label(*w, "lblHodnoceni")->text(), QStringLiteral("Časový limit vypršel!"));
    QCOMPARE(w->drill().ZbyvaCasu(), -1);
    for (auto *b : answerButtons(*w, AnswerGroup::Quality))
        QVERIFY(!b->isEnabled());
    // The late quality press cannot give a second verdict.
    w->selectAnswer(AnswerGroup::Quality, 3);
    QCOMPARE(label(*w, "lblRightCount")->text(), QStringLiteral("0"));
    // Still 2, not 3: the press after the timeout neither counted nor moved the set on.
    QCOMPARE(w->drill().Aktualni(), 2);
}

// Repeats go two tasks on at the nearest, and a set has 100 tasks. A mistake on 98 can still book
// 100, while 99 would need 101 and books nothing.
void TestAnswering::repeatsOnLastTasks_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<bool>("schedules");
    QTest::newRow("98") << 98 << true;
    QTest::newRow("99") << 99 << false;
    QTest::newRow("100") << 100 << false;
}

void TestAnswering::repeatsOnLastTasks()
{
    QFETCH(int, task);
    QFETCH(bool, schedules);
    auto w = makeWindow();
    w->cmdStart_Click();
    // Tasks before it answered right, then the task comes up.
    while (w->drill().Aktualni() < task)
        w->drill().AnswerRight();
    w->NextTask();
    showMajorThird(*w);
    w->selectAnswer(AnswerGroup::Interval, 0);
    QCOMPARE(w->drill().Ukoly(task).Stav, int(Chybne));
    int scheduled = 0;
    // Counts every later task that is no longer free. For task 100 the loop does not run at all
    // and the count stays 0.
    for (int n = task + 1; n <= 100; ++n)
        scheduled += w->drill().Ukoly(n).Stav != Volny;
    QCOMPARE(scheduled, schedules ? 1 : 0);
    // From 98 the single booking on 100 carries the state Prenest, not the Opakovat that task 3
    // gets after a mistake on task 1.
    if (schedules)
        QCOMPARE(w->drill().Ukoly(100).Stav, int(Prenest));
}

void TestAnswering::markedButtonAgainIsNoPress()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(AnswerGroup::Quality, 3);
    w->selectAnswer(AnswerGroup::Quality, 3);
    // Counting the same half twice would make 2 points out of one press and could finish the task
    // with no interval given.
    QCOMPARE(w->drill().Reseni().Splneno, 1);
    // A mouse click on the selected button keeps it down and adds nothing.
    answerButton(*w, AnswerGroup::Quality, 3)->click();
    QVERIFY(answerButton(*w, AnswerGroup::Quality, 3)->isChecked());
    QCOMPARE(w->drill().Reseni().Splneno, 1);
    QCOMPARE(w->drill().Aktualni(), 1);
}

void TestAnswering::hiddenFramePressIsDropped()
{
    auto w = makeWindow();
    setRestriction(*w, 3, true);
    w->cmdStart_Click();
    showMajorThird(*w);
    w->KeyUp({Qt::Key_6, Qt::KeypadModifier}); // keypad 6: velká, but the quality frame is hidden
    QVERIFY(!isMarked(answerButton(*w, AnswerGroup::Quality, 3)));
    QCOMPARE(w->drill().Reseni().Splneno, 0);
    w->selectAnswer(AnswerGroup::Letter, 2); // the letters are hidden in recognise mode too
    QVERIFY(!isMarked(answerButton(*w, AnswerGroup::Letter, 2)));
    QCOMPARE(w->drill().Reseni().Splneno, 0);
    // A dropped press must leave no trace: the other qualities stay enabled, where an accepted one
    // would have disabled them.
    QVERIFY(answerButton(*w, AnswerGroup::Quality, 0)->isEnabled());
    QCOMPARE(w->drill().Aktualni(), 1);
}

void TestAnswering::lateClickAfterVerdictIsIgnored()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(AnswerGroup::Interval, 0); // wrong
    // Whatever re-enables a button, a press during the pause is no second verdict.
    answerButton(*w, AnswerGroup::Quality, 1)->setEnabled(true);
    // click() does nothing on a disabled button, so without enabling it first the press would not
    // reach the window's own guard against a second verdict.
    answerButton(*w, AnswerGroup::Quality, 1)->click();
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("1"));
    QCOMPARE(w->drill().Aktualni(), 2);
}

void TestAnswering::pauseLengths_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("pause");
    QTest::newRow("right, 1") << true << 1;
    QTest::newRow("wrong, 2") << false << 2;
    QTest::newRow("right, 4") << true << 4;
}

// A pause of n takes n + 1 ticks: n to count it down to 0 with the old task still shown, and one
// more to bring the next. With 4 the number changes on the fifth tick.
void TestAnswering::pauseLengths()
{
    QFETCH(bool, right);
    QFETCH(int, pause);
    auto w = makeWindow();
    frmZpusob &z = w->Zpusob();
    // Field 1 of the dialog holds the pause after a right answer and field 2 the one after a wrong
    // answer. The values count only once the dialog is confirmed and applied, which is done before
    // the set starts.
    child<QLineEdit>(z, "txtLimit", right ? 1 : 2)->setText(QString::number(pause));
    z.cmdOK_Click();
    w->applyZpusob();
    w->cmdStart_Click();
    showMajorThird(*w);
    // One second on the clock before the answer, so that the check at the end can tell a clock
    // that stood still during the pause from one that never ran.
    w->tmrTimer_Timer();
    QCOMPARE(w->drill().Sekundy(), 1);
    w->selectAnswer(AnswerGroup::Interval, right ? 2 : 0);
    if (right)
        w->selectAnswer(AnswerGroup::Quality, 3);
    for (int t = 1; t <= pause; ++t) {
        w->tmrTimer_Timer();
        QCOMPARE(label(*w, "lblCisUkolu")->text(), QStringLiteral("1"));
    }
    QCOMPARE(w->drill().Prodleva(), 0);
    w->tmrTimer_Timer();
    QCOMPARE(label(*w, "lblCisUkolu")->text(), QStringLiteral("2"));
    QCOMPARE(w->drill().Prodleva(), -1);
    QCOMPARE(w->drill().Sekundy(), 1); // the pause did not count on the clock
    QVERIFY(!button(*w, "cmdZastav")->isEnabled());
}

void TestAnswering::holdAndGoOn()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(AnswerGroup::Interval, 0);
    w->cmdZastav_Click();
    QCOMPARE(button(*w, "cmdZastav")->text(), QStringLiteral("Pokračovat"));
    // Holding replaces the rest of the pause with -2, which ticks do not count down. That is why
    // ten ticks change neither the task nor the clock.
    QCOMPARE(w->drill().Prodleva(), -2);
    for (int t = 0; t < 10; ++t)
        w->tmrTimer_Timer();
    QCOMPARE(label(*w, "lblCisUkolu")->text(), QStringLiteral("1"));
    QCOMPARE(w->drill().Sekundy(), 0);
    // Going on does not resume the old pause; the next task comes up at once, without a tick.
    w->cmdZastav_Click();
    QCOMPARE(label(*w, "lblCisUkolu")->text(), QStringLiteral("2"));
    QCOMPARE(button(*w, "cmdZastav")->text(), QStringLiteral("Pozastavit"));
    QVERIFY(!button(*w, "cmdZastav")->isEnabled());
    QCOMPARE(w->drill().Prodleva(), -1);
}

void TestAnswering::holdWhenPauseAlreadyOver()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(AnswerGroup::Interval, 2);
    w->selectAnswer(AnswerGroup::Quality, 3);
    w->tmrTimer_Timer();
    // At 0 the next tick would bring task 2. The hold made at this last moment must still win over
    // it.
    QCOMPARE(w->drill().Prodleva(), 0);
    w->cmdZastav_Click();
    w->tmrTimer_Timer();
    QCOMPARE(label(*w, "lblCisUkolu")->text(), QStringLiteral("1"));
    // A set ended while held starts the next one un-held.
    w->EndSet(false);
    w->cmdStart_Click();
    QCOMPARE(button(*w, "cmdZastav")->text(), QStringLiteral("Pozastavit"));
}

void TestAnswering::clockText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("5") << 5 << "00:05";
    QTest::newRow("754") << 754 << "12:34";
    QTest::newRow("3599") << 3599 << "59:59";
    QTest::newRow("3600") << 3600 << "60:00";
    QTest::newRow("5999") << 5999 << "99:59";
    QTest::newRow("6000") << 6000 << "100:00";
    QTest::newRow("7425") << 7425 << "123:45";
}

// The minutes are not carried into hours: 3600 seconds read 60:00, and 7425 = 123 * 60 + 45 reads
// 123:45.
void TestAnswering::clockText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    auto w = makeWindow();
    w->cmdStart_Click();
    // All seconds but the last go directly to the drill; the window's own tick adds the final one
    // and writes the label. For 754 that is 753 ticks here and one below.
    for (int s = 1; s < seconds; ++s)
        w->drill().tick();
    w->tmrTimer_Timer();
    QCOMPARE(label(*w, "lblCasCount")->text(), text);
    // The clock's box is wide enough for three-digit minutes.
    QVERIFY(label(*w, "lblCasCount")->fontMetrics().horizontalAdvance(text) <= label(*w, "lblCasCount")->width());
}

void TestAnswering::timeBarBands()
{
    auto w = makeWindow();
    chooseTimeLimit(*w, 5);
    QCOMPARE(child<TimeBar>(*w, "picTiming")->innerHeight(), 157);
    // 157 rows over 5 seconds is 31.4 a second. The step is 32, because five steps of 31 would
    // make only 155 and leave two rows unfilled.
    QCOMPARE(w->drill().KrokCasu(), 32);
    w->cmdStart_Click();
    showMajorThird(*w);
    // Counted down from 5 * 32 = 160: the first second starts at 160 - 32 = 128, the next at 96,
    // and so on. Only the tops are compared; the second numbers show where the bands join.
    const std::array<std::pair<int, int>, 4> bands{{{128, 160}, {96, 128}, {64, 96}, {32, 64}}};
    for (std::size_t t = 0; t < bands.size(); ++t) {
        w->tmrTimer_Timer();
        // Filled from the band's top down to the bottom row (157): the first band reaches past it.
        const QRegion &filled = child<TimeBar>(*w, "picTiming")->filled();
        // A single rectangle proves that each new band joins the last one without a gap or a step
        // at the side.
        QCOMPARE(filled.rectCount(), 1);
        // A QRect made from two points includes both, so this is 13 columns wide and ends on row
        // 156, the last of the 157.
        QCOMPARE(filled.boundingRect(), QRect(QPoint(0, bands[t].first), QPoint(12, 156)));
    }
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("0"));
    // The fifth tick fills the top 32 rows left open and ends the time, so the full bar and the
    // verdict come together.
    w->tmrTimer_Timer();
    QCOMPARE(child<TimeBar>(*w, "picTiming")->filled(), QRegion(0, 0, 13, 157));
    QCOMPARE(label(*w, "lblHodnoceni")->text(), QStringLiteral("Časový limit vypršel!"));
    // The next task clears the bar.
    w->tmrTimer_Timer();
    w->tmrTimer_Timer();
    w->tmrTimer_Timer();
    QCOMPARE(label(*w, "lblCisUkolu")->text(), QStringLiteral("2"));
    QVERIFY(child<TimeBar>(*w, "picTiming")->filled().isEmpty());
}

void TestAnswering::keyTable_data()
{
    QTest::addColumn<bool>("construct");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<int>("platform"); // whose key events
    // The group and the index of the button expected to go down, or -1 for both when the key must
    // do nothing.
    QTest::addColumn<int>("array");
    QTest::addColumn<int>("index");
    const int I = int(AnswerGroup::Interval), V = int(AnswerGroup::Quality), T = int(AnswerGroup::Letter),
              P = int(AnswerGroup::Accidental), nothing = -1;
    const int evdev = int(KeyPlatform::Evdev), generic = int(KeyPlatform::Generic),
              windows = int(KeyPlatform::Windows), mac = int(KeyPlatform::Mac);
    const int keypad = int(Qt::KeypadModifier);
    // As X11 and Wayland deliver them: the number row at codes 10..19 (1..9, 0) with a US layout
    // and with a Czech one, whose unshifted row is + ě š č ř ž ý á í é.
    const std::array<int, 10> czechRow{Qt::Key_Plus, 0x11A, 0x160, 0x10C, 0x158,
                                       0x17D, 0xDD, 0xC1, 0xCD, 0xC9};
    for (int i = 0; i < 10; ++i) {
        // The number row starts at 1 and ends at 0, so i = 0 gives digit 1 and i = 9 gives digit
        // 0. The key 0 thus stands for the tenth interval, index 9.
        const int digit = (i + 1) % 10;
        QTest::addRow("recognise %d", digit) << false << Qt::Key_0 + digit << 0 << 10 + i << evdev << I << i;
        QTest::addRow("recognise Czech layout %d", digit) << false << czechRow[i] << 0 << 10 + i << evdev << I << i;
        // There are only seven letters, so the row's 8, 9 and 0 have no button when constructing.
        if (i < 7) {
            QTest::addRow("construct %d", digit) << true << Qt::Key_0 + digit << 0 << 10 + i << evdev << T << i;
            QTest::addRow("construct Czech layout %d", digit) << true << czechRow[i] << 0 << 10 + i << evdev << T << i;
        }
    }
    // The keypad's 2, 4, 5, 6, 8 (codes 88, 83, 84, 85, 80) with Num Lock on give digits, with it
    // off the arrows and Clear; both carry Qt's keypad flag.
    struct KeypadKey { int digit, scanCode, navigation; };
    const std::array<KeypadKey, 5> keypadKeys{{{2, 88, Qt::Key_Down}, {4, 83, Qt::Key_Left},
                                               {5, 84, Qt::Key_Clear}, {6, 85, Qt::Key_Right},
                                               {8, 80, Qt::Key_Up}}};
    // The place in this list is the index of the answer: keypad 2, 4, 5, 6, 8 give 0 to 4, so
    // keypad 6 is quality 3 when recognising and accidental 3 when constructing.
    for (int i = 0; i < 5; ++i) {
        const KeypadKey k = keypadKeys[static_cast<std::size_t>(i)];
        for (bool construct : {false, true}) {
            const char *mode = construct ? "construct" : "recognise";
            const int group = construct ? P : V;
            QTest::addRow("%s keypad %d", mode, k.digit) << construct << Qt::Key_0 + k.digit << keypad << k.scanCode << evdev << group << i;
            QTest::addRow("%s keypad %d, Num Lock off", mode, k.digit) << construct << k.navigation << keypad << k.scanCode << evdev << group << i;
            // Without scan codes the keypad flag alone tells the keypad's arrows from the others.
            QTest::addRow("%s keypad %d, Num Lock off, no place", mode, k.digit) << construct << k.navigation << keypad << 0 << generic << group << i;
        }
    }
    const char *letters = "CDEFGAH";
    for (int i = 0; i < 7; ++i)
        QTest::addRow("construct %c", letters[i]) << true << Qt::Key_A + (letters[i] - 'A') << 0 << 0 << evdev << T << i;
    // An input tool with a key map of its own (wtype on Wayland) puts any symbol on any place.
    QTest::newRow("3 on the place of 1") << false << int(Qt::Key_3) << 0 << 10 << evdev << I << 2;
    // A place on the number row is not enough by itself: the Czech row's symbols are taken there,
    // but a y is not.
    QTest::newRow("y on the place of 1, nothing") << false << int(Qt::Key_Y) << 0 << 10 << evdev << nothing << nothing;
    // The keypad flag goes before the place too, so this is the keypad's 5, accidental 2, and not
    // the letter at the place of 1.
    QTest::newRow("construct keypad 5 on the place of 1") << true << int(Qt::Key_5) << keypad << 10 << evdev << P << 2;
    QTest::newRow("digit, no place") << false << int(Qt::Key_5) << 0 << 0 << generic << I << 4;
    // Windows numbers the places differently: the 2 of the number row is 3 there and 11 under
    // evdev.
    QTest::newRow("Windows, Czech layout 2") << false << 0x11A << 0 << 0x03 << windows << I << 1;
    QTest::newRow("construct 8 nothing") << true << int(Qt::Key_8) << 0 << 17 << evdev << nothing << nothing;
    QTest::newRow("construct 0 nothing") << true << int(Qt::Key_0) << 0 << 19 << evdev << nothing << nothing;
    QTest::newRow("recognise C nothing") << false << int(Qt::Key_C) << 0 << 54 << evdev << nothing << nothing;
    QTest::newRow("keypad 7 nothing") << false << int(Qt::Key_7) << keypad << 79 << evdev << nothing << nothing;
    QTest::newRow("keypad 7, Num Lock off, nothing") << false << int(Qt::Key_Home) << keypad << 79 << evdev << nothing << nothing;
    // The arrows of their own are not the keypad's.
    QTest::newRow("arrow key nothing") << false << int(Qt::Key_Down) << 0 << 116 << evdev << nothing << nothing;
    QTest::newRow("arrow key, no place, nothing") << false << int(Qt::Key_Down) << 0 << 0 << generic << nothing << nothing;
    // Where the platform tells no place, a Czech layout's row has no digits.
    QTest::newRow("Czech layout, no place, nothing") << false << 0x11A << 0 << 11 << generic << nothing << nothing;
    // macOS flags the arrow keys as keypad keys; its keypad has no Num Lock and gives digits.
    QTest::newRow("Mac keypad 6") << false << int(Qt::Key_6) << keypad << 0 << mac << V << 3;
    QTest::newRow("Mac arrow key nothing") << false << int(Qt::Key_Right) << keypad << 0 << mac << nothing << nothing;
}

void TestAnswering::keyTable()
{
    QFETCH(bool, construct);
    QFETCH(int, qtKey);
    QFETCH(int, modifiers);
    QFETCH(int, scanCode);
    QFETCH(int, platform);
    QFETCH(int, array);
    QFETCH(int, index);
    auto w = makeWindow();
    // Makes the window read scan codes by the row's platform and not by the one the test runs on,
    // so every row gives the same result on every system. It has to be set before the events are
    // sent.
    w->keyPlatform = KeyPlatform(platform);
    chooseMode(*w, construct);
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 24, 0);
    // The key as the platform delivers it to the window: pressed, then released.
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(modifiers), quint32(scanCode), 0, 0);
    QApplication::sendEvent(w.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::KeyboardModifiers(modifiers),
                      quint32(scanCode), 0, 0);
    QApplication::sendEvent(w.get(), &release);
    // Goes over all buttons of all four groups; the search gives null past the last one and so
    // ends the inner loop. Exactly the expected button may be down, and with -1 none. Only the
    // checked state is compared, since many of these keys are wrong answers for the task.
    for (AnswerGroup p : {AnswerGroup::Interval, AnswerGroup::Quality, AnswerGroup::Letter, AnswerGroup::Accidental})
        for (int i = 0; findAnswerButton(*w, p, i); ++i)
            QCOMPARE(findAnswerButton(*w, p, i)->isChecked(), int(p) == array && i == index);
}

void TestAnswering::keysWithModifiersOrOutsideASet()
{
    auto w = makeWindow();
    // Before the start the keys must find no task to answer and no set to end: no button goes down
    // and no question appears.
    w->KeyUp({Qt::Key_3});
    w->KeyUp({Qt::Key_Escape});
    w->KeyUp({Qt::Key_Q});
    QVERIFY(m_boxes->requests.empty());
    QVERIFY(!answerButton(*w, AnswerGroup::Interval, 2)->isChecked());
    w->cmdStart_Click();
    showMajorThird(*w);
    // Shift, Ctrl and Alt each keep an answer key from acting, and Ctrl does so even together with
    // the keypad flag.
    w->KeyUp({Qt::Key_1, Qt::ShiftModifier});
    w->KeyUp({Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier});
    w->KeyUp({Qt::Key_3, Qt::AltModifier});
    for (auto *b : answerButtons(*w, AnswerGroup::Interval))
        QVERIFY(!b->isChecked());
    for (auto *b : answerButtons(*w, AnswerGroup::Quality))
        QVERIFY(!b->isChecked());
    // Neither the keypad flag nor Meta (Super) stops an answer key.
    w->KeyUp({Qt::Key_6, Qt::KeypadModifier});
    QVERIFY(answerButton(*w, AnswerGroup::Quality, 3)->isChecked());
    w->KeyUp({Qt::Key_3, Qt::MetaModifier});
    QVERIFY(answerButton(*w, AnswerGroup::Interval, 2)->isChecked());
    // The verdict has been given by now, but Reseni() still holds the task just answered, with
    // both halves right.
    QCOMPARE(w->drill().Reseni().Splneno, 2);
}

void TestAnswering::escAndQ()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->KeyUp({Qt::Key_Q}); // Q while a task waits does nothing
    QCOMPARE(w->drill().Prodleva(), -1);
    w->selectAnswer(AnswerGroup::Interval, 0);
    // Q and Esc work with Shift, unlike the answer keys.
    w->KeyUp({Qt::Key_Q, Qt::ShiftModifier});
    QCOMPARE(w->drill().Prodleva(), -2);
    w->KeyUp({Qt::Key_Q});
    QCOMPARE(label(*w, "lblCisUkolu")->text(), QStringLiteral("2"));
    // No refuses only the forgetting. The set ends all the same, as the current task of 0 and the
    // enabled start button show.
    m_boxes->answer = Answer::No;
    w->KeyUp({Qt::Key_Escape, Qt::ShiftModifier});
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Chcete zapomenout tuto sadu příkladů?")});
    QCOMPARE(w->drill().Aktualni(), 0);
    QVERIFY(button(*w, "cmdStart")->isEnabled());
}

void TestAnswering::bAndS_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("abs2");
    QTest::addColumn<int>("pos2");
    QTest::addColumn<bool>("accidentalsOff");
    QTest::addColumn<int>("letterFirst"); // a letter pressed before, or -1
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    // First note C (22); H is 28, E is 24.
    QTest::newRow("B on H flat") << int(Qt::Key_B) << 28 << -1 << false << -1 << 1 << 0;
    QTest::newRow("B on H natural") << int(Qt::Key_B) << 28 << 0 << false << -1 << 0 << 1;
    QTest::newRow("B when the letter is wrong") << int(Qt::Key_B) << 24 << -1 << false << -1 << 0 << 1;
    // With the letter already given, B adds only the flat, which completes the answer.
    QTest::newRow("B after the right letter") << int(Qt::Key_B) << 28 << -1 << false << 6 << 1 << 0;
    // With the accidentals switched off, S comes down to the letter E alone, and that one press is
    // the whole answer.
    QTest::newRow("S, accidentals off") << int(Qt::Key_S) << 24 << 0 << true << -1 << 1 << 0;
    QTest::newRow("S on E flat") << int(Qt::Key_S) << 24 << -1 << false << -1 << 1 << 0;
}

void TestAnswering::bAndS()
{
    QFETCH(int, key);
    QFETCH(int, abs2);
    QFETCH(int, pos2);
    QFETCH(bool, accidentalsOff);
    QFETCH(int, letterFirst);
    QFETCH(int, right);
    QFETCH(int, wrong);
    auto w = makeWindow();
    if (accidentalsOff)
        setRestriction(*w, 2, true);
    chooseMode(*w, true);
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, abs2, pos2);
    if (letterFirst >= 0)
        w->selectAnswer(AnswerGroup::Letter, letterFirst);
    // One key may stand for two presses. If the letter turns out wrong, the verdict is already
    // there and the accidental must not follow.
    w->KeyUp({key});
    QCOMPARE(label(*w, "lblRightCount")->text().toInt(), right);
    QCOMPARE(label(*w, "lblFalseCount")->text().toInt(), wrong);
    if (key == Qt::Key_B && letterFirst < 0 && abs2 == 24)
        QVERIFY(!answerButton(*w, AnswerGroup::Accidental, 1)->isChecked()); // the flat was not pressed after a wrong letter
}

void TestAnswering::autoRepeatActsOnce()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    showMajorThird(*w);
    // Releases sent by auto-repeat while the key is held do nothing; the final one acts.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_6, Qt::KeypadModifier);
    // Sent to a child and not to the window, as happens in use, where the focus sits on this
    // button after an answer.
    QApplication::sendEvent(button(*w, "cmdEndSession"), &press);
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_6, Qt::KeypadModifier, QString(), true);
    QApplication::sendEvent(button(*w, "cmdEndSession"), &repeat);
    QKeyEvent repeatedPress(QEvent::KeyPress, Qt::Key_6, Qt::KeypadModifier, QString(), true);
    QApplication::sendEvent(button(*w, "cmdEndSession"), &repeatedPress);
    // Neither the press nor the repeated pair has acted, so the answer hangs on the true release
    // alone.
    QVERIFY(!answerButton(*w, AnswerGroup::Quality, 3)->isChecked());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_6, Qt::KeypadModifier);
    QApplication::sendEvent(button(*w, "cmdEndSession"), &release);
    QVERIFY(answerButton(*w, AnswerGroup::Quality, 3)->isChecked());
    QCOMPARE(w->drill().Reseni().Splneno, 1);
}

void TestAnswering::releaseBubblingUpActsOnce()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(AnswerGroup::Interval, 0);
    // A release that the focused button ignores passes on to its parents; Q must still hold
    // the set only once, not hold it and go on again.
    QTest::keyPress(answerButton(*w, AnswerGroup::Quality, 2), Qt::Key_Q);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier);
    QApplication::sendEvent(answerButton(*w, AnswerGroup::Quality, 2), &release);
    // Acting twice would have held the set and gone straight on, leaving -1 here and the button at
    // "Pozastavit".
    QCOMPARE(w->drill().Prodleva(), -2);
    QCOMPARE(button(*w, "cmdZastav")->text(), QStringLiteral("Pokračovat"));
}

void TestAnswering::altAcceleratorPressesLikeAMouse()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->cmdStart_Click();
    showMajorThird(*w);
    QTest::keyClick(w.get(), Qt::Key_I, Qt::AltModifier); // "Dec&ima"
    // The toolkit answers the accelerator with an animated click: the button goes down at once
    // and is clicked when the animation ends.
    QVERIFY(answerButton(*w, AnswerGroup::Interval, 9)->isDown());
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("0")); // Alt keeps the key itself out
    // Ends the click by hand, so the test need not wait for the animation. Interval 9 is wrong for
    // this task and brings the verdict at once.
    answerButton(*w, AnswerGroup::Interval, 9)->click();
    QVERIFY(isMarked(answerButton(*w, AnswerGroup::Interval, 9)));
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("1"));
}

// Plays a whole set through the window, with every seventh task answered wrong: 7, 14 up to 98, so
// 14 wrong and 86 right.
void TestAnswering::wholeSetWithScriptedStudent()
{
    auto w = makeWindow(42);
    w->cmdStart_Click();
    int rightVerdicts = 0;
    int wrongVerdicts = 0;
    int shown = 0;
    while (w->drill().Aktualni() != 0) {
        // Answers only while a task waits. In a pause the loop just ticks, until the next task
        // comes or the set ends and Aktualni() falls to 0.
        if (w->drill().Prodleva() == -1) {
            ++shown;
            const bool answerRight = shown % 7 != 0;
            const int current = w->drill().Aktualni();
            if (answerRight) {
                // Turns the right answer back into keys: interval 2 is key 3, interval 9 is key 0.
                // Quality 3 is the keypad's 6, by the same order as in keyTable_data().
                w->KeyUp({Qt::Key_0 + (w->drill().Reseni().Interval + 1) % 10});
                w->KeyUp({Qt::Key_0 + std::array{2, 4, 5, 6, 8}[w->drill().Reseni().Velikost], Qt::KeypadModifier});
                ++rightVerdicts;
                QCOMPARE(w->drill().Ukoly(current).Stav, int(Spravne));
            } else {
                // The next interval, wrapping from 9 to 0, is always a different one, so this
                // press is always wrong.
                w->selectAnswer(AnswerGroup::Interval, (w->drill().Reseni().Interval + 1) % 10);
                ++wrongVerdicts;
                QCOMPARE(w->drill().Ukoly(current).Stav, int(Chybne));
            }
            // Holds for the last task as well: after task 100 the number stands at 101 until its
            // pause is over and the set ends.
            QCOMPARE(w->drill().Aktualni(), current + 1);
        }
        w->tmrTimer_Timer();
        // Stops the loop if the set should ever go past its 100 tasks instead of ending.
        QVERIFY(shown <= 100);
    }
    QCOMPARE(shown, 100);
    QCOMPARE(label(*w, "lblRightCount")->text().toInt(), rightVerdicts);
    QCOMPARE(label(*w, "lblFalseCount")->text().toInt(), wrongVerdicts);
    QCOMPARE(rightVerdicts + wrongVerdicts, 100);
    // No task may be left free or still marked as a repeat; each one must have got its verdict.
    for (int n = 1; n <= 100; ++n)
        QVERIFY(w->drill().Ukoly(n).Stav == Spravne || w->drill().Ukoly(n).Stav == Chybne);
    // The list has exactly one entry, so the set told of its end once and asked nothing on the
    // way.
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Tato sada příkladů byla ukončena.")});
    QVERIFY(!w->clockTicking());
    QVERIFY(button(*w, "cmdStart")->isEnabled());
}

// Supplies main() with the application object that the widgets need. The include after it brings
// in the meta-object code, which a Q_OBJECT class defined in a .cpp file needs in the same file.
QTEST_MAIN(TestAnswering)
#include "tst_answering.moc"
