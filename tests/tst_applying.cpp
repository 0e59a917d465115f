// How the main window follows the settings dialogs, and its Help menu.
#include "drilltestsupport.h"

#include "about/frmCoJe.h"
#include "about/frmHelp.h"

#include <QtTest>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

// Counts opens and closes of the output behind the staff view.
class CountingOutput : public MidiOutput {
public:
    // The player takes ownership of the output, so the counts live in the test's own variables,
    // where they can still be read afterwards.
    explicit CountingOutput(int *opens, int *closes) : m_opens(opens), m_closes(closes) {}
    // Counting from 0, the result is true, so the player sees each open succeed.
    bool open() override { return ++*m_opens > 0; }
    void close() override { ++*m_closes; }
    void noteOn(int, int) override {}
    void noteOnAfter(int, int, std::chrono::milliseconds) override {}
    void cancelPending() override {}

private:
    int *m_opens;
    int *m_closes;
};

// Whether a control of the dialog still holds a click that is to land later (Qt's animated click
// keeps its control down until its timer releases it).
bool clickPending(const QDialog &dialog)
{
    const auto controls = dialog.findChildren<QAbstractButton *>();
    // Looks at the buttons at all depths of the dialog, since findChildren searches recursively by
    // default.
    return std::any_of(controls.begin(), controls.end(), [](const QAbstractButton *c) { return c->isDown(); });
}

} // namespace

// Each test makes its own window, so no choice carries over. A choice reaches the drill in two
// ways here: by pressing the dialog's OK handler and then calling the window's apply method, or by
// replacing the showModal hook and using the window's own command, which covers showing, leaving
// and applying together.
class TestApplying : public QObject {
    Q_OBJECT
private slots:
    void methodFrames_data();
    void methodFrames();
    void timeBarStep_data();
    void timeBarStep();
    void pausesAndAnswerTime();
    void soundFollowsTheBoxAndTheDeviceCount();
    void rangeAppliedOnlyAfterOK();
    void rangeShowsFirstTickedClef();
    void nextSetUsesTheNewChoice();
    void keysRightBehindAnAccessKeyLeaveTheConfirmedChoice_data();
    void keysRightBehindAnAccessKeyLeaveTheConfirmedChoice();
    void helpCardIsModelessWithTheWindowIcon();
    void aboutIsShownModally();
    void closingTheWindowClosesTheOthers();
};

// Leaving accidentals out matters only when constructing, where it removes P. Both names-only rows
// switch accidentals off as well, so the missing P in the last row does not show which of the two
// boxes removed it.
void TestApplying::methodFrames_data()
{
    QTest::addColumn<bool>("construct");
    QTest::addColumn<bool>("namesOnly");
    QTest::addColumn<bool>("noAccidentals");
    QTest::addColumn<QString>("shown"); // I intervals, V quality, N letters, P accidentals, Z prompt
    QTest::newRow("recognise") << false << false << false << "IV";
    QTest::newRow("recognise, names only") << false << true << true << "I";
    QTest::newRow("recognise, no accidentals") << false << false << true << "IV";
    QTest::newRow("construct") << true << false << false << "NPZ";
    QTest::newRow("construct, no accidentals") << true << false << true << "NZ";
    QTest::newRow("construct, names only") << true << true << true << "NZ";
}

void TestApplying::methodFrames()
{
    QFETCH(bool, construct);
    QFETCH(bool, namesOnly);
    QFETCH(bool, noAccidentals);
    QFETCH(QString, shown);
    auto w = makeWindow();
    frmNastaveni &range = w->Nastaveni();
    if (noAccidentals)
        child<QCheckBox>(range, "chkOmezeni", 2)->setChecked(true);
    if (namesOnly)
        child<QCheckBox>(range, "chkOmezeni", 3)->setChecked(true);
    // The boxes have to be set before OK, which confirms what they hold. The mode is chosen only
    // after the range was applied, so the frames must come out right from both choices together,
    // not just from the latest one.
    range.cmdOK_Click();
    w->applyNastaveni();
    chooseMode(*w, construct);
    // isHidden reads the widget's own flag. isVisible would be false for every child of a window
    // that is not on screen, whatever the mode.
    QCOMPARE(!frame(*w, "fraIntervaly")->isHidden(), shown.contains('I'));
    QCOMPARE(!frame(*w, "fraVelikost")->isHidden(), shown.contains('V'));
    QCOMPARE(!frame(*w, "fraNoty")->isHidden(), shown.contains('N'));
    QCOMPARE(!frame(*w, "fraPosuvky")->isHidden(), shown.contains('P'));
    QCOMPARE(!label(*w, "lblZadani")->isHidden(), shown.contains('Z'));
    // No set has been started, so the prompt may be on show but has nothing to say yet.
    QVERIFY(label(*w, "lblZadani")->text().isEmpty());
}

// The steps fit 158 divided by the limit: 158 / 5 = 31.6 is held as 32, and 158 / 600, about 0.26,
// as 1, so that a long limit does not end in a step of 0.
void TestApplying::timeBarStep_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("step");
    QTest::newRow("5") << 5 << 32;
    QTest::newRow("1") << 1 << 158;
    QTest::newRow("600") << 600 << 1;
}

void TestApplying::timeBarStep()
{
    QFETCH(int, limit);
    QFETCH(int, step);
    auto w = makeWindow();
    chooseTimeLimit(*w, limit);
    QCOMPARE(w->drill().KrokCasu(), step);
    QVERIFY(!child<TimeBar>(*w, "picTiming")->isHidden());
    // Storno re-applies the confirmed choice; the bar goes when the limit is switched off.
    child<QRadioButton>(w->Zpusob(), "optCas", 0)->click();
    w->Zpusob().cmdOK_Click();
    w->applyZpusob();
    QVERIFY(child<TimeBar>(*w, "picTiming")->isHidden());
}

void TestApplying::pausesAndAnswerTime()
{
    auto w = makeWindow();
    frmZpusob &z = w->Zpusob();
    child<QLineEdit>(z, "txtLimit", 1)->setText(QStringLiteral("3"));
    child<QLineEdit>(z, "txtLimit", 2)->setText(QStringLiteral("0"));
    // The two pause boxes are filled in first because no later step of this test confirms the
    // dialog again.
    chooseTimeLimit(*w, 4);
    w->cmdStart_Click();
    QCOMPARE(w->drill().ZbyvaCasu(), 4); // the task on show runs its answer time
    w->applyZpusob();
    QCOMPARE(w->drill().ProdlevaSpravne(), 3);
    QCOMPARE(w->drill().ProdlevaChybne(), 1); // an empty or 0 box is confirmed as 1
    // Applying the method while a task is on show drops its countdown, from 4 to -1, even though
    // the confirmed limit is still the same.
    QCOMPARE(w->drill().ZbyvaCasu(), -1);
}

void TestApplying::soundFollowsTheBoxAndTheDeviceCount()
{
    auto w = makeWindow();
    int opens = 0;
    int closes = 0;
    // Replaced before the first apply, so that the opens and closes below land on the counter.
    w->player().setMidiOutput(std::make_unique<CountingOutput>(&opens, &closes));
    int devices = 0;
    // The count is captured by reference, so setting devices to 1 later changes the answer without
    // a new hook.
    w->soundOutputPresent = [&devices] { return devices >= 1; };
    frmZpusob &z = w->Zpusob();
    child<QCheckBox>(z, QStringLiteral("chkZvuk"))->setChecked(true);
    z.cmdOK_Click();
    w->applyZpusob();
    QVERIFY(!w->player().MidiOpened); // no audio device: nothing happens
    devices = 1;
    w->applyZpusob();
    QVERIFY(w->player().MidiOpened);
    w->applyZpusob();
    // Three applies lie behind this one open: the first found no device, the second opened the
    // output, and the third found it open already and must not open it again.
    QCOMPARE(opens, 1);
    child<QCheckBox>(z, QStringLiteral("chkZvuk"))->setChecked(false);
    z.cmdOK_Click();
    w->applyZpusob();
    QVERIFY(!w->player().MidiOpened);
    QCOMPARE(closes, 1);
}

void TestApplying::rangeAppliedOnlyAfterOK()
{
    auto w = makeWindow();
    frmNastaveni &range = w->Nastaveni();
    // The hook stands in for the modal loop: it works the controls and leaves the dialog at once,
    // so cmdRozsah_Click returns with a result to act on. Here the box is ticked but the dialog
    // cancelled, and the quality frame has to stay.
    w->showModal = [&range](QDialog &) {
        child<QCheckBox>(range, "chkOmezeni", 3)->setChecked(true);
        range.cmdStorno_Click();
    };
    w->cmdRozsah_Click();
    QCOMPARE(range.result(), int(QDialog::Rejected));
    QVERIFY(!frame(*w, "fraVelikost")->isHidden());
    w->showModal = [&range](QDialog &) {
        // Ticked anew, as the cancelled dialog is not relied on to have kept the first tick.
        child<QCheckBox>(range, "chkOmezeni", 3)->setChecked(true);
        range.cmdOK_Click();
    };
    w->cmdRozsah_Click();
    QVERIFY(frame(*w, "fraVelikost")->isHidden());
}

// With boxes 1 and 2 both ticked, the lower index decides which clef is shown.
void TestApplying::rangeShowsFirstTickedClef()
{
    auto w = makeWindow();
    frmNastaveni &range = w->Nastaveni();
    child<QCheckBox>(range, "chkKeys", 0)->setChecked(false);
    child<QCheckBox>(range, "chkKeys", 1)->setChecked(true);
    child<QCheckBox>(range, "chkKeys", 2)->setChecked(true);
    range.cmdOK_Click();
    w->applyNastaveni();
    const WriteNoty &staff = *(&w->staffView());
    QCOMPARE(staff.layout().clef(), StaffPicture::CClef);
    QCOMPARE(staff.layout().glyphsOf(-1).front().topLeft.y(), staff.OsnovaY()); // alto place
    // Neither note position has a glyph: the new clef appears before any set is started.
    QVERIFY(staff.layout().glyphsOf(0).empty() && staff.layout().glyphsOf(1).empty());
}

void TestApplying::nextSetUsesTheNewChoice()
{
    auto w = makeWindow(3);
    MessageRecorder boxes;
    w->showModal = [&w](QDialog &dialog) {
        // One hook serves both dialogs, so the address of the dialog passed in tells which one is
        // being shown.
        if (&dialog == static_cast<QDialog *>(&w->Nastaveni())) {
            frmNastaveni &range = w->Nastaveni();
            for (int i = 0; i < 10; ++i)
                child<QCheckBox>(range, "chkInterval", i)->setChecked(i == 9);
            child<QCheckBox>(range, "chkKeys", 0)->setChecked(false);
            child<QCheckBox>(range, "chkKeys", 1)->setChecked(true);
            child<QRadioButton>(range, "optSmer", 2)->setChecked(true);
            range.cmdOK_Click();
        } else {
            child<QRadioButton>(w->Zpusob(), "optZpusob", 1)->setChecked(true);
            w->Zpusob().cmdOK_Click();
        }
    };
    w->cmdRozsah_Click();
    w->cmdZpusob_Click();
    // Both choices are confirmed before the start, so every task of the set has to follow them.
    w->cmdStart_Click();
    for (int task = 0; task < 30; ++task) {
        const Ukol &slot = w->drill().Ukoly(w->drill().Aktualni());
        QCOMPARE(slot.Klic, 1);
        // AbsVyska differs by letter steps here, not semitones: a decima is 9 steps. First minus
        // second is positive because the second note lies lower.
        QCOMPARE(slot.Nota1->AbsVyska() - slot.Nota2->AbsVyska(), 9); // descending decima
        QVERIFY(w->drill().screen().staff.second.Hide()); // construct mode
        // Buttons count from 0, while letters run from 1 and accidentals are centred on 0. For Es,
        // letter 3 with accidental -1, these are buttons 2 and 1.
        w->selectAnswer(AnswerGroup::Letter, slot.Nota2->Nazev() - 1);
        w->selectAnswer(AnswerGroup::Accidental, slot.Nota2->Posuvka() + 2);
        QCOMPARE(label(*w, "lblRightCount")->text().toInt(), task + 1);
        // The clock is ticked by hand, so the next pass finds a new task without waiting in real
        // time. The count above would not rise by exactly one per pass if the drill stayed on an
        // answered task.
        w->tmrTimer_Timer();
        w->tmrTimer_Timer();
    }
}

void TestApplying::keysRightBehindAnAccessKeyLeaveTheConfirmedChoice_data()
{
    QTest::addColumn<bool>("method");   // the method dialog, else the range dialog
    QTest::addColumn<bool>("assistive"); // the control pressed as an assistive tool does, else by its access key
    QTest::addColumn<int>("leave");      // Qt::Key_Return or Qt::Key_Escape, typed at once
    QTest::addColumn<bool>("changed");   // whether the choice is to hold the control's change
    QTest::newRow("method, Alt+V, Enter") << true << false << int(Qt::Key_Return) << true;
    QTest::newRow("method, Alt+V, Esc") << true << false << int(Qt::Key_Escape) << false;
    QTest::newRow("method, assistive press, Enter") << true << true << int(Qt::Key_Return) << true;
    QTest::newRow("method, assistive press, Esc") << true << true << int(Qt::Key_Escape) << false;
    QTest::newRow("range, Alt+P, Enter") << false << false << int(Qt::Key_Return) << true;
    QTest::newRow("range, Alt+P, Esc") << false << false << int(Qt::Key_Escape) << false;
    QTest::newRow("range, assistive press, Esc") << false << true << int(Qt::Key_Escape) << false;
}

// An access key or an assistive press only starts an animated click, which lands a moment later.
// Enter or Esc typed at once therefore arrives while the control is still unchanged. Enter must
// nevertheless confirm the change, Esc must discard it, and a late click must not make the dialog
// differ from what the drill uses.
void TestApplying::keysRightBehindAnAccessKeyLeaveTheConfirmedChoice()
{
    QFETCH(bool, method);
    QFETCH(bool, assistive);
    QFETCH(int, leave);
    QFETCH(bool, changed);
    auto w = makeWindow();
    QDialog &dialog = method ? static_cast<QDialog &>(w->Zpusob()) : w->Nastaveni();
    // "&Vytvářet intervaly" in the method dialog, "&Primy" in the range dialog: both change the
    // choice from what every run starts with.
    QAbstractButton *control = method ? static_cast<QAbstractButton *>(child<QRadioButton>(dialog, "optZpusob", 1))
                                      : child<QCheckBox>(dialog, "chkInterval", 0);
    const Qt::Key accessKey = method ? Qt::Key_V : Qt::Key_P;
    w->showModal = [&](QDialog &shown) {
        // Queued before exec because exec blocks: the keys are sent from inside the dialog's own
        // event loop. Unlike the hooks in the other tests, this one runs the real modal loop, as
        // the timing of the click is the point.
        QTimer::singleShot(0, &shown, [&] {
            // Access keys work only in the active window, so the keys have to wait for that.
            QVERIFY(QTest::qWaitForWindowActive(&shown));
            if (assistive)
                control->animateClick();
            else
                QTest::keyClick(&shown, accessKey, Qt::AltModifier);
            QTest::keyClick(&shown, Qt::Key(leave));
        });
        shown.exec();
    };
    if (method)
        w->cmdZpusob_Click();
    else
        w->cmdRozsah_Click();
    QVERIFY(!dialog.isVisible());
    // Whatever click Qt still had to land has landed by now (it comes within 100 ms).
    QTRY_VERIFY_WITH_TIMEOUT(!clickPending(dialog), 2000);
    QCoreApplication::processEvents();

    QCOMPARE(control->isChecked(), changed);
    if (method) {
        // The drill runs with what the dialog's controls hold as confirmed.
        const MethodChoice confirmed = w->drill().method();
        // The control picks constructing, so recognise is its opposite: changed means recognise is
        // false.
        QCOMPARE(confirmed.recognise, !changed);
        QCOMPARE(w->recognising(), !changed);
        QCOMPARE(frame(*w, "fraNoty")->isHidden(), !changed);
    } else {
        const RangeChoice confirmed = w->drill().range();
        QCOMPARE(confirmed.intervals[0], changed);
    }
    QCOMPARE(dialog.result(), int(leave == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected));

    // The set that follows can be answered: the first press in the mode's frame is judged.
    MessageRecorder boxes;
    w->cmdStart_Click();
    // Only the frame of the current mode is on show, so the button pressed has to belong to it.
    const AnswerGroup group = w->recognising() ? AnswerGroup::Interval : AnswerGroup::Letter;
    answerButton(*w, group, 0)->click();
    answerButton(*w, group, 1)->click();
    // An answer can need two parts, such as letter and accidental. A right first press may then
    // add to neither count and shows up in Splneno instead.
    QVERIFY(w->drill().rightCount() + w->drill().wrongCount() == 1 || w->drill().Reseni().Splneno > 0);
}

void TestApplying::helpCardIsModelessWithTheWindowIcon()
{
    auto w = makeWindow();
    // The window gets an icon of its own first; two empty icons would have equal cache keys and
    // the comparison below would prove nothing.
    w->setWindowIcon(accidentalIcon(1));
    child<QAction>(*w, "mnuShortKey")->trigger();
    frmHelp *help = w->helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(!help->isModal());
    QCOMPARE(help->windowIcon().cacheKey(), w->windowIcon().cacheKey());
    QCOMPARE(help->parentWidget(), w.get());
    child<QAction>(*w, "mnuShortKey")->trigger();
    QCOMPARE(w->helpWindow(), help); // shown again, not made twice
}

void TestApplying::aboutIsShownModally()
{
    auto w = makeWindow();
    int shown = 0;
    w->showModal = [&shown, &w](QDialog &dialog) {
        ++shown;
        QCOMPARE(&dialog, static_cast<QDialog *>(w->aboutWindow()));
    };
    child<QAction>(*w, "mnuAbout")->trigger();
    // The comparison inside the hook runs only if the hook is called, so the count proves that it
    // was, and just once.
    QCOMPARE(shown, 1);
    QCOMPARE(w->aboutWindow()->lblVerze->text(), QStringLiteral("1.2"));
}

void TestApplying::closingTheWindowClosesTheOthers()
{
    auto w = makeWindow();
    MessageRecorder boxes;
    w->show();
    // A set is running and the help card is open when the window closes, so there is a clock to
    // stop, a task list to empty and a second window to take down.
    w->cmdStart_Click();
    child<QAction>(*w, "mnuShortKey")->trigger();
    QVERIFY(w->helpWindow()->isVisible());
    QVERIFY(w->close());
    // Either outcome is accepted: the help window may be gone altogether or merely hidden.
    QVERIFY(!w->helpWindow() || !w->helpWindow()->isVisible());
    QVERIFY(!w->clockTicking());
    QVERIFY(w->drill().Ukoly().empty());
}

// Widgets, key events and timers need a full application object, which this macro creates.
QTEST_MAIN(TestApplying)
#include "tst_applying.moc"
