/*
 * Drives the range dialog through its own widgets and checks which choice it confirms, restores or
 * refuses. A Choice packs the boxes into bit masks: choose() clicks the controls until they match
 * one, shown() reads them back into another, and the two are compared. What the dialog hands over
 * is caught separately, by the Dialog subclass listening to confirmed(), so a test can tell the
 * visible state from the confirmed one. Notices land in messages through a handler that init()
 * installs before each test and cleanup() removes.
 */
#include "dialogtestsupport.h"
#include "ui/messages.h"
#include "settings/frmNastaveni.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <vector>

using namespace sluchovka;

namespace {

using testing::closeAsUser;
using testing::button;
using testing::child;

// What the student has chosen, one bit per box (bit i = index i).
struct Choice {
    int intervals = 0;
    int keys = 0;
    int omezeni = 0;
    int smer = 0;
    bool operator==(const Choice &) const = default;
};

// The boxes chkInterval(0..9), chkKeys(0..3) and chkOmezeni(0..3).
struct BoxGroup {
    const char *name;
    int count;
};
constexpr BoxGroup intervalBoxes{"chkInterval", 10};
constexpr BoxGroup keyBoxes{"chkKeys", 4};
constexpr BoxGroup omezeniBoxes{"chkOmezeni", 4};

// The dialog with a record of the last choice it handed over (the initial one until it hands one).
class Dialog : public frmNastaveni {
public:
    Dialog()
    {
        connect(this, &frmNastaveni::confirmed, this, [this](const RangeChoice &c) { m_handed = c; });
    }
    RangeChoice choice() const { return m_handed; }

private:
    RangeChoice m_handed = RangeChoice::initial();
};

QCheckBox *box(const frmNastaveni &dlg, BoxGroup group, int i)
{
    return child<QCheckBox>(dlg, group.name, i);
}

QRadioButton *optSmer(const frmNastaveni &dlg, int s)
{
    return child<QRadioButton>(dlg, "optSmer", s);
}

// Sets bit i for each checked box i: with boxes 0 and 2 checked the result is 1 | 4 = 0b101.
int maskOf(const frmNastaveni &dlg, BoxGroup group)
{
    int mask = 0;
    for (int i = 0; i < group.count; ++i)
        mask |= box(dlg, group, i)->isChecked() ? 1 << i : 0;
    return mask;
}

Choice shown(const frmNastaveni &dlg)
{
    // The direction starts at -1, so if no button were checked the result would differ from each
    // Choice the tests use, whose smer lies in 0 to 2.
    Choice c{maskOf(dlg, intervalBoxes), maskOf(dlg, keyBoxes), maskOf(dlg, omezeniBoxes), -1};
    for (int s = 0; s < 3; ++s)
        if (optSmer(dlg, s)->isChecked())
            c.smer = s;
    return c;
}

// Ticks the boxes the way a student would, one click per box that has to change.
void clickTo(const frmNastaveni &dlg, BoxGroup group, int mask)
{
    // click() toggles, so a box already in the wanted state is left alone. Going from 0b0001 to
    // 0b0100 clicks box 0 off and box 2 on. This suits groups whose boxes do not affect each
    // other.
    for (int i = 0; i < group.count; ++i)
        if (box(dlg, group, i)->isChecked() != bool(mask & (1 << i)))
            box(dlg, group, i)->click();
}

// The omezeni mask must be an unbroken run from bit 0 (0, 1, 3, 7 or 15), because ticking a level
// ticks those below and clearing one clears those above. Asking for 0b0100 would end at 0: box 2
// ticks 0 to 2, clearing 1 also clears 2, then 0 is cleared.
void choose(const frmNastaveni &dlg, const Choice &c)
{
    clickTo(dlg, intervalBoxes, c.intervals);
    clickTo(dlg, keyBoxes, c.keys);
    // From the top down, so the cascade of a lower box does not undo a higher one.
    for (int j = 3; j >= 0; --j)
        if (box(dlg, omezeniBoxes, j)->isChecked() != bool(c.omezeni & (1 << j)))
            box(dlg, omezeniBoxes, j)->click();
    optSmer(dlg, c.smer)->click();
}

enum Way { StornoButton, EscKey, CloseBox };

const Choice initialChoice{0b0011111110, 0b0001, 0b0011, 0};

} // namespace

// Lets QTest store a Choice in a data column; the macro has to stand outside any namespace and
// before the first QFETCH of the type.
Q_DECLARE_METATYPE(Choice)

class TestFrmNastaveni : public QObject {
    Q_OBJECT

    std::vector<Message> messages;

private slots:
    // QTest calls this before each data row as well, so a row starts with no messages left from
    // the one before.
    void init()
    {
        messages.clear();
        setMessageHandler([this](const Message &r) {
            messages.push_back(r);
            return Answer::No;
        });
    }
    void cleanup() { setMessageHandler({}); }

    void initialState()
    {
        Dialog dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Nastavení rozsahu testování"));
        QCOMPARE(shown(dlg), initialChoice);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // Clef index 2 is bass and 3 tenor, yet tenor stands above bass.
        QCOMPARE(box(dlg, keyBoxes, 2)->text(), QStringLiteral("&Basový"));
        QCOMPARE(box(dlg, keyBoxes, 3)->text(), QStringLiteral("T&enorový"));
        QVERIFY(box(dlg, keyBoxes, 3)->y() < box(dlg, keyBoxes, 2)->y());
        QVERIFY(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!dlg.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!dlg.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

        // Until the first Pokračovat, Storno comes back to the initial state.
        dlg.show();
        choose(dlg, {0b1111111111, 0b1111, 0b1111, 2});
        button(dlg, "cmdStorno")->click();
        QCOMPARE(shown(dlg), initialChoice);
    }

    // The value handed to the rest of the program is what the controls held when confirmed,
    // field by field.
    void choiceReadsTheControls_data()
    {
        QTest::addColumn<Choice>("ticked");
        // The lowest ticked clef index, as firstClef() reports it: 0b1010 gives 1, 0b0100 gives 2,
        // and no clef at all gives 4, one past the last index.
        QTest::addColumn<int>("firstClef");
        QTest::newRow("initial") << initialChoice << 0;
        QTest::newRow("odd ones, alto and tenor, three levels, descending")
            << Choice{0b1000000101, 0b1010, 0b0111, 2} << 1;
        QTest::newRow("prima, bass, one level, ascending") << Choice{0b0000000001, 0b0100, 0b0001, 1} << 2;
        QTest::newRow("nothing, all levels") << Choice{0, 0, 0b1111, 2} << 4;
        QTest::newRow("everything, no level") << Choice{0b1111111111, 0b1111, 0, 0} << 0;
    }
    void choiceReadsTheControls()
    {
        QFETCH(Choice, ticked);
        QFETCH(int, firstClef);
        Dialog dlg;
        choose(dlg, ticked);
        button(dlg, "cmdOK")->click();
        const RangeChoice c = dlg.choice();
        for (int i = 0; i < 10; ++i)
            QCOMPARE(c.intervals[std::size_t(i)], bool(ticked.intervals & (1 << i)));
        for (int k = 0; k < 4; ++k)
            QCOMPARE(c.keys[std::size_t(k)], bool(ticked.keys & (1 << k)));
        // Bits 0 to 3 of the restriction mask map to these four fields in this order; 0b0111
        // expects the first three true and namesOnly false.
        QCOMPARE(c.majorScaleOnly, bool(ticked.omezeni & 1));
        QCOMPARE(c.noDoubleAccidentals, bool(ticked.omezeni & 2));
        QCOMPARE(c.noAccidentals, bool(ticked.omezeni & 4));
        QCOMPARE(c.namesOnly, bool(ticked.omezeni & 8));
        QCOMPARE(c.ascendingOnly, ticked.smer == 1);
        QCOMPARE(c.descendingOnly, ticked.smer == 2);
        QCOMPARE(c.firstClef(), firstClef);
    }

    void cascade_data()
    {
        // Masks before and after one change to the given box. Ticking fills downwards, 0b0001 with
        // box 2 giving 0b0111; clearing empties upwards, 0b1111 with box 1 giving 0b0001.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("after");
        QTest::newRow("tick 0 of none") << 0b0000 << 0 << 0b0001;
        QTest::newRow("tick 1 of none") << 0b0000 << 1 << 0b0011;
        QTest::newRow("tick 2 of 0") << 0b0001 << 2 << 0b0111;
        QTest::newRow("tick 3 of none") << 0b0000 << 3 << 0b1111;
        QTest::newRow("clear 0 of all") << 0b1111 << 0 << 0b0000;
        QTest::newRow("clear 1 of all") << 0b1111 << 1 << 0b0001;
        QTest::newRow("clear 2 of 0-2") << 0b0111 << 2 << 0b0011;
        QTest::newRow("clear 3 of all") << 0b1111 << 3 << 0b0111;
    }
    void cascade()
    {
        QFETCH(int, before);
        QFETCH(int, box);
        QFETCH(int, after);
        // The rule holds for a change made from code as much as for the student's click.
        for (const bool byClick : {true, false}) {
            Dialog dlg;
            choose(dlg, {initialChoice.intervals, initialChoice.keys, before, 0});
            // Confirms the starting mask first, since choose() itself relies on the cascade to
            // reach it.
            QCOMPARE(maskOf(dlg, omezeniBoxes), before);
            // The leading :: is needed because the fetched int named box hides the function.
            QCheckBox *clicked = ::box(dlg, omezeniBoxes, box);
            // setChecked() emits toggled() but not clicked(), so a cascade tied to clicked() alone
            // would fail the second pass.
            if (byClick)
                clicked->click();
            else
                clicked->setChecked(!clicked->isChecked());
            QCOMPARE(maskOf(dlg, omezeniBoxes), after);
        }
    }

    void pokracovatConfirmsWithoutChecking_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("button") << false;
        QTest::newRow("Enter") << true;
    }
    void pokracovatConfirmsWithoutChecking()
    {
        QFETCH(bool, byEnter);
        Dialog dlg;
        dlg.show();
        const Choice nothing{0, 0, 0b1111, 2};
        choose(dlg, nothing);
        // Return goes to the dialog itself, which answers by clicking its default button; that
        // works only while the button is visible, hence the show() above.
        if (byEnter)
            QTest::keyClick(&dlg, Qt::Key_Return);
        else
            button(dlg, "cmdOK")->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // An empty choice passes here without a notice, although the close box refuses the same
        // one in closeBoxRefusesIncompleteChoice().
        QVERIFY(messages.empty());

        // What Storno brings back is what was confirmed.
        dlg.show();
        choose(dlg, initialChoice);
        button(dlg, "cmdStorno")->click();
        QCOMPARE(shown(dlg), nothing);
    }

    void leavingPutsConfirmedChoiceBack_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<Choice>("changed");
        QTest::newRow("Storno, fewer restrictions") << int(StornoButton) << Choice{0b10000, 0b0001, 0b0001, 1};
        QTest::newRow("Esc, more restrictions") << int(EscKey) << Choice{0b1111111111, 0b1111, 0b1111, 0};
        // This row needs at least one interval and one clef, or the close box would refuse and the
        // dialog stay open.
        QTest::newRow("close box, no restrictions") << int(CloseBox) << Choice{0b0000000010, 0b0100, 0, 1};
    }
    void leavingPutsConfirmedChoiceBack()
    {
        QFETCH(int, way);
        QFETCH(Choice, changed);
        Dialog dlg;
        dlg.show();
        const Choice confirmed{0b1000000101, 0b1010, 0b0111, 2};
        choose(dlg, confirmed);
        button(dlg, "cmdOK")->click();

        // Twice: putting the choice back must leave it confirmed for the next time as well.
        for (int round = 0; round < 2; ++round) {
            dlg.show();
            choose(dlg, changed);
            // Shows the controls really moved, so finding the confirmed choice afterwards proves a
            // restore.
            QCOMPARE(shown(dlg), changed);
            switch (way) {
            case StornoButton: button(dlg, "cmdStorno")->click(); break;
            case EscKey: QTest::keyClick(&dlg, Qt::Key_Escape); break;
            // closeAsUser() is expected to give false here and also when the dialog refuses to
            // close, so the visibility check below is what tells the two apart.
            case CloseBox: QVERIFY(!closeAsUser(dlg)); break;
            }
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QCOMPARE(shown(dlg), confirmed);
        }
        QVERIFY(messages.empty());
    }

    void closeBoxRefusesIncompleteChoice_data()
    {
        QTest::addColumn<int>("intervals");
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("message");
        const QString noInterval = QStringLiteral("Vyberte, prosím, alespoň jeden druh intervalů.");
        const QString noClef = QStringLiteral("Vyberte, prosím, alespoň jeden klíč.");
        QTest::newRow("no interval") << 0 << 0b0001 << noInterval;
        QTest::newRow("neither: intervals asked first") << 0 << 0 << noInterval;
        QTest::newRow("no clef") << 0b1000000000 << 0 << noClef;
    }
    void closeBoxRefusesIncompleteChoice()
    {
        QFETCH(int, intervals);
        QFETCH(int, keys);
        QFETCH(QString, message);
        Dialog dlg;
        dlg.show();
        const Choice incomplete{intervals, keys, 0b1111, 1};
        choose(dlg, incomplete);

        QVERIFY(!closeAsUser(dlg));
        QVERIFY(dlg.isVisible());
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].text, message);
        QCOMPARE(messages[0].title, QStringLiteral("Nevhodná akce uživatele"));
        QCOMPARE(messages[0].kind, Message::Kind::Notice);
        QCOMPARE(messages[0].icon, MessageIcon::None);
        QCOMPARE(shown(dlg), incomplete);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));

        // Nothing was confirmed or put back: Storno still finds the initial choice.
        button(dlg, "cmdStorno")->click();
        QCOMPARE(shown(dlg), initialChoice);
        QCOMPARE(messages.size(), std::size_t(1));
    }

    void stornoNeverChecks()
    {
        Dialog dlg;
        dlg.show();
        choose(dlg, {0, 0, 0, 0});
        button(dlg, "cmdStorno")->click();
        QVERIFY(messages.empty());
        QCOMPARE(shown(dlg), initialChoice);
    }

    // close() called from code goes through even with nothing ticked, and it does not restore: the
    // controls keep the incomplete choice.
    void programCloseIsNotIntercepted()
    {
        Dialog dlg;
        dlg.show();
        const Choice incomplete{0, 0, 0, 2};
        choose(dlg, incomplete);
        QVERIFY(dlg.close());
        QVERIFY(!dlg.isVisible());
        QVERIFY(messages.empty());
        QCOMPARE(shown(dlg), incomplete);
    }

    void execReturnsWhenHidden()
    {
        Dialog dlg;
        // exec() blocks, so the clicks are queued first and run once its event loop starts.
        // Interval 0 begins unticked in the initial choice, so finding it true afterwards shows
        // the click was handed over.
        QTimer::singleShot(0, &dlg, [&dlg] {
            box(dlg, intervalBoxes, 0)->click();
            button(dlg, "cmdOK")->click();
        });
        dlg.exec();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.choice().intervals[0]);
    }
};

QTEST_MAIN(TestFrmNastaveni)
#include "tst_frmnastaveni.moc"
