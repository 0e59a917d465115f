// The Czech names of notes, octaves and clefs that a screen reader says for the staff.

#include "music/notenames.h"

#include <QtTest>

using namespace sluchovka;

// Data-driven checks of the three functions that turn numbers into Czech names. Qt Test pairs each
// `_data` slot with the slot of the same stem and runs that slot once per row, so a new case is
// only a new row. Tones are checked from a bare letter and accidental, notes through a filled
// `clsNota`, which adds the octave word, and clefs by index.
class TestNoteNames : public QObject {
    Q_OBJECT
private slots:
    void tones_data();
    void tones();
    void notes_data();
    void notes();
    void clefs();
};

void TestNoteNames::tones_data()
{
    QTest::addColumn<int>("nazev");
    QTest::addColumn<int>("posuvka");
    QTest::addColumn<QString>("name");
    QTest::newRow("c") << 1 << 0 << "c";
    QTest::newRow("cis") << 1 << 1 << "cis";
    QTest::newRow("cisis") << 1 << 2 << "cisis";
    QTest::newRow("ces") << 1 << -1 << "ces";
    QTest::newRow("deses") << 2 << -2 << "deses";
    // E and A drop their own vowel before the flat ending: "es" and "as", not "ees" and "aas".
    QTest::newRow("es") << 3 << -1 << "es";
    QTest::newRow("eses") << 3 << -2 << "eses";
    QTest::newRow("eis") << 3 << 1 << "eis";
    QTest::newRow("fis") << 4 << 1 << "fis";
    QTest::newRow("ges") << 5 << -1 << "ges";
    QTest::newRow("as") << 6 << -1 << "as";
    QTest::newRow("asas") << 6 << -2 << "asas";
    QTest::newRow("ais") << 6 << 1 << "ais";
    QTest::newRow("h") << 7 << 0 << "h";
    // A single flat on letter 7 has its own name, "b", while the double flat below returns to the
    // regular "heses".
    QTest::newRow("b") << 7 << -1 << "b";
    QTest::newRow("heses") << 7 << -2 << "heses";
    QTest::newRow("hisis") << 7 << 2 << "hisis";
    // Input outside letters 1 to 7 or accidentals -2 to 2 must give an empty text, not a partial
    // name.
    QTest::newRow("no letter") << 0 << 0 << "";
    QTest::newRow("letter 8") << 8 << 0 << "";
    QTest::newRow("triple sharp") << 1 << 3 << "";
}

void TestNoteNames::tones()
{
    // The type here must match the one given to `addColumn`, so the narrowing to 16 bits waits
    // until the call.
    QFETCH(int, nazev);
    QFETCH(int, posuvka);
    QFETCH(QString, name);
    QCOMPARE(czechToneName(nazev, static_cast<std::int16_t>(posuvka)), name);
}

void TestNoteNames::notes_data()
{
    QTest::addColumn<int>("absVyska");
    QTest::addColumn<int>("posuvka");
    QTest::addColumn<QString>("name");
    // The alto clef's middle line is c1 (AbsVyska 22), the treble's top line f2 (32), the bass's
    // top line a (20); the lowest drawable note, three ledger lines below the bass staff, is G
    // kontra (5).
    QTest::newRow("c1") << 22 << 0 << "c jednočárkované";
    QTest::newRow("fis2") << 32 << 1 << "fis dvoučárkované";
    QTest::newRow("g3") << 40 << 0 << "g tříčárkované";
    QTest::newRow("a") << 20 << 0 << "a malé";
    // Heights count seven per octave from c1 = 22, so 14 is the h of the great octave, eight steps
    // down; the flat makes it B. Names from the great octave downwards take a capital.
    QTest::newRow("B great") << 14 << -1 << "B velké";
    QTest::newRow("Cis great") << 8 << 1 << "Cis velké";
    QTest::newRow("G kontra") << 5 << 0 << "G kontra";
    // Heights may be negative: C kontra is 1, so two steps lower is A at -1.
    QTest::newRow("A subkontra") << -1 << 0 << "A subkontra";
    QTest::newRow("c5") << 50 << 0 << "c pětičárkované";
    // 57 is 22 + 5 * 7, a c one octave above c5; with no octave word left, the bare tone name
    // remains.
    QTest::newRow("beyond the names") << 57 << 0 << "c";
}

void TestNoteNames::notes()
{
    QFETCH(int, absVyska);
    QFETCH(int, posuvka);
    QFETCH(QString, name);
    clsNota nota;
    nota.setAbsVyska(static_cast<std::int16_t>(absVyska));
    nota.setPosuvka(static_cast<std::int16_t>(posuvka));
    QCOMPARE(czechNoteName(nota), name);
}

void TestNoteNames::clefs()
{
    QCOMPARE(czechClefName(0), QStringLiteral("houslový klíč"));
    QCOMPARE(czechClefName(1), QStringLiteral("altový klíč"));
    QCOMPARE(czechClefName(2), QStringLiteral("basový klíč"));
    QCOMPARE(czechClefName(3), QStringLiteral("tenorový klíč"));
    // Both ends of the index range are tried: 4 is just past the last clef, -1 just before the
    // first.
    QCOMPARE(czechClefName(4), QString());
    QCOMPARE(czechClefName(-1), QString());
    QCOMPARE(czechNoteName(clsNota()), QString()); // no letter yet
}

QTEST_MAIN(TestNoteNames)
#include "tst_notenames.moc"
