/*
 * Checks how two notes become an answer and the text shown for it. Small integers are made into
 * notes, answerKey turns a pair of them into an interval index and a quality index, and those
 * indexes lead to Czech captions, short labels and prompts. Two helpers for display text, one
 * removing ampersands and one writing seconds as a clock, are covered as well. The rows are
 * independent of each other, since the test class holds no fields.
 */
#include "drill/answerkey.h"

#include <QtTest>

using namespace sluchovka;

namespace {

// Letters 1..7 are C D E F G A H.
clsNota note(int nazev, int posuvka, int oktava)
{
    // The parameters come as letter, accidental, octave, but the setters run letter, octave,
    // accidental. All three are ints, so swapped arguments still compile: Es in octave 1 is
    // note(3, -1, 1).
    clsNota n;
    n.setNazev(nazev);
    n.setOktava(static_cast<std::int16_t>(oktava));
    n.setPosuvka(static_cast<std::int16_t>(posuvka));
    return n;
}

// Captions are read as UTF-8 because of letters such as č. The index must lie inside the table; a
// negative int would turn into a huge size_t.
QString qualityName(int index) { return QString::fromUtf8(kQualityCaptions[static_cast<std::size_t>(index)]); }
QString intervalName(int index) { return QString::fromUtf8(kIntervalCaptions[static_cast<std::size_t>(index)]); }

} // namespace

// Qt Test runs the private slots and pairs each test with its table by the _data ending, so the
// two names must change together.
class TestAnswerKey : public QObject {
    Q_OBJECT
private slots:
    void examples_data();
    void examples();
    void constructPrompt_data();
    void constructPrompt();
    void stripAmpersand_data();
    void stripAmpersand();
    void clock_data();
    void clock();
};

// Interval counts from 0 for prima, so 2 is a tercie and 9 a decima. Velikost goes 0 diminished, 1
// minor, 2 perfect, 3 major, 4 augmented. The interval is the distance in letters, with 7 more per
// octave: E in octave 1 to C in octave 2 is 1 + 7 - 3 = 5, a sexta.
void TestAnswerKey::examples_data()
{
    QTest::addColumn<int>("nazev1");
    QTest::addColumn<int>("posuvka1");
    QTest::addColumn<int>("oktava1");
    QTest::addColumn<int>("nazev2");
    QTest::addColumn<int>("posuvka2");
    QTest::addColumn<int>("oktava2");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("velikost");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("abbreviated");

    QTest::newRow("C->E") << 1 << 0 << 1 << 3 << 0 << 1 << 2 << 3 << "velká tercie" << "v.3";
    QTest::newRow("E->C down") << 3 << 0 << 1 << 1 << 0 << 1 << 2 << 3 << "velká tercie" << "v.3";
    QTest::newRow("C->Es") << 1 << 0 << 1 << 3 << -1 << 1 << 2 << 1 << "malá tercie" << "m.3";
    QTest::newRow("Es->C down") << 3 << -1 << 1 << 1 << 0 << 1 << 2 << 1 << "malá tercie" << "m.3";
    QTest::newRow("F->H") << 4 << 0 << 1 << 7 << 0 << 1 << 3 << 4 << "zvětšená kvarta" << "zv.4";
    // H to the F above is 4 + 7 - 7 = 4 letter steps, while F to H in the row before is 3. Both
    // span 6 semitones, so it is the letters that separate a diminished kvinta from an augmented
    // kvarta.
    QTest::newRow("H->F") << 7 << 0 << 0 << 4 << 0 << 1 << 4 << 0 << "zmenšená kvinta" << "zm.5";
    QTest::newRow("F->H down") << 4 << 0 << 1 << 7 << 0 << 0 << 4 << 0 << "zmenšená kvinta" << "zm.5";
    QTest::newRow("C->G") << 1 << 0 << 1 << 5 << 0 << 1 << 4 << 2 << "čistá kvinta" << "č.5";
    QTest::newRow("C->Fes") << 1 << 0 << 1 << 4 << -1 << 1 << 3 << 0 << "zmenšená kvarta" << "zm.4";
    // With no letter step between the notes their order decides the quality: raising the second
    // gives augmented, lowering it gives diminished. For the wider intervals, falling and rising
    // pairs such as E->C down and C->E share one result.
    QTest::newRow("C->Cis") << 1 << 0 << 1 << 1 << 1 << 1 << 0 << 4 << "zvětšená prima" << "zv.1";
    QTest::newRow("Cis->C") << 1 << 1 << 1 << 1 << 0 << 1 << 0 << 0 << "zmenšená prima" << "zm.1";
    QTest::newRow("C->C") << 1 << 0 << 1 << 1 << 0 << 1 << 0 << 2 << "čistá prima" << "č.1";
    QTest::newRow("Fis->Fis octave") << 4 << 1 << 0 << 4 << 1 << 1 << 7 << 2 << "čistá oktáva" << "č.8";
    QTest::newRow("C->E 9 steps") << 1 << 0 << 0 << 3 << 0 << 1 << 9 << 3 << "velká decima" << "v.10";
    QTest::newRow("E->C 9 steps down") << 3 << 0 << 1 << 1 << 0 << 0 << 9 << 3 << "velká decima" << "v.10";
    QTest::newRow("C->D") << 1 << 0 << 1 << 2 << 0 << 1 << 1 << 3 << "velká sekunda" << "v.2";
    QTest::newRow("E->F") << 3 << 0 << 1 << 4 << 0 << 1 << 1 << 1 << "malá sekunda" << "m.2";
    QTest::newRow("F->E down") << 4 << 0 << 1 << 3 << 0 << 1 << 1 << 1 << "malá sekunda" << "m.2";
    QTest::newRow("C->Dis") << 1 << 0 << 1 << 2 << 1 << 1 << 1 << 4 << "zvětšená sekunda" << "zv.2";
    QTest::newRow("C->A") << 1 << 0 << 1 << 6 << 0 << 1 << 5 << 3 << "velká sexta" << "v.6";
    QTest::newRow("E->C") << 3 << 0 << 1 << 1 << 0 << 2 << 5 << 1 << "malá sexta" << "m.6";
    QTest::newRow("A->C down") << 6 << 0 << 1 << 1 << 0 << 1 << 5 << 3 << "velká sexta" << "v.6";
    QTest::newRow("C->H") << 1 << 0 << 1 << 7 << 0 << 1 << 6 << 3 << "velká septima" << "v.7";
    QTest::newRow("C->B") << 1 << 0 << 1 << 7 << -1 << 1 << 6 << 1 << "malá septima" << "m.7";
    QTest::newRow("D->E down") << 2 << 0 << 1 << 3 << 0 << 0 << 6 << 1 << "malá septima" << "m.7";
    // Gis to F is 4 + 7 - 5 = 6 letter steps but 9 semitones, one less than a minor septima.
    QTest::newRow("Gis->F") << 5 << 1 << 1 << 4 << 0 << 2 << 6 << 0 << "zmenšená septima" << "zm.7";
    QTest::newRow("D->Es 8 steps") << 2 << 0 << 0 << 3 << -1 << 1 << 8 << 1 << "malá nóna" << "m.9";
}

void TestAnswerKey::examples()
{
    QFETCH(int, nazev1);
    QFETCH(int, posuvka1);
    QFETCH(int, oktava1);
    QFETCH(int, nazev2);
    QFETCH(int, posuvka2);
    QFETCH(int, oktava2);
    QFETCH(int, interval);
    QFETCH(int, velikost);
    QFETCH(QString, full);
    QFETCH(QString, abbreviated);

    const AnswerKey key =
        answerKey(note(nazev1, posuvka1, oktava1), note(nazev2, posuvka2, oktava2));
    // The indexes are compared before they are used. QCOMPARE leaves the function on a mismatch,
    // so a wrong index never reaches the caption tables below.
    QCOMPARE(key.Interval, interval);
    QCOMPARE(key.Velikost, velikost);
    QCOMPARE(fullIntervalName(qualityName(key.Velikost), intervalName(key.Interval)), full);
    // The label takes the interval as an index, not as a name, because it prints the number one
    // higher: 9 becomes v.10.
    QCOMPARE(abbreviatedIntervalLabel(qualityName(key.Velikost), key.Interval), abbreviated);
}

// The direction appears either as a word in the text or as an arrow beside the short label, not as
// both. A prima has no direction, so it gets neither and counts as not descending.
void TestAnswerKey::constructPrompt_data()
{
    QTest::addColumn<int>("nazev1");
    QTest::addColumn<int>("oktava1");
    QTest::addColumn<int>("nazev2");
    QTest::addColumn<int>("oktava2");
    QTest::addColumn<bool>("abbreviated");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<bool>("descending");
    QTest::newRow("up, words") << 1 << 1 << 3 << 1 << false << "velká tercie stoupající" << "" << false;
    QTest::newRow("down, words") << 3 << 1 << 1 << 1 << false << "velká tercie klesající" << "" << true;
    QTest::newRow("prima, words") << 1 << 1 << 1 << 1 << false << "čistá prima" << "" << false;
    QTest::newRow("up, abbreviated") << 1 << 1 << 3 << 1 << true << "v.3" << "\u21E7" << false;
    QTest::newRow("down, abbreviated") << 3 << 1 << 1 << 1 << true << "v.3" << "\u21E9" << true;
    QTest::newRow("prima, abbreviated") << 1 << 1 << 1 << 1 << true << "č.1" << "" << false;
    QTest::newRow("decima down, abbreviated") << 3 << 1 << 1 << 0 << true << "v.10" << "\u21E9" << true;
}

void TestAnswerKey::constructPrompt()
{
    QFETCH(int, nazev1);
    QFETCH(int, oktava1);
    QFETCH(int, nazev2);
    QFETCH(int, oktava2);
    QFETCH(bool, abbreviated);
    QFETCH(QString, text);
    QFETCH(QString, arrow);
    QFETCH(bool, descending);
    const clsNota n1 = note(nazev1, 0, oktava1);
    const clsNota n2 = note(nazev2, 0, oktava2);
    // The namespace is spelled out because inside this class the plain name finds the test slot,
    // which takes no arguments.
    const ConstructPrompt prompt = sluchovka::constructPrompt(n1, n2, answerKey(n1, n2), abbreviated);
    QCOMPARE(prompt.text, text);
    QCOMPARE(prompt.arrow, arrow);
    QCOMPARE(prompt.descending, descending);
}

void TestAnswerKey::stripAmpersand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("access key") << "Dec&ima" << "Decima";
    // A doubled ampersand vanishes too; it is not kept as one literal character, as Qt would show
    // it in a caption.
    QTest::newRow("several") << "&a&&b&" << "ab";
    QTest::newRow("none") << "Čistá" << "Čistá";
    QTest::newRow("empty") << "" << "";
}

void TestAnswerKey::stripAmpersand()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripAmpersand(text), expected);
}

void TestAnswerKey::clock_data()
{
    QTest::addColumn<int>("sekundy");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 0 << "00:00";
    QTest::newRow("5 s") << 5 << "00:05";
    // 754 = 12 * 60 + 34. Minutes are never carried into hours, so from 6000 seconds on the text
    // simply grows to three digits.
    QTest::newRow("754 s") << 754 << "12:34";
    QTest::newRow("last of the hour") << 3599 << "59:59";
    QTest::newRow("one hour") << 3600 << "60:00";
    QTest::newRow("last two-digit minute") << 5999 << "99:59";
    QTest::newRow("100 minutes do not wrap") << 6000 << "100:00";
    QTest::newRow("7425 s") << 7425 << "123:45";
}

void TestAnswerKey::clock()
{
    QFETCH(int, sekundy);
    QFETCH(QString, text);
    QCOMPARE(clockText(sekundy), text);
}

// Only values and strings are tested, so no application object is created.
QTEST_APPLESS_MAIN(TestAnswerKey)
#include "tst_answerkey.moc"
