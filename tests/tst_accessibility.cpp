// The main window as a screen reader reads it, through Qt's accessibility interfaces and the
// update events they send: the answer buttons' names and actions, the captions of the numbers,
// the construct prompt in words, the verdict spoken once, and the summary of the set.
#include "drilltestsupport.h"

#include "music/notenames.h"
#include "settings/frmZpusob.h"
#include "staff/WriteNoty.h"
#include "window/frmSouhrn.h"
#include "window/setcompanion.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QTextEdit>
#include <QtTest>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace sluchovka;
using namespace sluchovka::testing;

namespace {

// One accessibility event with the texts as they were when it arrived. The strings are copied
// because the same object may read differently by the time a test looks; the object pointer serves
// only for comparison.
struct Heard {
    QObject *object;
    QAccessible::Event type;
    QString name;
    QString description;
};
// Qt takes a plain function as its update handler, so the handler finds the running test's list
// through this pointer. Null means that events are dropped.
std::vector<Heard> *g_heard = nullptr;

// Runs inside Qt's notification. An object without an interface is still recorded, with empty
// texts, so the order and number of events stay complete.
void recordEvent(QAccessibleEvent *event)
{
    if (!g_heard)
        return;
    QAccessibleInterface *iface = event->accessibleInterface();
    g_heard->push_back({event->object(), event->type(), iface ? iface->text(QAccessible::Name) : QString(),
                        iface ? iface->text(QAccessible::Description) : QString()});
}

// Accessibility on, as while a screen reader listens: Qt sends its update events only then.
bool activateAccessibility()
{
    // A platform plugin may come without accessibility support. The result is then false, and
    // initTestCase fails instead of letting the later tests wait for events that never arrive.
    QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
    if (!platform || !platform->accessibility())
        return false;
    platform->accessibility()->setActive(true);
    return QAccessible::isActive();
}

// The interface stays in the ownership of QAccessible, so callers must not delete it. The callers
// here use the result unchecked, so the object has to have an interface.
QAccessibleInterface *iface(QObject *o)
{
    return QAccessible::queryAccessibleInterface(o);
}

QString nameOf(QObject *o)
{
    return iface(o)->text(QAccessible::Name);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(activateAccessibility());
        QAccessible::installUpdateHandler(recordEvent);
    }
    void init()
    {
        m_boxes.emplace();
        m_heard.clear();
        g_heard = &m_heard;
    }
    void cleanup()
    {
        g_heard = nullptr;
        m_boxes.reset();
    }
    void answerButtonsHaveTheirOwnNames();
    void numbersAreLabelledByTheirCaptions();
    void constructPromptInWords();
    void actionAnswersAsAClick_data();
    void actionAnswersAsAClick();
    void actionKeepsOneButtonOfAFrame();
    void verdictSpokenOnce_data();
    void verdictSpokenOnce();
    void summaryFromTheMenu();
    void staffToldWithEveryTask_data();
    void staffToldWithEveryTask();
    void taskSpokenAfterTheVerdict_data();
    void taskSpokenAfterTheVerdict();
    void framesToldShownWithTheirButtons();
    void summaryWalkedLineByLine();
    void answerTimeBoxNamedForItsLimit();

private:
    // Everything spoken unasked, in order; the verdicts alone, or the tasks alone.
    enum class Said { All, Verdicts, Tasks };
    std::vector<Heard> announcements(const frmSluchovka &w, Said which = Said::Verdicts) const
    {
        std::vector<Heard> out;
        for (const Heard &h : m_heard) {
            // The window's own first show tells the empty notification with every other control.
            if (h.object != w.companion().announcer() || h.type != QAccessible::ObjectShow || h.name.isEmpty())
                continue;
            const bool task = h.name.startsWith(QStringLiteral("Příklad "));
            if (which == Said::All || task == (which == Said::Tasks))
                out.push_back(h);
        }
        return out;
    }
    std::optional<MessageRecorder> m_boxes;
    std::vector<Heard> m_heard;
};

void TestAccessibility::answerButtonsHaveTheirOwnNames()
{
    auto w = makeWindow();
    const QStringList intervals{"prima", "sekunda", "tercie", "kvarta", "kvinta",
                                "sexta", "septima", "oktáva", "nóna", "decima"};
    const QStringList qualities{"zmenšená", "malá", "čistá", "velká", "zvětšená"};
    const QStringList letters{"C", "D", "E", "F", "G", "A", "H"};
    const QStringList accidentals{"dvojité béčko", "béčko", "bez posuvky", "křížek", "dvojitý křížek"};
    const std::array<std::pair<AnswerGroup, QStringList>, 4> groups{{{AnswerGroup::Interval, intervals},
                                                                     {AnswerGroup::Quality, qualities},
                                                                     {AnswerGroup::Letter, letters},
                                                                     {AnswerGroup::Accidental, accidentals}}};
    for (const auto &[group, names] : groups)
        for (int i = 0; i < names.size(); ++i) {
            QPushButton *b = answerButton(*w, group, i);
            QCOMPARE(nameOf(b), names[i]);
            // The frame's name is said as the reader enters the frame, not again by each button.
            QVERIFY(iface(b)->text(QAccessible::Description).isEmpty());
            QVERIFY(iface(b)->relations(QAccessible::Label).isEmpty());
            QCOMPARE(iface(b)->parent()->text(QAccessible::Name), answerFrame(*w, group)->title());
            QVERIFY(iface(b)->state().checkable);
            QCOMPARE(iface(b)->role(), QAccessible::RadioButton);
        }
}

void TestAccessibility::numbersAreLabelledByTheirCaptions()
{
    auto w = makeWindow();
    const std::array<std::pair<const char *, const char *>, 3> pairs{
        {{"lblRightCount", "Správně:"}, {"lblCasCount", "Celkový uplynulý čas:"}, {"lblFalseCount", "Chybně:"}}};
    for (const auto &[value, caption] : pairs) {
        // Asking for the Label relation gives the widgets that caption this number. Exactly one is
        // expected, or a reader would hear no caption or several.
        const auto labels = iface(label(*w, value))->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), QString::fromUtf8(caption));
        QVERIFY(!iface(label(*w, value))->text(QAccessible::Description).isEmpty());
    }
    // The task number has no caption in the table above, so only its description is checked.
    QVERIFY(!iface(label(*w, "lblCisUkolu"))->text(QAccessible::Description).isEmpty());
    // The numbers themselves are read as they change.
    w->cmdStart_Click();
    // One step past the right interval is wrong for any task, and the modulo wraps decima (9) to
    // prima (0). A single wrong press is a verdict, so the count becomes 1.
    w->selectAnswer(AnswerGroup::Interval, (w->drill().Reseni().Interval + 1) % 10);
    QCOMPARE(nameOf(label(*w, "lblFalseCount")), QStringLiteral("1"));
}

void TestAccessibility::constructPromptInWords()
{
    auto w = makeWindow();
    frmZpusob &z = w->Zpusob();
    child<QRadioButton>(z, "optZkratka", 1)->click();
    chooseMode(*w, true);
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 25, 0); // C up to F
    QCOMPARE(label(*w, "lblZadani")->text(), QStringLiteral("č.4"));
    QCOMPARE(label(*w, "lblSipka")->text(), QStringLiteral("\u21E7"));
    QCOMPARE(nameOf(label(*w, "lblZadani")), QStringLiteral("čistá kvarta stoupající"));
    // The arrow is on screen only; its words are in the prompt's name.
    QVERIFY(iface(label(*w, "lblSipka"))->state().invisible);
    QCOMPARE(nameOf(label(*w, "lblSipka")), QString());
    setTask(*w, 0, 28, 0, 25, 0); // H down to F
    QCOMPARE(nameOf(label(*w, "lblZadani")), QStringLiteral("zvětšená kvarta klesající"));
    m_boxes->answer = Answer::No;
    w->cmdEndSession_Click();
    QCOMPARE(nameOf(label(*w, "lblZadani")), QString());
}

void TestAccessibility::actionAnswersAsAClick_data()
{
    QTest::addColumn<bool>("press"); // Press, or Toggle
    QTest::newRow("press") << true;
    QTest::newRow("toggle") << false;
}

void TestAccessibility::actionAnswersAsAClick()
{
    QFETCH(bool, press);
    auto w = makeWindow();
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 24, 0); // velká tercie
    // Checks that the button offers the action under its standard name before doing it, since a
    // reader can use only what is listed.
    const auto act = [press](QPushButton *b) {
        QAccessibleActionInterface *a = iface(b)->actionInterface();
        QVERIFY(a);
        QVERIFY(a->actionNames().contains(press ? QAccessibleActionInterface::pressAction()
                                                : QAccessibleActionInterface::toggleAction()));
        a->doAction(press ? QAccessibleActionInterface::pressAction() : QAccessibleActionInterface::toggleAction());
    };
    // Index 2 is tercie, the right interval, so the press earns one point and leaves the task
    // open.
    act(answerButton(*w, AnswerGroup::Interval, 2));
    QCOMPARE(w->drill().Reseni().Splneno, 1);
    QVERIFY(answerButton(*w, AnswerGroup::Interval, 2)->isChecked());
    QVERIFY(iface(answerButton(*w, AnswerGroup::Interval, 2))->state().checked);
    // Acting on the selected button again adds nothing, and keeps it down.
    act(answerButton(*w, AnswerGroup::Interval, 2));
    QCOMPARE(w->drill().Reseni().Splneno, 1);
    QVERIFY(answerButton(*w, AnswerGroup::Interval, 2)->isChecked());
    // Velká (3) is the second half of the answer. The verdict falls at once, and Aktualni moves to
    // 2 before the pause has passed.
    act(answerButton(*w, AnswerGroup::Quality, 3));
    QCOMPARE(label(*w, "lblRightCount")->text(), QStringLiteral("1"));
    QCOMPARE(w->drill().Aktualni(), 2);
}

void TestAccessibility::actionKeepsOneButtonOfAFrame()
{
    auto w = makeWindow();
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 24, 0);
    // Quality 0 is wrong for C to E, so the first toggle brings the verdict. The toggles of 1, 4
    // and 2 then fall into the pause and may neither move the mark nor count as further errors.
    const QString toggle = QAccessibleActionInterface::toggleAction();
    for (int i : {0, 1, 4, 2})
        iface(answerButton(*w, AnswerGroup::Quality, i))->actionInterface()->doAction(toggle);
    int checked = 0;
    for (QPushButton *b : answerButtons(*w, AnswerGroup::Quality))
        checked += b->isChecked();
    QCOMPARE(checked, 1);
    QVERIFY(answerButton(*w, AnswerGroup::Quality, 0)->isChecked()); // the first press was the answer
    QCOMPARE(label(*w, "lblFalseCount")->text(), QStringLiteral("1"));
}

// Both presses are wrong at once: prima instead of tercie, and the letter C instead of E. In
// construct mode the sentence has to name the tone as well as the interval.
void TestAccessibility::verdictSpokenOnce_data()
{
    QTest::addColumn<bool>("construct");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("said");
    // The task: C up to E flat, malá tercie.
    QTest::newRow("wrong") << false << int(AnswerGroup::Interval) << 0
                           << QStringLiteral("Chyba! Správně je malá tercie.");
    QTest::newRow("construct, wrong") << true << int(AnswerGroup::Letter) << 0
                                      << QStringLiteral("Chyba! Správně je tón Es, malá tercie.");
}

void TestAccessibility::verdictSpokenOnce()
{
    QFETCH(bool, construct);
    QFETCH(int, group);
    QFETCH(int, index);
    QFETCH(QString, said);
    auto w = makeWindow();
    chooseMode(*w, construct);
    // Announcements are recognised by their show events, and a child of a hidden window does not
    // become visible, so the window must be on screen before the set starts.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    setTask(*w, 0, 22, 0, 24, -1);
    // The clock's ticks while the task waits say nothing.
    for (int i = 0; i < 3; ++i)
        w->tmrTimer_Timer();
    QVERIFY(announcements(*w).empty());
    w->selectAnswer(AnswerGroup(group), index);
    auto heard = announcements(*w);
    QCOMPARE(heard.size(), std::size_t(1));
    QCOMPARE(heard[0].name, said);
    QCOMPARE(iface(w->companion().announcer())->role(), QAccessible::Notification);
    // The pause and the next task say nothing more; the next verdict speaks again.
    for (int i = 0; i < 4 && w->drill().Prodleva() != -1; ++i)
        w->tmrTimer_Timer();
    // The loop above ends when Prodleva is -1, meaning that a task waits again. Its limit of four
    // ticks turns a pause that never ends into a failure instead of a hang.
    QCOMPARE(w->drill().Aktualni(), 2);
    w->tmrTimer_Timer();
    QCOMPARE(announcements(*w).size(), std::size_t(1));
    setTask(*w, 0, 22, 0, 24, 0); // velká tercie, answered right
    // In both modes the first press is right but only half the answer, so it must stay silent. The
    // list therefore grows by one, not by two.
    if (construct) {
        w->selectAnswer(AnswerGroup::Letter, 2);
        w->selectAnswer(AnswerGroup::Accidental, 2);
    } else {
        w->selectAnswer(AnswerGroup::Interval, 2);
        w->selectAnswer(AnswerGroup::Quality, 3);
    }
    heard = announcements(*w);
    QCOMPARE(heard.size(), std::size_t(2));
    QCOMPARE(heard[1].name, construct ? QStringLiteral("Správně: tón E, velká tercie.")
                                      : QStringLiteral("Správně: velká tercie."));
}

void TestAccessibility::summaryFromTheMenu()
{
    auto w = makeWindow();
    QAction *menu = child<QAction>(*w, "mnuSouhrn");
    QCOMPARE(menu->text(), QStringLiteral("Souhrn sady"));
    w->cmdStart_Click();
    setTask(*w, 2, 22, 0, 24, -1); // bass clef, malá tercie
    // Prima is wrong for malá tercie. This one error must show up in the total, under its
    // interval, its quality and its clef, and in the list of examples.
    w->selectAnswer(AnswerGroup::Interval, 0);
    menu->trigger();
    frmSouhrn *dialog = w->companion().summaryWindow();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(nameOf(dialog->txtSouhrn), QStringLiteral("Souhrn sady"));
    const QString text = dialog->txtSouhrn->toPlainText();
    // QVERIFY2 prints the whole summary when a phrase is missing, which a bare contains() check
    // would not.
    QVERIFY2(text.contains(QStringLiteral("Celkem: správně 0, chybně 1.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("tercie: správně 0, chybně 1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("malá: správně 0, chybně 1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("basový klíč: správně 0, chybně 1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Příklad 1, basový klíč: C – Es. Správně: malá tercie.")), qPrintable(text));
    // After the set ended, forgotten or not, until the next Start.
    m_boxes->answer = Answer::Yes;
    w->cmdEndSession_Click();
    // The dialog pointer from the first opening is used again, so the menu has to refill the same
    // window, not make a new one.
    menu->trigger();
    QVERIFY(dialog->txtSouhrn->toPlainText().contains(QStringLiteral("chybně 1.")));
    w->cmdStart_Click();
    menu->trigger();
    QVERIFY(dialog->txtSouhrn->toPlainText().contains(QStringLiteral("žádný příklad")));
}

void TestAccessibility::staffToldWithEveryTask_data()
{
    QTest::addColumn<bool>("construct");
    QTest::newRow("recognise") << false;
    QTest::newRow("construct") << true;
}

// What a screen reader hears of the staff: with every new task a description event whose text
// names the clef and the shown notes, and in construct mode nothing of the note to be found until
// the verdict shows it.
void TestAccessibility::staffToldWithEveryTask()
{
    QFETCH(bool, construct);
    auto w = makeWindow(7);
    chooseMode(*w, construct);
    WriteNoty *staff = &w->staffView();
    QCOMPARE(iface(staff)->role(), QAccessible::Graphic);
    QCOMPARE(nameOf(staff), QStringLiteral("Notová osnova"));
    // Searches from the newest event back. The fallback text makes a failed comparison readable
    // when no description event came.
    const auto lastTold = [&]() -> QString {
        for (auto h = m_heard.rbegin(); h != m_heard.rend(); ++h)
            if (h->object == staff && h->type == QAccessible::DescriptionChanged)
                return h->description;
        return QStringLiteral("(nothing told)");
    };
    w->cmdStart_Click();
    for (int n = 1; n <= 6; ++n) {
        QCOMPARE(w->drill().Aktualni(), n);
        // The reference is taken before the answer because the verdict moves Aktualni on, while
        // the text checked after the verdict still concerns this task.
        const Ukol &task = *w->drill().currentTask();
        QString shown = czechClefName(task.Klic) + QStringLiteral("; ") + czechNoteName(*task.Nota1);
        if (!construct)
            shown += QStringLiteral(", ") + czechNoteName(*task.Nota2);
        QCOMPARE(lastTold(), shown);
        // The event and a direct query must agree, since a reader may use either.
        QCOMPARE(iface(staff)->text(QAccessible::Description), shown);
        // Answered right, or on every third task wrongly.
        const ReseniUkolu &r = w->drill().Reseni();
        const bool wrong = n % 3 == 0;
        if (construct) {
            // Nazev() counts from 1, so E (3) is button 2. A wrong answer takes the next letter,
            // with H wrapping to C. Posuvka() runs from -2, so adding 2 gives the accidental's
            // button: a flat (-1) is button 1.
            w->selectAnswer(AnswerGroup::Letter, (task.Nota2->Nazev() - 1 + (wrong ? 1 : 0)) % 7);
            if (!wrong)
                w->selectAnswer(AnswerGroup::Accidental, task.Nota2->Posuvka() + 2);
        } else {
            // A wrong interval gives the verdict alone; only a right one needs the quality press
            // after it.
            w->selectAnswer(AnswerGroup::Interval, (r.Interval + (wrong ? 1 : 0)) % 10);
            if (!wrong)
                w->selectAnswer(AnswerGroup::Quality, r.Velikost);
        }
        // The verdict tells the name printed on the staff and, in construct mode, the note found.
        const QString verdict = czechClefName(task.Klic) + QStringLiteral("; ") + czechNoteName(*task.Nota1) +
                                QStringLiteral(", ") + czechNoteName(*task.Nota2) + QStringLiteral("; ") +
                                w->drill().Reseni().Popis;
        QCOMPARE(lastTold(), verdict);
        // Ticks through the pause so that the next round starts with a waiting task. If the limit
        // runs out first, the round's opening checks fail.
        for (int tick = 0; tick < 4 && w->drill().Prodleva() != -1; ++tick)
            w->tmrTimer_Timer();
    }
}

void TestAccessibility::taskSpokenAfterTheVerdict_data()
{
    QTest::addColumn<bool>("construct");
    QTest::newRow("recognise") << false;
    QTest::newRow("construct, abbreviated") << true;
}

// Each new task is spoken unasked: its number, clef and shown notes, in construct mode the
// interval in words; after the verdict's words, never in their place; and again at R, with sound
// off as well.
void TestAccessibility::taskSpokenAfterTheVerdict()
{
    QFETCH(bool, construct);
    auto w = makeWindow(3);
    child<QRadioButton>(w->Zpusob(), "optZkratka", 1)->click();
    chooseMode(*w, construct);
    w->cmdStart_Click();
    const auto expected = [&](int number) {
        const Ukol &task = w->drill().Ukoly(number);
        QString text = QStringLiteral("Příklad %1: %2; %3").arg(number).arg(czechClefName(task.Klic), czechNoteName(*task.Nota1));
        if (construct)
            text += QStringLiteral("; ") + nameOf(label(*w, "lblZadani"));
        else
            text += QStringLiteral(", ") + czechNoteName(*task.Nota2);
        return text + QLatin1Char('.');
    };
    auto said = announcements(*w, Said::All);
    QCOMPARE(said.size(), std::size_t(1));
    QCOMPARE(said[0].name, expected(1));
    for (const QChar c : said[0].name)
        QVERIFY2(!QStringLiteral("\u21E7\u21E9#").contains(c), qPrintable(said[0].name));

    // A wrong answer: the verdict, and only after the pause the next task.
    w->selectAnswer(construct ? AnswerGroup::Letter : AnswerGroup::Interval,
                    construct ? w->drill().currentTask()->Nota2->Nazev() % 7 : (w->drill().Reseni().Interval + 1) % 10);
    said = announcements(*w, Said::All);
    QCOMPARE(said.size(), std::size_t(2));
    QVERIFY(said[1].name.startsWith(QStringLiteral("Chyba!")));
    for (int tick = 0; tick < 4 && w->drill().Prodleva() != -1; ++tick)
        w->tmrTimer_Timer();
    QCOMPARE(w->drill().Aktualni(), 2);
    said = announcements(*w, Said::All);
    QCOMPARE(said.size(), std::size_t(3));
    QCOMPARE(said[2].name, expected(2));

    // R, with sound off: the task again, as it was told.
    w->KeyUp({Qt::Key_R, {}, QStringLiteral("r")});
    said = announcements(*w, Said::All);
    QCOMPARE(said.size(), std::size_t(4));
    QCOMPARE(said[3].name, said[2].name);
    // The clock's ticks while the task waits say nothing.
    w->tmrTimer_Timer();
    QCOMPARE(announcements(*w, Said::All).size(), std::size_t(4));
}

// A mode switch shows two frames and hides two: each tells a screen reader so, and so does every
// button inside it, which Qt itself would leave out.
void TestAccessibility::framesToldShownWithTheirButtons()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    m_heard.clear();
    chooseMode(*w, true);
    const auto told = [&](QObject *o, QAccessible::Event type) {
        return std::count_if(m_heard.begin(), m_heard.end(),
                             [&](const Heard &h) { return h.object == o && h.type == type; });
    };
    for (AnswerGroup group : {AnswerGroup::Letter, AnswerGroup::Accidental}) {
        QVERIFY(told(answerFrame(*w, group), QAccessible::ObjectShow) >= 1);
        for (QPushButton *b : answerButtons(*w, group)) {
            QVERIFY(told(b, QAccessible::ObjectShow) >= 1);
            QVERIFY(!iface(b)->state().invisible);
        }
    }
    for (AnswerGroup group : {AnswerGroup::Interval, AnswerGroup::Quality}) {
        QVERIFY(told(answerFrame(*w, group), QAccessible::ObjectHide) >= 1);
        for (QPushButton *b : answerButtons(*w, group)) {
            QVERIFY(told(b, QAccessible::ObjectHide) >= 1);
            QVERIFY(iface(b)->state().invisible);
        }
    }
    // Confirming the same mode again changes nothing and tells nothing.
    m_heard.clear();
    chooseMode(*w, true);
    QCOMPARE(told(answerFrame(*w, AnswerGroup::Letter), QAccessible::ObjectShow), 0);
}

// The summary is read-only text with a caret: Down moves it a line, and the screen reader is told
// where it went.
void TestAccessibility::summaryWalkedLineByLine()
{
    auto w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->cmdStart_Click();
    setTask(*w, 2, 22, 0, 24, -1);
    w->selectAnswer(AnswerGroup::Interval, 0);
    w->companion().showSummary();
    frmSouhrn *dialog = w->companion().summaryWindow();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTextEdit *text = dialog->txtSouhrn;
    QAccessibleInterface *a = iface(text);
    QVERIFY(a->state().readOnly);
    QVERIFY(a->state().focusable);
    QVERIFY(a->textInterface());
    QTRY_VERIFY(text->hasFocus());
    QCOMPARE(a->textInterface()->cursorPosition(), 0);
    m_heard.clear();
    QStringList lines;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(text, Qt::Key_Down);
        int start = 0;
        int end = 0;
        const int at = a->textInterface()->cursorPosition();
        lines << a->textInterface()->textAtOffset(at, QAccessible::LineBoundary, &start, &end).trimmed();
    }
    QCOMPARE(lines.first(), QStringLiteral("Intervaly"));
    QVERIFY2(lines.contains(QStringLiteral("tercie: správně 0, chybně 1")), qPrintable(lines.join(QLatin1Char('|'))));
    const auto moved = std::count_if(m_heard.begin(), m_heard.end(), [&](const Heard &h) {
        return h.object == text && h.type == QAccessible::TextCaretMoved;
    });
    QVERIFY(moved >= 4);
    // Nothing typed changes it.
    const QString before = text->toPlainText();
    QTest::keyClicks(text, "abc");
    QCOMPARE(text->toPlainText(), before);
}

void TestAccessibility::answerTimeBoxNamedForItsLimit()
{
    auto w = makeWindow();
    QLineEdit *limit = child<QLineEdit>(w->Zpusob(), "txtLimit", 0);
    QCOMPARE(nameOf(limit), QStringLiteral("Časový limit odpovědi v sekundách"));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
