/*
 * Tests the method dialog at two levels: the plain functions that parse, round and name a number
 * of seconds, and the dialog built on them. choose() clicks and fills the controls to match a
 * Method, and verifyShows() checks that the controls, their locks and labels, and the last
 * confirmed choice agree with one. The Dialog subclass stores what confirmed() carries, so visible
 * text and the whole number handed over can be compared separately. Test functions that need a
 * dialog build their own, but the clipboard used for pasting is shared by the process.
 */
#include "dialogtestsupport.h"
#include "settings/frmZpusob.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <limits>

using namespace sluchovka;

namespace {

using testing::closeAsUser;
using testing::button;
using testing::child;

QRadioButton *optCas(const frmZpusob &dlg, int i) { return child<QRadioButton>(dlg, "optCas", i); }
QRadioButton *optZpusob(const frmZpusob &dlg, int i) { return child<QRadioButton>(dlg, "optZpusob", i); }
QRadioButton *optZkratka(const frmZpusob &dlg, int i) { return child<QRadioButton>(dlg, "optZkratka", i); }
QLineEdit *txtLimit(const frmZpusob &dlg, int i) { return child<QLineEdit>(dlg, "txtLimit", i); }
QLabel *lblSekundy(const frmZpusob &dlg, int i) { return child<QLabel>(dlg, "lblSekundy", i); }
QCheckBox *chkZvuk(const frmZpusob &dlg) { return child<QCheckBox>(dlg, QStringLiteral("chkZvuk")); }
QGroupBox *fraZkratka(const frmZpusob &dlg) { return child<QGroupBox>(dlg, QStringLiteral("fraZkratka")); }

// The dialog with a record of the last choice it handed over (the defaults until it hands one).
class Dialog : public frmZpusob {
public:
    Dialog()
    {
        connect(this, &frmZpusob::confirmed, this, [this](const MethodChoice &c) {
            m_handed = c;
            ++handedOver;
        });
    }
    MethodChoice choice() const { return m_handed; }
    int handedOver = 0;

private:
    MethodChoice m_handed;
};

// The seconds of box i as the dialog hands them on.
int limitOf(const MethodChoice &c, int i)
{
    return i == 0 ? c.limitSeconds : i == 1 ? c.pauseAfterRight : c.pauseAfterWrong;
}

// One whole state of the dialog as the student sets it.
struct Method {
    bool cas = false;
    QString limits[3];
    bool zvuk = false;
    bool zpusob = false;
    bool zkratka = true;
};

// The three numbers give the three unit words: 5 sekund, 1 sekunda, 2 sekundy.
const Method initialMethod{false, {"5", "1", "2"}, false, false, true};
// Differs from initialMethod in each field, so a control that was not restored or not handed over
// cannot match by chance.
const Method otherMethod{true, {"7", "3", "22"}, true, true, false};

void choose(const frmZpusob &dlg, const Method &m)
{
    optZpusob(dlg, 1)->click(); // the label style can only be changed in construct mode
    // click() does nothing on a disabled button, so the order matters: switch to index 1, pick the
    // style, and only then set the wanted mode, which may disable the style again.
    optZkratka(dlg, m.zkratka ? 1 : 0)->click();
    optZpusob(dlg, m.zpusob ? 1 : 0)->click();
    optCas(dlg, 1)->click(); // makes the limit box editable for typing
    for (int i = 0; i < 3; ++i)
        txtLimit(dlg, i)->setText(m.limits[i]);
    optCas(dlg, m.cas ? 1 : 0)->click();
    if (chkZvuk(dlg)->isChecked() != m.zvuk)
        chkZvuk(dlg)->click();
}

// Every control and the rules' effects: the lock and colour of the limit box, the enabled
// label-style frame and the unit labels.
// The controls show m; with `confirmed`, m is also the choice the dialog hands over.
void verifyShows(const Dialog &dlg, const Method &m, bool confirmed = true)
{
    QCOMPARE(optCas(dlg, 1)->isChecked(), m.cas);
    QCOMPARE(optCas(dlg, 0)->isChecked(), !m.cas);
    QCOMPARE(txtLimit(dlg, 0)->isReadOnly(), !m.cas);
    QCOMPARE(txtLimit(dlg, 0)->palette().color(QPalette::Base),
             QApplication::palette().color(m.cas ? QPalette::Base : QPalette::Button));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(txtLimit(dlg, i)->text(), m.limits[i]);
        QCOMPARE(lblSekundy(dlg, i)->text(), secondsWord(m.limits[i].toDouble()));
    }
    QCOMPARE(chkZvuk(dlg)->isChecked(), m.zvuk);
    QCOMPARE(optZpusob(dlg, 1)->isChecked(), m.zpusob);
    QCOMPARE(optZpusob(dlg, 0)->isChecked(), !m.zpusob);
    QCOMPARE(fraZkratka(dlg)->isEnabled(), m.zpusob);
    QCOMPARE(optZkratka(dlg, 0)->isEnabled(), m.zpusob);
    QCOMPARE(optZkratka(dlg, 1)->isEnabled(), m.zpusob);
    QCOMPARE(optZkratka(dlg, 1)->isChecked(), m.zkratka);

    // A dialog closed from code still shows m but has confirmed nothing, so its stored choice must
    // not be compared.
    if (!confirmed)
        return;
    // What the rest of the program reads is what the controls show.
    const MethodChoice c = dlg.choice();
    QCOMPARE(c.timeLimit, m.cas);
    // The one flag with opposite sense: button 1 of optZpusob means recognise is false.
    QCOMPARE(c.recognise, !m.zpusob);
    QCOMPARE(c.sound, m.zvuk);
    QCOMPARE(c.abbreviated, m.zkratka);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(limitOf(c, i), m.limits[i].toInt());
}

enum Way { StornoButton, EscKey, CloseBox };

// Key by key; characters with no key of their own arrive as key events carrying just the text,
// the way an input method delivers them.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // Takes the visible ASCII characters, 0x21 to 0x7E. A space, a tab or an Arabic-Indic
        // digit goes down the other branch as text with Key_unknown.
        if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Used where the number left in the box depends on how the text arrived, so the exact word is not
// fixed.
bool isWord(const QString &s)
{
    return s == QLatin1String("sekunda") || s == QLatin1String("sekundy")
           || s == QLatin1String("sekund");
}

} // namespace

class TestFrmZpusob : public QObject {
    Q_OBJECT

private slots:
    void captionsClearOfBoxes()
    {
        // The same check runs at scale 2 in the high-density test.
        Dialog dlg;
        const QStringList faults = testing::crampedCaptions(dlg);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void initialState()
    {
        Dialog dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Nastavení způsobu testování"));
        verifyShows(dlg, initialMethod);
        QCOMPARE(lblSekundy(dlg, 0)->text(), QStringLiteral("sekund"));
        QCOMPARE(lblSekundy(dlg, 1)->text(), QStringLiteral("sekunda"));
        QCOMPARE(lblSekundy(dlg, 2)->text(), QStringLiteral("sekundy"));
        // The time limit option is off here, so this shows that its lock does not extend to this
        // pause box.
        QVERIFY(!txtLimit(dlg, 1)->isReadOnly());

        // Until the first Pokračovat, Storno comes back to the initial state.
        dlg.show();
        choose(dlg, otherMethod);
        button(dlg, "cmdStorno")->click();
        verifyShows(dlg, initialMethod);
    }

    void unitLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("kept"); // false: the box is emptied, the label still follows
        const QString a = QStringLiteral("sekunda"), y = QStringLiteral("sekundy"),
                      d = QStringLiteral("sekund");
        // As a rule the last digit of the rounded number picks the word: 1 gives sekunda, 2 to 4
        // sekundy, the rest sekund. The whole numbers 11 to 14 take sekund, but 111, 112 and 114
        // go by their last digit. For example, 21.49 rounds to 21 and gives sekunda, while 20.5
        // rounds to the even 20 and gives sekund.
        for (const auto &[text, word] : std::initializer_list<std::pair<const char *, QString>>{
                 {"0", d},    {"1", a},    {"2", y},    {"4", y},     {"5", d},    {"10", d},
                 {"11", d},   {"12", d},   {"13", d},   {"14", d},    {"15", d},   {"20", d},
                 {"21", a},   {"22", y},   {"24", y},   {"25", d},    {"101", a},  {"111", a},
                 {"112", y},  {"114", y},  {"600", d},
                 // Fractions round half to even before the last digit is looked at.
                 {"11.5", y}, {"12.3", y}, {"12,5", y}, {"4.5", y},   {"3.5", y},  {"0.5", d},
                 {"1.5", y},  {"13.5", d}, {"20.5", d}, {"21.49", a}})
            QTest::newRow(text) << QString::fromLatin1(text) << word << true;
        // Over the limit of 600, so the box is emptied, yet the label keeps the word for the
        // number entered: 601 ends in 1 and gives sekunda.
        QTest::newRow("601") << QStringLiteral("601") << a << false;
        QTest::newRow("612") << QStringLiteral("612") << y << false;
        // The negative rows expect sekund for both 1 and 2: the sign keeps the last digit from
        // counting.
        QTest::newRow("-1") << QStringLiteral("-1") << d << false;
        QTest::newRow("-2") << QStringLiteral("-2") << d << false;
    }
    void unitLabel()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(bool, kept);
        QCOMPARE(secondsWord(parseLimitNumber(text).value()), word);
        Dialog dlg;
        txtLimit(dlg, 2)->setText(text);
        QCOMPARE(txtLimit(dlg, 2)->text(), kept ? text : QString());
        QCOMPARE(lblSekundy(dlg, 2)->text(), word);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        // Digits too many for a double still count as a number: 400 nines become infinity, which a
        // range check can then refuse. The tiny fraction below goes the other way and becomes 0.
        const double huge = std::numeric_limits<double>::infinity();
        QTest::newRow("digits") << "5" << true << 5.0;
        QTest::newRow("leading zeros") << "007" << true << 7.0;
        QTest::newRow("plus") << "+5" << true << 5.0;
        QTest::newRow("minus") << "-1" << true << -1.0;
        QTest::newRow("point") << "2.5" << true << 2.5;
        QTest::newRow("comma") << "2,5" << true << 2.5;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("400 digits") << QString(400, QLatin1Char('9')) << true << huge;
        QTest::newRow("400 decimals") << "0." + QString(400, QLatin1Char('0')) + "1" << true << 0.0;
        // Accepted is an optional sign, ASCII digits and at most one point or comma, with a digit
        // somewhere. Exponents, hexadecimal, names such as nan and surrounding spaces are refused,
        // although common conversion routines accept some of them.
        for (const char *junk : {"", "abc", "5a", " 5", "5 ", "1e3", "0x10", "nan", "inf",
                                 "+", "-", ".", ",", "1.2.3", "1,2.5", "--1", "+-1", "1 000"})
            QTest::newRow(*junk ? junk : "empty") << QString::fromLatin1(junk) << false << 0.0;
        QTest::newRow("trailing newline") << "5\n" << false << 0.0;
        // Unicode counts this character and the next as decimal digits, so a test by
        // QChar::isDigit() instead of by ASCII range would let both through.
        QTest::newRow("Arabic-Indic three") << QStringLiteral("\u0663") << false << 0.0;
        QTest::newRow("fullwidth five") << QStringLiteral("\uFF15") << false << 0.0;
        QTest::newRow("superscript two") << QStringLiteral("\u00B2") << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> parsed = parseLimitNumber(text);
        QCOMPARE(parsed.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*parsed, value);
    }

    void rounding_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<qlonglong>("n");
        // A tie goes to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2. Without a tie the
        // nearest number wins, so 2.6 gives 3.
        QTest::newRow("0.5") << 0.5 << 0LL;
        QTest::newRow("1.5") << 1.5 << 2LL;
        QTest::newRow("2.5") << 2.5 << 2LL;
        QTest::newRow("2.4") << 2.4 << 2LL;
        QTest::newRow("2.6") << 2.6 << 3LL;
        QTest::newRow("-0.5") << -0.5 << 0LL;
        QTest::newRow("-1.5") << -1.5 << -2LL;
        QTest::newRow("599.5") << 599.5 << 600LL;
        // Converting a double beyond the integer range is undefined in C++, so such values are
        // expected to come back as the largest qlonglong, and nan as a fixed 0.
        QTest::newRow("huge") << 1e300 << std::numeric_limits<qlonglong>::max();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity()
                                  << std::numeric_limits<qlonglong>::max();
        QTest::newRow("nan") << std::nan("") << 0LL;
    }
    void rounding()
    {
        QFETCH(double, v);
        QFETCH(qlonglong, n);
        QCOMPARE(roundHalfEven(v), n);
    }

    // However the text arrives, the box ends empty or with a number from 0 to 600, the label
    // is one of the three words, and what Pokračovat confirms lies in 1..600.
    void hostileText_data()
    {
        QTest::addColumn<QString>("text");
        // Typing is not compared with this, since the box may react to each key: "1e3" could be
        // emptied at the e and then take the 3.
        QTest::addColumn<QString>("afterSet"); // what a whole-text entry leaves in the box
        const QString empty;
        const QString long400 = QString(400, QLatin1Char('7'));
        QTest::newRow("letters") << "abc" << empty;
        QTest::newRow("letter after digit") << "5x" << empty;
        QTest::newRow("601") << "601" << empty;
        // The range is tested on the number before rounding: 600.4 is refused though it would
        // round to 600, while 599.6 stays and rounds up to 600 at most.
        QTest::newRow("600.4") << "600.4" << empty;
        QTest::newRow("599.6") << "599.6" << "599.6";
        QTest::newRow("-1") << "-1" << empty;
        QTest::newRow("+7") << "+7" << "+7";
        QTest::newRow("1e3") << "1e3" << empty;
        QTest::newRow("0x10") << "0x10" << empty;
        QTest::newRow("nan") << "nan" << empty;
        QTest::newRow("inf") << "inf" << empty;
        QTest::newRow("spaces") << " 12 " << empty;
        QTest::newRow("decimal comma") << "2,5" << "2,5";
        // Zero may stand in the box while the student edits; it is raised to 1 only on Pokračovat,
        // as pokracovatRepairs() shows.
        QTest::newRow("0") << "0" << "0";
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0663\u0664") << empty;
        QTest::newRow("400 digits") << long400 << empty;
        QTest::newRow("400 digits then a letter") << long400 + "q" << empty;
        QTest::newRow("control characters") << QStringLiteral("1\t2\r\n") << empty;
    }
    void hostileText()
    {
        QFETCH(QString, text);
        QFETCH(QString, afterSet);
        enum Entry { SetText, Paste, Typing };
        for (const int entry : {SetText, Paste, Typing}) {
            Dialog dlg;
            dlg.show();
            QLineEdit *box = txtLimit(dlg, 2);
            // Paste and typed keys replace the selection; without it they would be added to the
            // initial 2.
            box->selectAll();
            switch (entry) {
            case SetText: box->setText(text); break;
            case Paste:
                QApplication::clipboard()->setText(text);
                box->paste();
                break;
            case Typing: typeText(box, text); break;
            }
            if (entry != Typing)
                QCOMPARE(box->text(), afterSet);
            const std::optional<double> held = parseLimitNumber(box->text());
            QVERIFY2(box->text().isEmpty() || (held && *held >= 0 && *held <= 600),
                     qPrintable(box->text()));
            QVERIFY(isWord(lblSekundy(dlg, 2)->text()));

            button(dlg, "cmdOK")->click();
            const int confirmed = dlg.choice().pauseAfterWrong;
            // Here even an emptied box must yield a usable number: Pokračovat repairs it to 1 and
            // does not refuse.
            QVERIFY(confirmed >= 1 && confirmed <= 600);
            QVERIFY(isWord(lblSekundy(dlg, 2)->text()));
            // Storno brings back the confirmed number, not whatever the box held.
            dlg.show();
            box->setText(QStringLiteral("7"));
            button(dlg, "cmdStorno")->click();
            QCOMPARE(box->text(), QString::number(confirmed));
        }
    }

    void pokracovatRepairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("confirmedText");
        QTest::addColumn<int>("saved");
        QTest::newRow("empty") << "" << "1" << 1;
        QTest::newRow("0") << "0" << "1" << 1;
        QTest::newRow("minus 0") << "-0" << "1" << 1;
        // Rounding comes before the lower limit: 0.5 rounds to 0, is raised to 1, and the box is
        // rewritten. 1.5 rounds to 2, already in range, so the box keeps its text and only the
        // confirmed number is 2.
        QTest::newRow("0.5 rounds to 0") << "0.5" << "1" << 1;
        QTest::newRow("1.5 rounds to 2") << "1.5" << "1.5" << 2;
        QTest::newRow("2.5 rounds to 2") << "2,5" << "2,5" << 2;
        QTest::newRow("600") << "600" << "600" << 600;
    }
    void pokracovatRepairs()
    {
        QFETCH(QString, text);
        QFETCH(QString, confirmedText);
        QFETCH(int, saved);
        Dialog dlg;
        dlg.show();
        // setText() also works on box 0, which is read-only here because no time limit is chosen.
        for (int i = 0; i < 3; ++i)
            txtLimit(dlg, i)->setText(text);
        button(dlg, "cmdOK")->click();
        QVERIFY(!dlg.isVisible());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(txtLimit(dlg, i)->text(), confirmedText);
            QCOMPARE(limitOf(dlg.choice(), i), saved);
            QCOMPARE(lblSekundy(dlg, i)->text(), secondsWord(parseLimitNumber(confirmedText).value()));
        }
        // The confirmed value is the whole number: Storno writes it back as such.
        dlg.show();
        // For 1.5 the box changes from "1.5" to "2" at this point: the dialog restores from the
        // stored whole number, not from the earlier text.
        button(dlg, "cmdStorno")->click();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(txtLimit(dlg, i)->text(), QString::number(saved));
    }

    void timeLimitOptionLocksTheBox()
    {
        Dialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QLineEdit *box = txtLimit(dlg, 0);
        QTest::mouseClick(optCas(dlg, 1), Qt::LeftButton);
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
        QVERIFY(box->hasFocus());
        // Choosing the limit selects the old number, so the next key replaces it: 5 becomes 8 and
        // not 58.
        QCOMPARE(box->selectedText(), QStringLiteral("5"));
        QTest::keyClicks(box, "8");
        QCOMPARE(box->text(), QStringLiteral("8"));

        QTest::mouseClick(optCas(dlg, 0), Qt::LeftButton);
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
        QCOMPARE(box->text(), QStringLiteral("8"));
        // The keys are sent straight to the box, so it is its read-only state that stops them, not
        // a lack of focus.
        QTest::keyClicks(box, "3");
        QCOMPARE(box->text(), QStringLiteral("8"));
    }

    void modeOptionEnablesLabelStyle()
    {
        Dialog dlg;
        dlg.show();
        optZpusob(dlg, 1)->click();
        QVERIFY(fraZkratka(dlg)->isEnabled());
        QVERIFY(optZkratka(dlg, 0)->isEnabled() && optZkratka(dlg, 1)->isEnabled());
        // Style 1 is checked at the start; choosing 0 first lets the last check show that a
        // disabled frame keeps the student's choice.
        optZkratka(dlg, 0)->click();
        optZpusob(dlg, 0)->click();
        QVERIFY(!fraZkratka(dlg)->isEnabled());
        QVERIFY(!optZkratka(dlg, 0)->isEnabled() && !optZkratka(dlg, 1)->isEnabled());
        QVERIFY(optZkratka(dlg, 0)->isChecked());
    }

    void focusSelectsWholeText_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Tab") << 0;
        QTest::newRow("mouse") << 1;
        QTest::newRow("access key of its label") << 2;
    }
    void focusSelectsWholeText()
    {
        QFETCH(int, how);
        Dialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QLineEdit *box = txtLimit(dlg, 1);
        box->setText(QStringLiteral("123"));
        // Focus must start elsewhere, or giving it to the box would be no change and trigger
        // nothing.
        button(dlg, "cmdOK")->setFocus();
        switch (how) {
        case 0: box->setFocus(Qt::TabFocusReason); break;
        // A plain click would set the cursor and drop a selection made on focus, which is why the
        // selection has to come after the click.
        case 1: QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 9)); break;
        case 2: QTest::keyClick(&dlg, Qt::Key_R, Qt::AltModifier); break;
        }
        QCoreApplication::processEvents(); // a click's selection is made once it is through
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), QStringLiteral("123"));
    }

    void leavingPutsConfirmedValuesBack_data()
    {
        QTest::addColumn<int>("way");
        // False tests the return to the starting values, true the return to values confirmed
        // later, with the same two methods swapped.
        QTest::addColumn<bool>("confirmOther"); // confirm the other method, change to initial
        QTest::newRow("Storno after changes") << int(StornoButton) << false;
        QTest::newRow("Esc after changes") << int(EscKey) << false;
        QTest::newRow("close box after changes") << int(CloseBox) << false;
        QTest::newRow("Storno back to a confirmed change") << int(StornoButton) << true;
        QTest::newRow("Esc back to a confirmed change") << int(EscKey) << true;
        QTest::newRow("close box back to a confirmed change") << int(CloseBox) << true;
    }
    void leavingPutsConfirmedValuesBack()
    {
        QFETCH(int, way);
        QFETCH(bool, confirmOther);
        Dialog dlg;
        const Method &confirmed = confirmOther ? otherMethod : initialMethod;
        const Method &changed = confirmOther ? initialMethod : otherMethod;
        dlg.show();
        choose(dlg, confirmed);
        button(dlg, "cmdOK")->click();
        verifyShows(dlg, confirmed);

        dlg.show();
        choose(dlg, changed);
        txtLimit(dlg, 1)->setText(QStringLiteral("abc")); // an emptied box comes back too
        switch (way) {
        case StornoButton: button(dlg, "cmdStorno")->click(); break;
        case EscKey: QTest::keyClick(&dlg, Qt::Key_Escape); break;
        case CloseBox: QVERIFY(!closeAsUser(dlg)); break;
        }
        QVERIFY(!dlg.isVisible());
        verifyShows(dlg, confirmed);
    }

    void enterConfirms()
    {
        Dialog dlg;
        dlg.show();
        choose(dlg, otherMethod);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        // Confirmed: Storno after further changes comes back to it.
        dlg.show();
        choose(dlg, initialMethod);
        button(dlg, "cmdStorno")->click();
        verifyShows(dlg, otherMethod);
    }

    void programCloseIsNotIntercepted()
    {
        Dialog dlg;
        dlg.show();
        choose(dlg, otherMethod);
        QVERIFY(dlg.close());
        QVERIFY(!dlg.isVisible());
        // The controls keep the changes, but only they are compared, because the stored choice
        // still holds the defaults.
        verifyShows(dlg, otherMethod, false);
        QCOMPARE(dlg.handedOver, 0); // nothing was confirmed
    }
};

QTEST_MAIN(TestFrmZpusob)
#include "tst_frmzpusob.moc"
