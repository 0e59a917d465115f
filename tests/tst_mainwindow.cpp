// The main window's set lifecycle: Start with its carry-over, repeats, ending a set, the prompt.
#include "drilltestsupport.h"

#include <QtTest>

using namespace sluchovka;
using namespace sluchovka::testing;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void opensIdle();
    void firstStartShowsTaskOne();
    void carryOverPutsPrenestIntoEvenSlots();
    void carryOverWrapsToOddSlotsAfterFifty();
    void endSessionYesForgetsTheSet();
    void completedSetCarriesNothing();
    void scheduleRepeats_data();
    void scheduleRepeats();
    void scheduleRepeatsReplacesAnotherRepeat();
    void endSetDrawsFirstTickedClefOrNone();
    void constructPrompt_data();
    void constructPrompt();
    void answerTimeComesFromTheLimitBox();
};

void TestMainWindow::opensIdle()
{
    auto w = makeWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Šprtání hudebních intervalů"));
    QVERIFY(w->drill().Ukoly.empty());
    QCOMPARE(w->drill().Aktualni, 0);
    QCOMPARE(w->drill().ProdlevaSpravne, 1);
    QCOMPARE(w->drill().ProdlevaChybne, 2);
    QVERIFY(testing::child<QPushButton>(*w, "cmdStart")->isEnabled() && testing::child<QPushButton>(*w, "cmdZpusob")->isEnabled() && testing::child<QPushButton>(*w, "cmdRozsah")->isEnabled());
    QVERIFY(!testing::child<QPushButton>(*w, "cmdZastav")->isEnabled() && !testing::child<QPushButton>(*w, "cmdEndSession")->isEnabled());
    QCOMPARE(testing::child<QPushButton>(*w, "cmdZastav")->text(), QStringLiteral("Pozastavit"));
    QVERIFY(!testing::child<QGroupBox>(*w, "fraIntervaly")->isEnabled() && !testing::child<QGroupBox>(*w, "fraVelikost")->isEnabled());
    QVERIFY(!testing::child<QGroupBox>(*w, "fraIntervaly")->isHidden() && !testing::child<QGroupBox>(*w, "fraVelikost")->isHidden());
    QVERIFY(testing::child<QGroupBox>(*w, "fraNoty")->isHidden() && testing::child<QGroupBox>(*w, "fraPosuvky")->isHidden());
    QVERIFY(testing::child<PictureBox>(*w, "picTiming")->isHidden() && testing::child<QLabel>(*w, "lblHodnoceni")->isHidden());
    QCOMPARE(testing::child<QLabel>(*w, "lblCasCount")->text(), QStringLiteral("00:00"));
    QCOMPARE(testing::answerButton(*w, AnswerGroup::Interval, 9)->text(), QStringLiteral("Dec&ima"));
    QCOMPARE(testing::answerButton(*w, AnswerGroup::Quality, 4)->text(), QStringLiteral("Zvětšená"));
    QCOMPARE(testing::answerButton(*w, AnswerGroup::Accidental, 2)->text(), QStringLiteral("Nic"));
    QVERIFY(!w->clockTicking());
    const QList<QAction *> items = testing::child<QMenu>(*w, "mnuHelp")->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(testing::child<QMenu>(*w, "mnuHelp")->title(), QStringLiteral("Nápověda"));
    QCOMPARE(items[0]->text(), QStringLiteral("Klávesové zkratky"));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), QStringLiteral("O programu"));
}

void TestMainWindow::firstStartShowsTaskOne()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    QCOMPARE(w->drill().Ukoly.size(), 100);
    QCOMPARE(w->drill().Aktualni, 1);
    QCOMPARE(testing::child<QLabel>(*w, "lblCisUkolu")->text(), QStringLiteral("1"));
    QCOMPARE(testing::child<QLabel>(*w, "lblRightCount")->text(), QStringLiteral("0"));
    QCOMPARE(testing::child<QLabel>(*w, "lblFalseCount")->text(), QStringLiteral("0"));
    QCOMPARE(w->drill().Prodleva, -1);
    QCOMPARE(w->drill().ZbyvaCasu, -1);
    QVERIFY(w->clockTicking());
    QCOMPARE(testing::child<QTimer>(*w, "tmrTimer")->interval(), 1000);
    QVERIFY(w->drill().Ukoly(1).Nota1 && w->drill().Ukoly(1).Nota2);
    QCOMPARE(w->drill().Ukoly(1).Stav, int(Volny));
    for (int n = 2; n <= 100; ++n) {
        QCOMPARE(w->drill().Ukoly(n).Stav, int(Volny));
        QVERIFY(!w->drill().Ukoly(n).Nota1);
    }
    QVERIFY(testing::child<QGroupBox>(*w, "fraIntervaly")->isEnabled() && testing::child<QPushButton>(*w, "cmdEndSession")->isEnabled());
    QVERIFY(!testing::child<QPushButton>(*w, "cmdStart")->isEnabled() && !testing::child<QPushButton>(*w, "cmdZpusob")->isEnabled() && !testing::child<QPushButton>(*w, "cmdRozsah")->isEnabled());
    QVERIFY(!testing::child<QPushButton>(*w, "cmdZastav")->isEnabled());
}

void TestMainWindow::carryOverPutsPrenestIntoEvenSlots()
{
    auto w = makeWindow();
    MsgBoxRecorder boxes;
    w->cmdStart_Click();
    std::array<std::shared_ptr<clsNota>, 3> firsts;
    const std::array<int, 3> old{10, 40, 90};
    for (int i = 0; i < 3; ++i) {
        Ukol &slot = w->drill().Ukoly(old[i]);
        slot.Klic = i;
        slot.Nota1 = firsts[i] = note(25 + i, 0);
        slot.Nota2 = note(27 + i, 0);
        slot.Stav = Prenest;
    }
    w->drill().Ukoly(20).Stav = Opakovat; // prepared repeats that are not the last are dropped
    w->drill().Ukoly(20).Nota1 = note(30, 0);
    w->drill().Ukoly(20).Nota2 = note(31, 0);

    boxes.answer = id::No;
    w->cmdEndSession_Click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Chcete zapomenout tuto sadu příkladů?")});
    QCOMPARE(boxes.requests[0].title, QStringLiteral("Ukončení sady příkladů"));
    QCOMPARE(boxes.requests[0].style, mb::YesNo);
    QCOMPARE(w->drill().Aktualni, 0);
    QVERIFY(!w->clockTicking());

    w->cmdStart_Click();
    for (int i = 0; i < 3; ++i) {
        const Ukol &slot = w->drill().Ukoly(2 + 2 * i);
        QCOMPARE(slot.Stav, int(Opakovat));
        QCOMPARE(slot.Klic, i);
        QCOMPARE(slot.Nota1.get(), firsts[i].get()); // the very same note objects
    }
    for (int n : {1, 3, 5, 7, 8, 20, 100})
        QCOMPARE(w->drill().Ukoly(n).Stav, int(Volny));
    QVERIFY(!w->drill().Ukoly(20).Nota1);
    QVERIFY(w->drill().Ukoly(1).Nota1); // task 1 is new
}

void TestMainWindow::carryOverWrapsToOddSlotsAfterFifty()
{
    auto w = makeWindow();
    MsgBoxRecorder boxes;
    boxes.answer = id::No;
    w->cmdStart_Click();
    for (int n = 1; n <= 60; ++n) {
        Ukol &slot = w->drill().Ukoly(n);
        slot.Nota1 = note(20 + n % 10, 0);
        slot.Nota2 = note(21 + n % 10, 0);
        slot.Klic = n % 4;
        slot.Stav = Prenest;
    }
    const auto fiftyFirst = w->drill().Ukoly(51).Nota1;
    const auto sixtieth = w->drill().Ukoly(60).Nota1;
    w->cmdEndSession_Click();
    w->cmdStart_Click();
    for (int n = 2; n <= 100; n += 2)
        QCOMPARE(w->drill().Ukoly(n).Stav, int(Opakovat));
    QCOMPARE(w->drill().Ukoly(1).Nota1.get(), fiftyFirst.get());
    QCOMPARE(w->drill().Ukoly(19).Nota1.get(), sixtieth.get());
    QCOMPARE(w->drill().Ukoly(19).Stav, int(Opakovat));
    QCOMPARE(w->drill().Ukoly(21).Stav, int(Volny));
}

void TestMainWindow::endSessionYesForgetsTheSet()
{
    auto w = makeWindow();
    MsgBoxRecorder boxes;
    boxes.answer = id::Yes;
    w->cmdStart_Click();
    w->drill().Ukoly(10).Nota1 = note(25, 0);
    w->drill().Ukoly(10).Nota2 = note(27, 0);
    w->drill().Ukoly(10).Stav = Prenest;
    w->cmdEndSession_Click();
    QVERIFY(w->drill().Ukoly.empty());
    QVERIFY(testing::child<QPushButton>(*w, "cmdStart")->isEnabled() && !testing::child<QPushButton>(*w, "cmdEndSession")->isEnabled());
    w->cmdStart_Click();
    QCOMPARE(w->drill().Ukoly(2).Stav, int(Volny));
    QVERIFY(!w->drill().Ukoly(2).Nota1);
}

void TestMainWindow::completedSetCarriesNothing()
{
    auto w = makeWindow();
    MsgBoxRecorder boxes;
    w->cmdStart_Click();
    for (int n = 1; n <= 100; ++n) {
        w->drill().Ukoly(n).Stav = n % 2 ? Spravne : Chybne;
        w->drill().Ukoly(n).Nota1 = note(25, 0);
        w->drill().Ukoly(n).Nota2 = note(27, 0);
    }
    w->drill().Aktualni = 101;
    w->NextTask();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Tato sada příkladů byla ukončena.")});
    QCOMPARE(boxes.requests[0].title, QStringLiteral("Sluchovka"));
    QCOMPARE(boxes.requests[0].style, mb::OK);
    QCOMPARE(w->drill().Aktualni, 0);
    QVERIFY(testing::child<QPushButton>(*w, "cmdStart")->isEnabled());
    QCOMPARE(w->drill().Ukoly.size(), 100); // kept, but nothing in it is carried
    w->cmdStart_Click();
    for (int n = 2; n <= 100; ++n)
        QCOMPARE(w->drill().Ukoly(n).Stav, int(Volny));
}

void TestMainWindow::scheduleRepeats_data()
{
    QTest::addColumn<int>("aktualni");
    QTest::addColumn<QList<int>>("opakovat");
    QTest::addColumn<int>("prenest");
    QTest::newRow("1") << 1 << QList<int>{3, 6, 10} << 18;
    QTest::newRow("83") << 83 << QList<int>{85, 88, 92} << 100;
    QTest::newRow("84") << 84 << QList<int>{86, 89} << 93;
    QTest::newRow("91") << 91 << QList<int>{93, 96} << 100;
    QTest::newRow("92") << 92 << QList<int>{94} << 97;
    QTest::newRow("95") << 95 << QList<int>{97} << 100;
    QTest::newRow("96") << 96 << QList<int>{} << 98;
    QTest::newRow("98") << 98 << QList<int>{} << 100;
}

void TestMainWindow::scheduleRepeats()
{
    QFETCH(int, aktualni);
    QFETCH(QList<int>, opakovat);
    QFETCH(int, prenest);
    auto w = makeWindow();
    w->drill().Ukoly.makeNew();
    w->drill().Aktualni = static_cast<std::int16_t>(aktualni);
    Ukol &missed = w->drill().Ukoly(aktualni);
    missed.Klic = 2;
    missed.Nota1 = note(15, 1);
    missed.Nota2 = note(17, 0);
    missed.Stav = Chybne;
    w->drill().Ukoly.scheduleRepeats(w->drill().Aktualni);
    for (int n = 1; n <= 100; ++n) {
        const Ukol &slot = w->drill().Ukoly(n);
        int expected = Volny;
        if (n == aktualni)
            expected = Chybne;
        else if (opakovat.contains(n))
            expected = Opakovat;
        else if (n == prenest)
            expected = Prenest;
        QCOMPARE(slot.Stav, expected);
        if (expected == Opakovat || expected == Prenest) {
            QCOMPARE(slot.Klic, 2);
            QCOMPARE(slot.Nota1.get(), missed.Nota1.get());
            QCOMPARE(slot.Nota2.get(), missed.Nota2.get());
        }
    }
}

void TestMainWindow::scheduleRepeatsReplacesAnotherRepeat()
{
    auto w = makeWindow();
    w->drill().Ukoly.makeNew();
    w->drill().Ukoly(12).Stav = Prenest;
    w->drill().Ukoly(12).Nota1 = note(20, 0);
    w->drill().Aktualni = 10;
    w->drill().Ukoly(10).Nota1 = note(30, 0);
    w->drill().Ukoly(10).Nota2 = note(32, 0);
    w->drill().Ukoly.scheduleRepeats(w->drill().Aktualni);
    QCOMPARE(w->drill().Ukoly(12).Stav, int(Opakovat));
    QCOMPARE(w->drill().Ukoly(12).Nota1.get(), w->drill().Ukoly(10).Nota1.get());
}

void TestMainWindow::endSetDrawsFirstTickedClefOrNone()
{
    auto w = makeWindow();
    MsgBoxRecorder boxes;
    frmNastaveni &range = w->Nastaveni();
    range.chkKeys[0]->setChecked(false);
    range.chkKeys[2]->setChecked(true);
    range.chkKeys[3]->setChecked(true);
    w->cmdStart_Click();
    w->EndSet(false);
    QVERIFY((&w->staffView())->imgKey[2].Visible);
    QVERIFY(!(&w->staffView())->imgKey[0].Visible && !(&w->staffView())->imgKey[1].Visible);
    QVERIFY(!(&w->staffView())->imgNota[0].Visible && !(&w->staffView())->imgNota[1].Visible);
    QVERIFY(testing::child<QLabel>(*w, "lblZadani")->text().isEmpty() && testing::child<QLabel>(*w, "lblSipka")->text().isEmpty());

    for (auto *box : range.chkKeys)
        box->setChecked(false);
    w->cmdStart_Click();
    w->EndSet(false);
    for (const StaffImage &clef : (&w->staffView())->imgKey)
        QVERIFY(!clef.Visible);
    QVERIFY(boxes.requests.empty());
}

void TestMainWindow::constructPrompt_data()
{
    QTest::addColumn<bool>("abbreviated");
    QTest::addColumn<int>("abs1");
    QTest::addColumn<int>("pos1");
    QTest::addColumn<int>("abs2");
    QTest::addColumn<int>("pos2");
    QTest::addColumn<QString>("zadani");
    QTest::addColumn<QString>("sipka");
    QTest::addColumn<int>("sipkaTop");
    QTest::addColumn<QString>("popis");
    // C is AbsVyska 22 (Oktava 1), E 24, H 28 below it is 21.
    QTest::newRow("up, short") << true << 22 << 0 << 24 << 0 << "v.3" << QStringLiteral("\u21E7") << 274 << "velká tercie";
    QTest::newRow("down, short") << true << 24 << 0 << 22 << 0 << "v.3" << QStringLiteral("\u21E9") << 276 << "velká tercie";
    QTest::newRow("prima, short") << true << 22 << 0 << 22 << 0 << "č.1" << QString() << -1 << "čistá prima";
    QTest::newRow("up, full") << false << 22 << 0 << 24 << 0 << "velká tercie stoupající" << QString() << -1 << "velká tercie";
    QTest::newRow("down, full") << false << 24 << 0 << 22 << 0 << "velká tercie klesající" << QString() << -1 << "velká tercie";
    QTest::newRow("decima, full") << false << 22 << 0 << 31 << -1 << "malá decima stoupající" << QString() << -1 << "malá decima";
}

void TestMainWindow::constructPrompt()
{
    QFETCH(bool, abbreviated);
    QFETCH(int, abs1);
    QFETCH(int, pos1);
    QFETCH(int, abs2);
    QFETCH(int, pos2);
    QFETCH(QString, zadani);
    QFETCH(QString, sipka);
    QFETCH(int, sipkaTop);
    QFETCH(QString, popis);
    auto w = makeWindow();
    frmZpusob &z = w->Zpusob();
    z.optZpusob[1]->click();
    z.optZkratka[abbreviated ? 1 : 0]->click();
    z.cmdOK_Click();
    w->applyZpusob();
    QVERIFY(!testing::child<QGroupBox>(*w, "fraNoty")->isHidden() && !testing::child<QGroupBox>(*w, "fraPosuvky")->isHidden());
    QVERIFY(testing::child<QGroupBox>(*w, "fraIntervaly")->isHidden() && testing::child<QGroupBox>(*w, "fraVelikost")->isHidden());
    w->cmdStart_Click();
    // An arrow left from an earlier task must not survive a task without one.
    setTask(*w, 0, 22, 0, 24, 0);
    setTask(*w, 0, abs1, pos1, abs2, pos2);
    QCOMPARE(testing::child<QLabel>(*w, "lblZadani")->text(), zadani);
    QCOMPARE(testing::child<QLabel>(*w, "lblSipka")->text(), sipka);
    if (sipkaTop >= 0) {
        QCOMPARE(testing::child<QLabel>(*w, "lblSipka")->y(), sipkaTop);
        QCOMPARE(testing::child<QLabel>(*w, "lblSipka")->x(), testing::child<QLabel>(*w, "lblZadani")->x() + testing::child<QLabel>(*w, "lblZadani")->width() + 2);
    }
    QCOMPARE(w->drill().Reseni.Popis, popis);
    QCOMPARE(w->drill().Reseni.Splneno, 0);
    const Ukol &task = w->drill().Ukoly(w->drill().Aktualni);
    QVERIFY(task.Nota2->Hide() && !task.Nota2->Silent() && !task.Nota1->Silent());
    QVERIFY((&w->staffView())->imgNota[0].Visible && !(&w->staffView())->imgNota[1].Visible);
}

void TestMainWindow::answerTimeComesFromTheLimitBox()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    QCOMPARE(w->drill().ZbyvaCasu, -1);
    MsgBoxRecorder boxes;
    boxes.answer = id::Yes;
    w->cmdEndSession_Click();
    chooseTimeLimit(*w, 7);
    QVERIFY(!testing::child<PictureBox>(*w, "picTiming")->isHidden());
    QCOMPARE(w->drill().KrokCasu, testing::child<PictureBox>(*w, "picTiming")->ScaleHeight() / 7 + 1);
    w->cmdStart_Click();
    QCOMPARE(w->drill().ZbyvaCasu, 7);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
