// Answering a task: presses and their verdicts, the clock, pauses, the time bar and the keyboard.
#include "drilltestsupport.h"

#include <QtTest>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

bool isMarked(const QPushButton *b)
{
    return b->isChecked() && b->font().bold() &&
           b->palette().color(QPalette::Button) == QColor(255, 255, 0) &&
           b->palette().color(QPalette::ButtonText) == QColor(255, 0, 0);
}

// C -> E ascending in the treble clef: velká tercie (Interval 2, Velikost 3); E is letter 3.
void showMajorThird(frmSluchovka &w) { setTask(w, 0, 22, 0, 24, 0); }

} // namespace

class TestAnswering : public QObject {
    Q_OBJECT
private slots:
    void init() { m_boxes = std::make_unique<MsgBoxRecorder>(); }
    void cleanup() { m_boxes.reset(); }

    void rightAnswerInTwoPresses();
    void onePressCompletes_data();
    void onePressCompletes();
    void rightQualityThenWrongInterval();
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
    std::unique_ptr<MsgBoxRecorder> m_boxes;
};

void TestAnswering::rightAnswerInTwoPresses()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    QCOMPARE(w->Reseni.Interval, 2);
    QCOMPARE(w->Reseni.Velikost, 3);

    w->selectAnswer(Pole::Velikost, 3);
    QCOMPARE(w->Reseni.Splneno, 1);
    QVERIFY(isMarked(w->optVelikost[3]));
    QVERIFY(w->cmdEndSession->hasFocus() || !w->isActiveWindow());
    for (int i : {0, 1, 2, 4})
        QVERIFY(!w->optVelikost[i]->isEnabled() && !w->optVelikost[i]->isChecked());
    QCOMPARE(w->lblRightCount->text(), QStringLiteral("0"));

    w->selectAnswer(Pole::Interval, 2);
    QCOMPARE(w->lblRightCount->text(), QStringLiteral("1"));
    QCOMPARE(w->lblFalseCount->text(), QStringLiteral("0"));
    QCOMPARE(w->Ukoly(1).Stav, int(Spravne));
    QCOMPARE(w->Aktualni, 2);
    QCOMPARE(w->Prodleva, w->ProdlevaSpravne);
    QCOMPARE(w->ZbyvaCasu, -1);
    QVERIFY(w->cmdZastav->isEnabled());
    QCOMPARE(w->WriteNoty1->BackColor(), QColor(255, 255, 0));
    QCOMPARE(w->WriteNoty1->printedLines().size(), std::size_t(1));
    QCOMPARE(w->WriteNoty1->printedLines()[0].text, QStringLiteral("velká tercie"));
    QVERIFY(w->lblHodnoceni->isHidden());
    for (auto *b : w->optInterval)
        QVERIFY(!b->isEnabled());
    QVERIFY(isMarked(w->optInterval[2])); // a disabled marked button keeps its look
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

void TestAnswering::onePressCompletes()
{
    QFETCH(bool, construct);
    QFETCH(bool, right);
    auto w = makeWindow();
    setRestriction(*w, construct ? 2 : 3, true);
    chooseMode(*w, construct);
    QVERIFY(construct ? w->fraPosuvky->isHidden() : w->fraVelikost->isHidden());
    w->cmdStart_Click();
    showMajorThird(*w);
    if (construct)
        w->selectAnswer(Pole::Ton, right ? 2 : 3);
    else
        w->selectAnswer(Pole::Interval, right ? 2 : 4);
    QCOMPARE(w->lblRightCount->text(), right ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(w->lblFalseCount->text(), right ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(w->Aktualni, 2);
}

void TestAnswering::rightQualityThenWrongInterval()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(Pole::Velikost, 3);
    w->selectAnswer(Pole::Interval, 5);
    QCOMPARE(w->lblFalseCount->text(), QStringLiteral("1"));
    QCOMPARE(w->Ukoly(1).Stav, int(Chybne));
    QCOMPARE(w->lblHodnoceni->text(), QStringLiteral("Chyba!"));
    QVERIFY(!w->lblHodnoceni->isHidden());
    QCOMPARE(w->lblHodnoceni->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(w->WriteNoty1->BackColor(), w->palette().color(QPalette::Button));
    QCOMPARE(w->WriteNoty1->printedLines()[0].text, QStringLiteral("velká tercie"));
    QCOMPARE(w->Prodleva, w->ProdlevaChybne);
    QCOMPARE(w->Ukoly(3).Stav, int(Opakovat)); // repeats scheduled
    QCOMPARE(w->Ukoly(18).Stav, int(Prenest));
}

void TestAnswering::constructRevealsSecondNoteAfterVerdict()
{
    auto w = makeWindow();
    chooseMode(*w, true);
    w->cmdStart_Click();
    showMajorThird(*w);
    QVERIFY(!w->WriteNoty1->imgNota[1].Visible);
    w->selectAnswer(Pole::Posuvka, 2); // "Nic": right, 1 point
    QCOMPARE(w->Reseni.Splneno, 1);
    w->selectAnswer(Pole::Ton, 0); // C instead of E
    QCOMPARE(w->lblFalseCount->text(), QStringLiteral("1"));
    const Ukol &task = w->Ukoly(1);
    QVERIFY(!task.Nota2->Hide() && task.Nota1->Silent() && task.Nota2->Silent());
    QVERIFY(w->WriteNoty1->imgNota[1].Visible);
    QCOMPARE(w->WriteNoty1->printedLines()[0].text, QStringLiteral("velká tercie"));
}

void TestAnswering::timeoutAfterOneRightPress()
{
    auto w = makeWindow();
    chooseTimeLimit(*w, 2);
    w->cmdStart_Click();
    showMajorThird(*w);
    QCOMPARE(w->ZbyvaCasu, 2);
    w->selectAnswer(Pole::Interval, 2);
    w->tmrTimer_Timer();
    QCOMPARE(w->ZbyvaCasu, 1);
    QCOMPARE(w->lblFalseCount->text(), QStringLiteral("0"));
    w->tmrTimer_Timer();
    QCOMPARE(w->lblFalseCount->text(), QStringLiteral("1"));
    QCOMPARE(w->lblHodnoceni->text(), QStringLiteral("Časový limit vypršel!"));
    QCOMPARE(w->ZbyvaCasu, -1);
    for (auto *b : w->optVelikost)
        QVERIFY(!b->isEnabled());
    // The late quality press cannot give a second verdict.
    w->selectAnswer(Pole::Velikost, 3);
    QCOMPARE(w->lblRightCount->text(), QStringLiteral("0"));
    QCOMPARE(w->Aktualni, 2);
}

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
    w->Aktualni = static_cast<std::int16_t>(task);
    showMajorThird(*w);
    w->selectAnswer(Pole::Interval, 0);
    QCOMPARE(w->Ukoly(task).Stav, int(Chybne));
    int scheduled = 0;
    for (int n = task + 1; n <= 100; ++n)
        scheduled += w->Ukoly(n).Stav != Volny;
    QCOMPARE(scheduled, schedules ? 1 : 0);
    if (schedules)
        QCOMPARE(w->Ukoly(100).Stav, int(Prenest));
}

void TestAnswering::markedButtonAgainIsNoPress()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(Pole::Velikost, 3);
    w->selectAnswer(Pole::Velikost, 3);
    QCOMPARE(w->Reseni.Splneno, 1);
    // A mouse click on the selected button keeps it down and adds nothing.
    w->optVelikost[3]->click();
    QVERIFY(w->optVelikost[3]->isChecked());
    QCOMPARE(w->Reseni.Splneno, 1);
    QCOMPARE(w->Aktualni, 1);
}

void TestAnswering::hiddenFramePressIsDropped()
{
    auto w = makeWindow();
    setRestriction(*w, 3, true);
    w->cmdStart_Click();
    showMajorThird(*w);
    w->KeyUp(102, {}); // keypad 6: velká, but the quality frame is hidden
    QVERIFY(!isMarked(w->optVelikost[3]));
    QCOMPARE(w->Reseni.Splneno, 0);
    w->selectAnswer(Pole::Ton, 2); // the letters are hidden in recognise mode too
    QVERIFY(!isMarked(w->optTon[2]));
    QCOMPARE(w->Reseni.Splneno, 0);
    QVERIFY(w->optVelikost[0]->isEnabled());
    QCOMPARE(w->Aktualni, 1);
}

void TestAnswering::lateClickAfterVerdictIsIgnored()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(Pole::Interval, 0); // wrong
    // Whatever re-enables a button, a press during the pause is no second verdict.
    w->optVelikost[1]->setEnabled(true);
    w->optVelikost[1]->click();
    QCOMPARE(w->lblFalseCount->text(), QStringLiteral("1"));
    QCOMPARE(w->Aktualni, 2);
}

void TestAnswering::pauseLengths_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("pause");
    QTest::newRow("right, 1") << true << 1;
    QTest::newRow("wrong, 2") << false << 2;
    QTest::newRow("right, 4") << true << 4;
}

void TestAnswering::pauseLengths()
{
    QFETCH(bool, right);
    QFETCH(int, pause);
    auto w = makeWindow();
    frmZpusob &z = w->Zpusob();
    z.txtLimit[right ? 1 : 2]->setText(QString::number(pause));
    z.cmdOK_Click();
    w->applyZpusob();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->tmrTimer_Timer();
    QCOMPARE(w->Sekundy, 1);
    w->selectAnswer(Pole::Interval, right ? 2 : 0);
    if (right)
        w->selectAnswer(Pole::Velikost, 3);
    for (int t = 1; t <= pause; ++t) {
        w->tmrTimer_Timer();
        QCOMPARE(w->lblCisUkolu->text(), QStringLiteral("1"));
    }
    QCOMPARE(w->Prodleva, 0);
    w->tmrTimer_Timer();
    QCOMPARE(w->lblCisUkolu->text(), QStringLiteral("2"));
    QCOMPARE(w->Prodleva, -1);
    QCOMPARE(w->Sekundy, 1); // the pause did not count on the clock
    QVERIFY(!w->cmdZastav->isEnabled());
}

void TestAnswering::holdAndGoOn()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(Pole::Interval, 0);
    w->cmdZastav_Click();
    QCOMPARE(w->cmdZastav->text(), QStringLiteral("Pokračovat"));
    QCOMPARE(w->Prodleva, -2);
    for (int t = 0; t < 10; ++t)
        w->tmrTimer_Timer();
    QCOMPARE(w->lblCisUkolu->text(), QStringLiteral("1"));
    QCOMPARE(w->Sekundy, 0);
    w->cmdZastav_Click();
    QCOMPARE(w->lblCisUkolu->text(), QStringLiteral("2"));
    QCOMPARE(w->cmdZastav->text(), QStringLiteral("Pozastavit"));
    QVERIFY(!w->cmdZastav->isEnabled());
    QCOMPARE(w->Prodleva, -1);
}

void TestAnswering::holdWhenPauseAlreadyOver()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(Pole::Interval, 2);
    w->selectAnswer(Pole::Velikost, 3);
    w->tmrTimer_Timer();
    QCOMPARE(w->Prodleva, 0);
    w->cmdZastav_Click();
    w->tmrTimer_Timer();
    QCOMPARE(w->lblCisUkolu->text(), QStringLiteral("1"));
    // A set ended while held starts the next one un-held.
    w->EndSet(false);
    w->cmdStart_Click();
    QCOMPARE(w->cmdZastav->text(), QStringLiteral("Pozastavit"));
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

void TestAnswering::clockText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    auto w = makeWindow();
    w->cmdStart_Click();
    w->Sekundy = seconds - 1;
    w->tmrTimer_Timer();
    QCOMPARE(w->lblCasCount->text(), text);
    // The clock's box is wide enough for three-digit minutes.
    QVERIFY(w->lblCasCount->fontMetrics().horizontalAdvance(text) <= w->lblCasCount->width());
}

void TestAnswering::timeBarBands()
{
    auto w = makeWindow();
    chooseTimeLimit(*w, 5);
    QCOMPARE(w->picTiming->ScaleHeight(), 157);
    QCOMPARE(w->KrokCasu, 32);
    w->cmdStart_Click();
    showMajorThird(*w);
    const std::array<std::pair<int, int>, 4> bands{{{128, 160}, {96, 128}, {64, 96}, {32, 64}}};
    for (std::size_t t = 0; t < bands.size(); ++t) {
        w->tmrTimer_Timer();
        QCOMPARE(w->picTiming->fills().size(), t + 1);
        const QRect band = w->picTiming->fills().back();
        QCOMPARE(band.top(), bands[t].first);
        QCOMPARE(band.bottom(), bands[t].second);
    }
    QCOMPARE(w->lblFalseCount->text(), QStringLiteral("0"));
    w->tmrTimer_Timer();
    QCOMPARE(w->picTiming->fills().back(), QRect(QPoint(0, 0), QPoint(13, 157)));
    QCOMPARE(w->lblHodnoceni->text(), QStringLiteral("Časový limit vypršel!"));
    // The next task clears the bar.
    w->tmrTimer_Timer();
    w->tmrTimer_Timer();
    w->tmrTimer_Timer();
    QCOMPARE(w->lblCisUkolu->text(), QStringLiteral("2"));
    QVERIFY(w->picTiming->fills().empty());
}

void TestAnswering::keyTable_data()
{
    QTest::addColumn<bool>("construct");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("array");
    QTest::addColumn<int>("index");
    const int I = int(Pole::Interval), V = int(Pole::Velikost), T = int(Pole::Ton),
              P = int(Pole::Posuvka);
    for (int d = 1; d <= 9; ++d)
        QTest::addRow("recognise %d", d) << false << 48 + d << I << d - 1;
    QTest::newRow("recognise 0") << false << 48 << I << 9;
    const std::array<std::pair<int, int>, 5> keypad{{{98, 0}, {100, 1}, {101, 2}, {102, 3}, {104, 4}}};
    for (auto [key, index] : keypad) {
        QTest::addRow("recognise keypad %d", key - 96) << false << key << V << index;
        QTest::addRow("construct keypad %d", key - 96) << true << key << P << index;
    }
    const char *letters = "CDEFGAH";
    for (int i = 0; i < 7; ++i) {
        QTest::addRow("construct %d", i + 1) << true << 49 + i << T << i;
        QTest::addRow("construct %c", letters[i]) << true << int(letters[i]) << T << i;
    }
    QTest::newRow("construct 8 nothing") << true << 56 << -1 << -1;
    QTest::newRow("construct 0 nothing") << true << 48 << -1 << -1;
    QTest::newRow("recognise C nothing") << false << 67 << -1 << -1;
    QTest::newRow("keypad 7 nothing") << false << 103 << -1 << -1;
}

void TestAnswering::keyTable()
{
    QFETCH(bool, construct);
    QFETCH(int, key);
    QFETCH(int, array);
    QFETCH(int, index);
    auto w = makeWindow();
    chooseMode(*w, construct);
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 24, 0);
    w->KeyUp(key, {});
    for (Pole p : {Pole::Interval, Pole::Velikost, Pole::Ton, Pole::Posuvka})
        for (int i = 0; w->answerButton(p, i); ++i)
            QCOMPARE(w->answerButton(p, i)->isChecked(), int(p) == array && i == index);
}

void TestAnswering::keysWithModifiersOrOutsideASet()
{
    auto w = makeWindow();
    w->KeyUp(51, {});
    w->KeyUp(27, {});
    w->KeyUp(81, {});
    QVERIFY(m_boxes->requests.empty());
    QVERIFY(!w->optInterval[2]->isChecked());
    w->cmdStart_Click();
    showMajorThird(*w);
    w->KeyUp(49, Qt::ShiftModifier);
    w->KeyUp(101, Qt::ControlModifier | Qt::KeypadModifier);
    w->KeyUp(51, Qt::AltModifier);
    for (auto *b : w->optInterval)
        QVERIFY(!b->isChecked());
    for (auto *b : w->optVelikost)
        QVERIFY(!b->isChecked());
    // Keypad digits with Num Lock on still answer: the keypad flag is no modifier.
    w->KeyUp(frmSluchovka::virtualKeyCode(Qt::Key_6, Qt::KeypadModifier, 0), Qt::KeypadModifier);
    QVERIFY(w->optVelikost[3]->isChecked());
    // With Num Lock off the keypad sends navigation keys, which do nothing.
    QCOMPARE(frmSluchovka::virtualKeyCode(Qt::Key_Right, Qt::KeypadModifier, 0), 0);
    QCOMPARE(frmSluchovka::virtualKeyCode(Qt::Key_7, {}, 0), 55);
    QCOMPARE(frmSluchovka::virtualKeyCode(Qt::Key_B, Qt::ShiftModifier, 0), 66);
    QCOMPARE(frmSluchovka::virtualKeyCode(Qt::Key_Escape, {}, 0), 27);
}

void TestAnswering::escAndQ()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    showMajorThird(*w);
    w->KeyUp(81, {}); // Q while a task waits does nothing
    QCOMPARE(w->Prodleva, -1);
    w->selectAnswer(Pole::Interval, 0);
    w->KeyUp(81, Qt::ShiftModifier);
    QCOMPARE(w->Prodleva, -2);
    w->KeyUp(81, {});
    QCOMPARE(w->lblCisUkolu->text(), QStringLiteral("2"));
    m_boxes->answer = id::No;
    w->KeyUp(27, Qt::ShiftModifier);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Chcete zapomenout tuto sadu příkladů?")});
    QCOMPARE(w->Aktualni, 0);
    QVERIFY(w->cmdStart->isEnabled());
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
    QTest::newRow("B on H flat") << 66 << 28 << -1 << false << -1 << 1 << 0;
    QTest::newRow("B on H natural") << 66 << 28 << 0 << false << -1 << 0 << 1;
    QTest::newRow("B when the letter is wrong") << 66 << 24 << -1 << false << -1 << 0 << 1;
    QTest::newRow("B after the right letter") << 66 << 28 << -1 << false << 6 << 1 << 0;
    QTest::newRow("S, accidentals off") << 83 << 24 << 0 << true << -1 << 1 << 0;
    QTest::newRow("S on E flat") << 83 << 24 << -1 << false << -1 << 1 << 0;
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
        w->selectAnswer(Pole::Ton, letterFirst);
    w->KeyUp(key, {});
    QCOMPARE(w->lblRightCount->text().toInt(), right);
    QCOMPARE(w->lblFalseCount->text().toInt(), wrong);
    if (key == 66 && letterFirst < 0 && abs2 == 24)
        QVERIFY(!w->optPosuvka[1]->isChecked()); // the flat was not pressed after a wrong letter
}

void TestAnswering::autoRepeatActsOnce()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    showMajorThird(*w);
    // Releases sent by auto-repeat while the key is held do nothing; the final one acts.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_6, Qt::KeypadModifier, QString(), true);
    QApplication::sendEvent(w->cmdEndSession, &repeat);
    QVERIFY(!w->optVelikost[3]->isChecked());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_6, Qt::KeypadModifier);
    QApplication::sendEvent(w->cmdEndSession, &release);
    QVERIFY(w->optVelikost[3]->isChecked());
    QCOMPARE(w->Reseni.Splneno, 1);
}

void TestAnswering::releaseBubblingUpActsOnce()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    showMajorThird(*w);
    w->selectAnswer(Pole::Interval, 0);
    // A release that the focused button ignores passes on to its parents; Q must still hold
    // the set only once, not hold it and go on again.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier);
    QApplication::sendEvent(w->optVelikost[2], &release);
    QCOMPARE(w->Prodleva, -2);
    QCOMPARE(w->cmdZastav->text(), QStringLiteral("Pokračovat"));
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
    QVERIFY(w->optInterval[9]->isDown());
    QCOMPARE(w->lblFalseCount->text(), QStringLiteral("0")); // Alt keeps the key itself out
    w->optInterval[9]->click();
    QVERIFY(isMarked(w->optInterval[9]));
    QCOMPARE(w->lblFalseCount->text(), QStringLiteral("1"));
}

void TestAnswering::wholeSetWithScriptedStudent()
{
    auto w = makeWindow(42);
    w->cmdStart_Click();
    int rightVerdicts = 0;
    int wrongVerdicts = 0;
    int shown = 0;
    while (w->Aktualni != 0) {
        if (w->Prodleva == -1) {
            ++shown;
            const bool answerRight = shown % 7 != 0;
            const int current = w->Aktualni;
            if (answerRight) {
                w->KeyUp(w->Reseni.Interval == 9 ? 48 : 49 + w->Reseni.Interval, {});
                w->KeyUp(std::array{98, 100, 101, 102, 104}[w->Reseni.Velikost], {});
                ++rightVerdicts;
                QCOMPARE(w->Ukoly(current).Stav, int(Spravne));
            } else {
                w->selectAnswer(Pole::Interval, (w->Reseni.Interval + 1) % 10);
                ++wrongVerdicts;
                QCOMPARE(w->Ukoly(current).Stav, int(Chybne));
            }
            QCOMPARE(w->Aktualni, current + 1);
        }
        w->tmrTimer_Timer();
        QVERIFY(shown <= 100);
    }
    QCOMPARE(shown, 100);
    QCOMPARE(w->lblRightCount->text().toInt(), rightVerdicts);
    QCOMPARE(w->lblFalseCount->text().toInt(), wrongVerdicts);
    QCOMPARE(rightVerdicts + wrongVerdicts, 100);
    for (int n = 1; n <= 100; ++n)
        QVERIFY(w->Ukoly(n).Stav == Spravne || w->Ukoly(n).Stav == Chybne);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Tato sada příkladů byla ukončena.")});
    QVERIFY(!w->tmrTimer.isActive());
    QVERIFY(w->cmdStart->isEnabled());
}

QTEST_MAIN(TestAnswering)
#include "tst_answering.moc"
