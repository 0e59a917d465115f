// The main window's set lifecycle: Start with its carry-over, repeats, ending a set, the prompt.
#include "drilltestsupport.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace sluchovka;
using namespace sluchovka::testing;

// Every case builds its own window with makeWindow(), so no set or setting passes from one to the
// next through the window. A case calls the slots directly or sends real key events, then reads
// the result from drill() and from child widgets looked up by object name. Only the icon and
// access key cases show the window; the others work on it unshown.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void opensIdle();
    void iconComesAfterTheFirstFrame();
    void firstStartShowsTaskOne();
    void carryOverPutsPrenestIntoEvenSlots();
    void carryOverWrapsToOddSlotsAfterFifty();
    void endSessionYesForgetsTheSet();
    void completedSetCarriesNothing();
    void endSetDrawsFirstTickedClefOrNone();
    void constructPrompt_data();
    void constructPrompt();
    void answerTimeComesFromTheLimitBox();
    void refusedNoteIsReportedByTheWindow();
    void lateClickOnAButtonThatWentOff_data();
    void lateClickOnAButtonThatWentOff();
    void accessKeyOperatesItsButtonAtOnce();
};

void TestMainWindow::opensIdle()
{
    auto w = makeWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Šprtání hudebních intervalů"));
    QVERIFY(w->drill().Ukoly().empty());
    // Aktualni is 0 when no set runs and counts tasks from 1 while one does; the cases below read
    // it to tell whether a set has started or ended.
    QCOMPARE(w->drill().Aktualni(), 0);
    QCOMPARE(w->drill().ProdlevaSpravne(), 1);
    QCOMPARE(w->drill().ProdlevaChybne(), 2);
    QVERIFY(button(*w, "cmdStart")->isEnabled() && button(*w, "cmdZpusob")->isEnabled() && button(*w, "cmdRozsah")->isEnabled());
    QVERIFY(!button(*w, "cmdZastav")->isEnabled() && !button(*w, "cmdEndSession")->isEnabled());
    QCOMPARE(button(*w, "cmdZastav")->text(), QStringLiteral("Pozastavit"));
    QVERIFY(!frame(*w, "fraIntervaly")->isEnabled() && !frame(*w, "fraVelikost")->isEnabled());
    // isHidden() asks about the widget's own flag. isVisible() would be false for all four frames
    // here, because the window has not been shown.
    QVERIFY(!frame(*w, "fraIntervaly")->isHidden() && !frame(*w, "fraVelikost")->isHidden());
    QVERIFY(frame(*w, "fraNoty")->isHidden() && frame(*w, "fraPosuvky")->isHidden());
    QVERIFY(child<TimeBar>(*w, "picTiming")->isHidden() && label(*w, "lblHodnoceni")->isHidden());
    QCOMPARE(label(*w, "lblCasCount")->text(), QStringLiteral("00:00"));
    QCOMPARE(answerButton(*w, AnswerGroup::Interval, 9)->text(), QStringLiteral("Dec&ima"));
    QCOMPARE(answerButton(*w, AnswerGroup::Quality, 4)->text(), QStringLiteral("Zvětšená"));
    QCOMPARE(answerButton(*w, AnswerGroup::Accidental, 2)->text(), QStringLiteral("Nic"));
    QVERIFY(!w->clockTicking());
    const QList<QAction *> items = child<QMenu>(*w, "mnuHelp")->actions();
    // The separator counts as an action, so two commands make three items.
    QCOMPARE(items.size(), 3);
    QCOMPARE(child<QMenu>(*w, "mnuHelp")->title(), QStringLiteral("Nápověda"));
    QCOMPARE(items[0]->text(), QStringLiteral("Klávesové zkratky"));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), QStringLiteral("O programu"));
}

void TestMainWindow::iconComesAfterTheFirstFrame()
{
    // As the program starts: no icon of the application's yet.
    QApplication::setWindowIcon(QIcon());
    // The application icon has to be cleared before this. A widget without an icon of its own
    // reports the application's, so one left by an earlier case would fail the next check.
    auto w = makeWindow();
    QVERIFY(w->windowIcon().isNull());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The application's, so that message boxes and the help card get it too, and the window's
    // title bar shows it.
    QTRY_VERIFY(!QApplication::windowIcon().isNull());
    // The native window exists only once the widget has been shown, so its icon can be asked for
    // only now.
    QTRY_VERIFY(!w->windowHandle()->icon().isNull());
    const QImage picture(QStringLiteral(":/app/sluchovka.png"));
    // Asking for the picture's own size avoids scaling, and the conversion is needed because
    // QImage's comparison also fails on differing pixel formats.
    QCOMPARE(w->windowIcon().pixmap(picture.size()).toImage().convertToFormat(picture.format()), picture);
    // Once: a window shown later finds it set.
    const qint64 key = QApplication::windowIcon().cacheKey();
    auto second = makeWindow();
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second.get()));
    // The icon arrives from the event loop after the first frame, so the second window gets time
    // to set it again if it were going to. A newly made icon would carry another cache key.
    QTest::qWait(10);
    QCOMPARE(QApplication::windowIcon().cacheKey(), key);
}

void TestMainWindow::firstStartShowsTaskOne()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    QCOMPARE(w->drill().Ukoly().size(), 100);
    QCOMPARE(w->drill().Aktualni(), 1);
    QCOMPARE(label(*w, "lblCisUkolu")->text(), QStringLiteral("1"));
    QCOMPARE(label(*w, "lblRightCount")->text(), QStringLiteral("0"));
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("0"));
    QCOMPARE(w->drill().Prodleva(), -1);
    // -1 stands for no time limit; with a limit of 7 the same value starts at 7.
    QCOMPARE(w->drill().ZbyvaCasu(), -1);
    QVERIFY(w->clockTicking());
    QCOMPARE(child<QTimer>(*w, "tmrTimer")->interval(), 1000);
    QVERIFY(w->drill().Ukoly(1).Nota1 && w->drill().Ukoly(1).Nota2);
    QCOMPARE(w->drill().Ukoly(1).Stav, int(Volny));
    // Only task 1 gets its notes at Start. Later slots stay free with a null Nota1, so code that
    // reads ahead must expect null notes.
    for (int n = 2; n <= 100; ++n) {
        QCOMPARE(w->drill().Ukoly(n).Stav, int(Volny));
        QVERIFY(!w->drill().Ukoly(n).Nota1);
    }
    QVERIFY(frame(*w, "fraIntervaly")->isEnabled() && button(*w, "cmdEndSession")->isEnabled());
    // The settings buttons go off together with Start, so method and range cannot be changed under
    // a running set.
    QVERIFY(!button(*w, "cmdStart")->isEnabled() && !button(*w, "cmdZpusob")->isEnabled() && !button(*w, "cmdRozsah")->isEnabled());
    QVERIFY(!button(*w, "cmdZastav")->isEnabled());
}

void TestMainWindow::carryOverPutsPrenestIntoEvenSlots()
{
    auto w = makeWindow();
    MessageRecorder boxes;
    w->cmdStart_Click();
    std::array<std::shared_ptr<clsNota>, 3> firsts;
    const std::array<int, 3> old{10, 40, 90};
    // Three tasks marked Prenest, with clefs 0, 1 and 2 and first notes 25, 26 and 27, stand at
    // slots 10, 40 and 90, far from where they should land.
    for (int i = 0; i < 3; ++i) {
        firsts[i] = note(25 + i, 0);
        w->drill().prepareTask(old[i], Ukol{i, firsts[i], note(27 + i, 0), Prenest});
    }
    // Prepared repeats that are not the last are dropped.
    w->drill().prepareTask(20, Ukol{0, note(30, 0), note(31, 0), Opakovat});

    // The box asks whether to forget the set, so No keeps it for the next Start to carry over. The
    // answer must be set before the click, as the handler asks for it while it runs.
    boxes.answer = Answer::No;
    w->cmdEndSession_Click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Chcete zapomenout tuto sadu příkladů?")});
    QCOMPARE(boxes.requests[0].title, QStringLiteral("Ukončení sady příkladů"));
    QCOMPARE(boxes.requests[0].kind, Message::Kind::Question);
    QCOMPARE(boxes.requests[0].defaultAnswer, Answer::No);
    QCOMPARE(w->drill().Aktualni(), 0);
    QVERIFY(!w->clockTicking());

    w->cmdStart_Click();
    // Carried tasks keep their old order and fill the even slots: 10 goes to 2, 40 to 4 and 90 to
    // 6.
    for (int i = 0; i < 3; ++i) {
        const Ukol &slot = w->drill().Ukoly(2 + 2 * i);
        QCOMPARE(slot.Stav, int(Opakovat));
        QCOMPARE(slot.Klic, i);
        QCOMPARE(slot.Nota1.get(), firsts[i].get()); // the very same note objects
    }
    // Slot 8 is the first even one with nothing left to carry, and slot 20 held the repeat that
    // must be dropped.
    for (int n : {1, 3, 5, 7, 8, 20, 100})
        QCOMPARE(w->drill().Ukoly(n).Stav, int(Volny));
    QVERIFY(!w->drill().Ukoly(20).Nota1);
    QVERIFY(w->drill().Ukoly(1).Nota1); // task 1 is new
}

void TestMainWindow::carryOverWrapsToOddSlotsAfterFifty()
{
    auto w = makeWindow();
    MessageRecorder boxes;
    boxes.answer = Answer::No;
    w->cmdStart_Click();
    // Sixty carried tasks are ten more than the 50 even slots can hold.
    for (int n = 1; n <= 60; ++n) {
        w->drill().prepareTask(n, Ukol{n % 4, note(20 + n % 10, 0), note(21 + n % 10, 0), Prenest});
    }
    // These copies keep the notes alive across the new Start, so a freshly made note cannot turn
    // up at the same address and pass the pointer comparison by chance.
    const auto fiftyFirst = w->drill().Ukoly(51).Nota1;
    const auto sixtieth = w->drill().Ukoly(60).Nota1;
    w->cmdEndSession_Click();
    w->cmdStart_Click();
    for (int n = 2; n <= 100; n += 2)
        QCOMPARE(w->drill().Ukoly(n).Stav, int(Opakovat));
    // The overflow goes to the odd slots from 1 up: the 51st task lands in 1 and the 60th in 1 + 2
    // * 9 = 19. Slot 21 would need a 61st. Task 1 is then a repeat, not a new task.
    QCOMPARE(w->drill().Ukoly(1).Nota1.get(), fiftyFirst.get());
    QCOMPARE(w->drill().Ukoly(19).Nota1.get(), sixtieth.get());
    QCOMPARE(w->drill().Ukoly(19).Stav, int(Opakovat));
    QCOMPARE(w->drill().Ukoly(21).Stav, int(Volny));
}

void TestMainWindow::endSessionYesForgetsTheSet()
{
    auto w = makeWindow();
    MessageRecorder boxes;
    boxes.answer = Answer::Yes;
    w->cmdStart_Click();
    // Without a task marked Prenest, slot 2 would be free after the next Start whatever the answer
    // was, and the case would prove nothing.
    w->drill().prepareTask(10, Ukol{0, note(25, 0), note(27, 0), Prenest});
    w->cmdEndSession_Click();
    // Yes empties the set at once, not only at the next Start.
    QVERIFY(w->drill().Ukoly().empty());
    QVERIFY(button(*w, "cmdStart")->isEnabled() && !button(*w, "cmdEndSession")->isEnabled());
    w->cmdStart_Click();
    QCOMPARE(w->drill().Ukoly(2).Stav, int(Volny));
    QVERIFY(!w->drill().Ukoly(2).Nota1);
}

void TestMainWindow::completedSetCarriesNothing()
{
    auto w = makeWindow();
    MessageRecorder boxes;
    w->cmdStart_Click();
    // Every task answered, a wrong answer now and then; its repeats are answered in turn.
    while (w->drill().Aktualni() <= 100) {
        // Tasks 3, 6, 9 and so on are answered wrong, so the set does produce repeats that have to
        // be worked off before its end.
        if (w->drill().Aktualni() % 3)
            w->drill().AnswerRight();
        else
            w->drill().AnswerWrong();
    }
    // Once the last task is answered Aktualni is past 100, and it is NextTask that then reports
    // the end and returns the window to idle.
    w->NextTask();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Tato sada příkladů byla ukončena.")});
    QCOMPARE(boxes.requests[0].title, QStringLiteral("Sluchovka"));
    QCOMPARE(boxes.requests[0].kind, Message::Kind::Notice);
    QCOMPARE(boxes.requests[0].icon, MessageIcon::None);
    QCOMPARE(w->drill().Aktualni(), 0);
    QVERIFY(button(*w, "cmdStart")->isEnabled());
    QCOMPARE(w->drill().Ukoly().size(), 100); // kept, but nothing in it is carried
    w->cmdStart_Click();
    for (int n = 2; n <= 100; ++n)
        QCOMPARE(w->drill().Ukoly(n).Stav, int(Volny));
}

void TestMainWindow::endSetDrawsFirstTickedClefOrNone()
{
    auto w = makeWindow();
    MessageRecorder boxes;
    frmNastaveni &range = w->Nastaveni();
    // The index of a check box is the clef number. With 2 and 3 ticked the lower one wins, so the
    // bass clef is expected.
    child<QCheckBox>(range, "chkKeys", 0)->setChecked(false);
    child<QCheckBox>(range, "chkKeys", 2)->setChecked(true);
    child<QCheckBox>(range, "chkKeys", 3)->setChecked(true);
    // The dialog is not run modally here, so the case takes both steps itself: OK in the dialog,
    // then the window applying the settings.
    range.cmdOK_Click();
    w->applyNastaveni();
    w->cmdStart_Click();
    w->EndSet(false);
    QCOMPARE(w->staffView().layout().clef(), StaffPicture::Bass);
    QVERIFY(w->staffView().layout().glyphsOf(0).empty() && w->staffView().layout().glyphsOf(1).empty());
    QVERIFY(label(*w, "lblZadani")->text().isEmpty() && label(*w, "lblSipka")->text().isEmpty());

    for (int k = 0; k < 4; ++k)
        child<QCheckBox>(range, "chkKeys", k)->setChecked(false);
    range.cmdOK_Click();
    w->applyNastaveni();
    w->cmdStart_Click();
    w->EndSet(false);
    QCOMPARE(w->staffView().layout().clef(), StaffPicture::None);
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
    // -1 means that no arrow is expected, and the position checks are then skipped.
    QTest::addColumn<int>("sipkaTop");
    QTest::addColumn<QString>("popis");
    // C is AbsVyska 22 (Oktava 1), E 24, H 28 below it is 21.
    QTest::newRow("up, short") << true << 22 << 0 << 24 << 0 << "v.3" << QStringLiteral("\u21E7") << 274 << "velká tercie";
    QTest::newRow("down, short") << true << 24 << 0 << 22 << 0 << "v.3" << QStringLiteral("\u21E9") << 276 << "velká tercie";
    // Two equal notes have no direction, so even the short form has no arrow.
    QTest::newRow("prima, short") << true << 22 << 0 << 22 << 0 << "č.1" << QString() << -1 << "čistá prima";
    QTest::newRow("up, full") << false << 22 << 0 << 24 << 0 << "velká tercie stoupající" << QString() << -1 << "velká tercie";
    QTest::newRow("down, full") << false << 24 << 0 << 22 << 0 << "velká tercie klesající" << QString() << -1 << "velká tercie";
    // From 22 to 31 is nine steps, a decima, and the -1 on the upper note makes it the small one.
    // The full form tells the direction in words, which popis leaves out.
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
    child<QRadioButton>(z, "optZpusob", 1)->click();
    child<QRadioButton>(z, "optZkratka", abbreviated ? 1 : 0)->click();
    z.cmdOK_Click();
    w->applyZpusob();
    QVERIFY(!frame(*w, "fraNoty")->isHidden() && !frame(*w, "fraPosuvky")->isHidden());
    QVERIFY(frame(*w, "fraIntervaly")->isHidden() && frame(*w, "fraVelikost")->isHidden());
    w->cmdStart_Click();
    // An arrow left from an earlier task must not survive a task without one.
    setTask(*w, 0, 22, 0, 24, 0);
    setTask(*w, 0, abs1, pos1, abs2, pos2);
    QCOMPARE(label(*w, "lblZadani")->text(), zadani);
    QCOMPARE(label(*w, "lblSipka")->text(), sipka);
    if (sipkaTop >= 0) {
        QCOMPARE(label(*w, "lblSipka")->y(), sipkaTop);
        // The arrow follows the prompt's current width, so this holds for any text and font; only
        // its height is a fixed number, which differs between up and down.
        QCOMPARE(label(*w, "lblSipka")->x(), label(*w, "lblZadani")->x() + label(*w, "lblZadani")->width() + 2);
    }
    QCOMPARE(w->drill().Reseni().Popis, popis);
    QCOMPARE(w->drill().Reseni().Splneno, 0);
    const StaffShown &staff = w->drill().screen().staff;
    // The second note is hidden but not silent: it may be heard, while drawing it would give the
    // answer away.
    QVERIFY(staff.second.Hide() && !staff.second.Silent() && !staff.first.Silent());
    QVERIFY(w->staffView().layout().head(0).picture == StaffPicture::Head
            && w->staffView().layout().head(1).picture == StaffPicture::None);
}

void TestMainWindow::answerTimeComesFromTheLimitBox()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    QCOMPARE(w->drill().ZbyvaCasu(), -1);
    MessageRecorder boxes;
    boxes.answer = Answer::Yes;
    w->cmdEndSession_Click();
    chooseTimeLimit(*w, 7);
    QVERIFY(!child<TimeBar>(*w, "picTiming")->isHidden());
    // The added 1 makes up for integer division, so that seven steps cover the whole bar. At a
    // height of 100 a step is 14 + 1 = 15, and 7 * 15 = 105 is enough, where 7 * 14 = 98 would
    // fall short.
    QCOMPARE(w->drill().KrokCasu(), child<TimeBar>(*w, "picTiming")->innerHeight() / 7 + 1);
    w->cmdStart_Click();
    QCOMPARE(w->drill().ZbyvaCasu(), 7);
}

void TestMainWindow::refusedNoteIsReportedByTheWindow()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    // A copy, not a reference, so that it still holds the old picture after the refusal; a refused
    // task must leave the staff as it was.
    const StaffLayout before = w->staffView().layout();
    MessageRecorder boxes;
    setTask(*w, 0, 45, 0, 47, 0); // far above the treble staff's reach
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Lituji, příliš vysoký tón.")});
    QCOMPARE(boxes.requests[0].title, QStringLiteral("Sluchovka"));
    QCOMPARE(boxes.requests[0].icon, MessageIcon::Error);
    QCOMPARE(w->staffView().layout(), before);
}

void TestMainWindow::lateClickOnAButtonThatWentOff_data()
{
    // Each row names a button that is on while idle and that Start switches off.
    QTest::addColumn<QString>("name");
    QTest::newRow("Start") << "cmdStart";
    QTest::newRow("method dialog") << "cmdZpusob";
    QTest::newRow("range dialog") << "cmdRozsah";
}

void TestMainWindow::lateClickOnAButtonThatWentOff()
{
    // An access key (Alt+S) clicks its button in an animation that lands 100 ms later, on the
    // button as it is then: a set started meanwhile must go on untouched.
    QFETCH(QString, name);
    auto w = makeWindow();
    int shown = 0;
    // Stands in for running a dialog, so a late click that opened one would be counted instead of
    // blocking the case.
    w->showModal = [&shown](QDialog &) { ++shown; };
    QPushButton *late = button(*w, qPrintable(name));
    QSignalSpy landed(late, &QAbstractButton::clicked);
    late->animateClick();
    w->cmdStart_Click();
    w->tmrTimer_Timer();
    // One step off the right interval is surely wrong, and % 10 keeps it among the ten buttons: 9
    // becomes 0.
    w->selectAnswer(AnswerGroup::Interval, (w->drill().Reseni().Interval + 1) % 10);
    // Without waiting for the click to land, the checks below would pass before it could do harm.
    // A restarted set would show 0 seconds, no wrong answer and task 1.
    QVERIFY(landed.wait(2000));
    QCOMPARE(w->drill().Sekundy(), 1);
    QCOMPARE(w->drill().wrongCount(), 1);
    QCOMPARE(w->drill().Aktualni(), 2);
    QCOMPARE(shown, 0);
}

void TestMainWindow::accessKeyOperatesItsButtonAtOnce()
{
    auto w = makeWindow();
    MessageRecorder boxes;
    w->show();
    // Shortcuts reach only the active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_S, Qt::AltModifier); // "&Start"
    QCOMPARE(w->drill().Aktualni(), 1);
    // An animated click would still hold the button down at this point.
    QVERIFY(!button(*w, "cmdStart")->isDown());
    QTest::keyClick(w.get(), Qt::Key_S, Qt::AltModifier); // off while the set runs
    QCOMPARE(w->drill().Aktualni(), 1);
    boxes.answer = Answer::No;
    QTest::keyClick(w.get(), Qt::Key_U, Qt::AltModifier); // "&Ukončit sadu"
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Chcete zapomenout tuto sadu příkladů?")});
    QCOMPARE(w->drill().Aktualni(), 0);
}

// All cases share one QApplication, so what is set on it, such as the icon, outlives the case that
// set it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
