// What a released key means, from what Qt reports of it: its key, text, scan code, symbol and the
// modifiers held, as a physical keyboard on X11 gives them and as an input tool with a key map of
// its own gives them on Wayland.
#include "drill/keymap.h"

#include <QtTest>

using namespace sluchovka;

Q_DECLARE_METATYPE(sluchovka::KeyStroke)

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void meaning_data();
    void meaning();
    void platformOf_data();
    void platformOf();
};

namespace {

// xkb symbols as X11 and Wayland report them in the native virtual key.
constexpr quint32 kKp5 = 0xffb5, kKpBegin = 0xff9d, kKpUp = 0xff97, kUp = 0xff52;

KeyStroke stroke(int key, const char *text, quint32 scanCode, quint32 keysym = 0,
                 Qt::KeyboardModifiers modifiers = {})
{
    return {key, modifiers, QString::fromUtf8(text), scanCode, keysym};
}

} // namespace

void TestKeys::meaning_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<KeyStroke>("key");
    QTest::addColumn<bool>("recognise");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("presses"); // pairs: group, index
    const int I = int(AnswerGroup::Interval), V = int(AnswerGroup::Quality);
    const int T = int(AnswerGroup::Letter), P = int(AnswerGroup::Accidental);
    const int answer = KeyMeaning::Answer, nothing = KeyMeaning::Nothing;
    const int evdev = int(KeyPlatform::Evdev), generic = int(KeyPlatform::Generic);
    const int windows = int(KeyPlatform::Windows), mac = int(KeyPlatform::Mac);
    const auto kp = Qt::KeypadModifier;

    // A physical keyboard on X11 (and Wayland, which numbers keys alike), US layout: the number
    // row at codes 10..19.
    QTest::newRow("X11 1 prima") << evdev << stroke(Qt::Key_1, "1", 10) << true << answer << QList<int>{I, 0};
    QTest::newRow("X11 9 nona") << evdev << stroke(Qt::Key_9, "9", 18) << true << answer << QList<int>{I, 8};
    QTest::newRow("X11 0 decima") << evdev << stroke(Qt::Key_0, "0", 19) << true << answer << QList<int>{I, 9};
    QTest::newRow("X11 construct 7 H") << evdev << stroke(Qt::Key_7, "7", 16) << false << answer << QList<int>{T, 6};
    QTest::newRow("X11 construct 8 nothing") << evdev << stroke(Qt::Key_8, "8", 17) << false << nothing << QList<int>{};
    QTest::newRow("X11 construct A") << evdev << stroke(Qt::Key_A, "a", 38) << false << answer << QList<int>{T, 5};
    QTest::newRow("X11 construct H") << evdev << stroke(Qt::Key_H, "h", 43) << false << answer << QList<int>{T, 6};
    QTest::newRow("X11 C in recognise mode") << evdev << stroke(Qt::Key_C, "c", 54) << true << nothing << QList<int>{};
    // Czech layout: the unshifted number row is + ě š č ř ž ý á í é, which name no answer; their
    // place does.
    QTest::newRow("X11 Czech +") << evdev << stroke(Qt::Key_Plus, "+", 10) << true << answer << QList<int>{I, 0};
    QTest::newRow("X11 Czech ě") << evdev << stroke(0x11A, "ě", 11) << true << answer << QList<int>{I, 1};
    QTest::newRow("X11 Czech é") << evdev << stroke(0xC9, "é", 19) << true << answer << QList<int>{I, 9};
    QTest::newRow("X11 Czech ř construct G") << evdev << stroke(0x158, "ř", 14) << false << answer << QList<int>{T, 4};
    QTest::newRow("X11 Czech á construct nothing") << evdev << stroke(0xC1, "á", 17) << false << nothing << QList<int>{};
    // The keypad: with Num Lock on it gives digits, off the arrows, Clear, Home...; its place
    // tells it then.
    QTest::newRow("X11 keypad 2") << evdev << stroke(Qt::Key_2, "2", 88, 0xffb2, kp) << true << answer << QList<int>{V, 0};
    QTest::newRow("X11 keypad 8 construct") << evdev << stroke(Qt::Key_8, "8", 80, 0xffb8, kp) << false << answer << QList<int>{P, 4};
    QTest::newRow("X11 keypad 5 Num Lock off") << evdev << stroke(Qt::Key_Clear, "", 84, kKpBegin, kp) << true << answer << QList<int>{V, 2};
    QTest::newRow("X11 keypad 8 Num Lock off") << evdev << stroke(Qt::Key_Up, "", 80, kKpUp, kp) << true << answer << QList<int>{V, 4};
    QTest::newRow("X11 keypad 7 nothing") << evdev << stroke(Qt::Key_7, "7", 79, 0xffb7, kp) << true << nothing << QList<int>{};
    QTest::newRow("X11 arrow key nothing") << evdev << stroke(Qt::Key_Up, "", 111, kUp) << true << nothing << QList<int>{};

    // wtype on Wayland uploads a key map of its own and numbers the keys in the order it uses
    // them: what arrives on the place of "1" can be any symbol.
    QTest::newRow("wtype 3 on the place of 1") << evdev << stroke(Qt::Key_3, "3", 10) << true << answer << QList<int>{I, 2};
    QTest::newRow("wtype 5 on the place of 2") << evdev << stroke(Qt::Key_5, "5", 11) << true << answer << QList<int>{I, 4};
    QTest::newRow("wtype y on the place of 1") << evdev << stroke(Qt::Key_Y, "y", 10) << true << nothing << QList<int>{};
    QTest::newRow("wtype y on the place of 1, construct") << evdev << stroke(Qt::Key_Y, "y", 10) << false << nothing << QList<int>{};
    QTest::newRow("wtype x on the place of Esc") << evdev << stroke(Qt::Key_X, "x", 9) << true << nothing << QList<int>{};
    QTest::newRow("wtype e on the place of 1, construct E") << evdev << stroke(Qt::Key_E, "e", 10) << false << answer << QList<int>{T, 2};
    QTest::newRow("wtype 8 on the place of 1, construct nothing") << evdev << stroke(Qt::Key_8, "8", 10) << false << nothing << QList<int>{};
    QTest::newRow("wtype KP_5 on the place of 1") << evdev << stroke(Qt::Key_5, "5", 10, kKp5, kp) << true << answer << QList<int>{V, 2};
    // The symbol alone tells the keypad, should the keypad flag not come with it.
    QTest::newRow("wtype KP_5 without the keypad flag") << evdev << stroke(Qt::Key_5, "5", 11, kKp5) << true << answer << QList<int>{V, 2};
    QTest::newRow("wtype Esc on the place of 1") << evdev << stroke(Qt::Key_Escape, "\x1b", 10) << true << int(KeyMeaning::EndSet) << QList<int>{};
    QTest::newRow("wtype q on the place of 1") << evdev << stroke(Qt::Key_Q, "q", 10) << true << int(KeyMeaning::HoldOrGoOn) << QList<int>{};

    // Where Qt has no key for it, the text tells the symbol.
    QTest::newRow("text 4") << generic << stroke(Qt::Key_unknown, "4", 0) << true << answer << QList<int>{I, 3};
    QTest::newRow("text g, construct") << generic << stroke(Qt::Key_unknown, "g", 0) << false << answer << QList<int>{T, 4};

    // Other platforms.
    QTest::newRow("no place: digit") << generic << stroke(Qt::Key_5, "5", 0) << true << answer << QList<int>{I, 4};
    QTest::newRow("no place: Czech ě nothing") << generic << stroke(0x11A, "ě", 11) << true << nothing << QList<int>{};
    QTest::newRow("no place: keypad 6 Num Lock off") << generic << stroke(Qt::Key_Right, "", 0, 0, kp) << true << answer << QList<int>{V, 3};
    QTest::newRow("Windows Czech ě") << windows << stroke(0x11A, "ě", 0x03) << true << answer << QList<int>{I, 1};
    QTest::newRow("Mac keypad 6") << mac << stroke(Qt::Key_6, "6", 0, 0, kp) << true << answer << QList<int>{V, 3};
    QTest::newRow("Mac arrow key nothing") << mac << stroke(Qt::Key_Right, "", 0, 0, kp) << true << nothing << QList<int>{};

    // Commands and modifiers.
    QTest::newRow("B is H flat") << evdev << stroke(Qt::Key_B, "b", 56) << false << answer << QList<int>{T, 6, P, 1};
    QTest::newRow("S is E flat") << evdev << stroke(Qt::Key_S, "s", 39) << false << answer << QList<int>{T, 2, P, 1};
    QTest::newRow("B in recognise mode") << evdev << stroke(Qt::Key_B, "b", 56) << true << nothing << QList<int>{};
    QTest::newRow("Shift+1") << evdev << stroke(Qt::Key_Exclam, "!", 10, 0, Qt::ShiftModifier) << true << nothing << QList<int>{};
    QTest::newRow("Shift+ě on a Czech layout") << evdev << stroke(Qt::Key_2, "2", 11, 0, Qt::ShiftModifier) << true << nothing << QList<int>{};
    QTest::newRow("Ctrl+keypad 5") << evdev << stroke(Qt::Key_5, "5", 84, kKp5, Qt::ControlModifier | kp) << true << nothing << QList<int>{};
    QTest::newRow("Alt+B") << evdev << stroke(Qt::Key_B, "b", 56, 0, Qt::AltModifier) << false << nothing << QList<int>{};
    QTest::newRow("Meta+3 answers") << evdev << stroke(Qt::Key_3, "3", 12, 0, Qt::MetaModifier) << true << answer << QList<int>{I, 2};
    QTest::newRow("Shift+Esc") << evdev << stroke(Qt::Key_Escape, "\x1b", 9, 0, Qt::ShiftModifier) << true << int(KeyMeaning::EndSet) << QList<int>{};
    QTest::newRow("Shift+Q") << evdev << stroke(Qt::Key_Q, "Q", 24, 0, Qt::ShiftModifier) << false << int(KeyMeaning::HoldOrGoOn) << QList<int>{};
    QTest::newRow("R replays") << evdev << stroke(Qt::Key_R, "r", 27) << true << int(KeyMeaning::Replay) << QList<int>{};
    QTest::newRow("R replays in construct mode") << evdev << stroke(Qt::Key_R, "r", 27) << false << int(KeyMeaning::Replay) << QList<int>{};
    QTest::newRow("Shift+R replays") << evdev << stroke(Qt::Key_R, "R", 27, 0, Qt::ShiftModifier) << true << int(KeyMeaning::Replay) << QList<int>{};
    QTest::newRow("Space nothing") << evdev << stroke(Qt::Key_Space, " ", 65) << true << nothing << QList<int>{};
}

void TestKeys::meaning()
{
    QFETCH(int, platform);
    QFETCH(KeyStroke, key);
    QFETCH(bool, recognise);
    QFETCH(int, kind);
    QFETCH(QList<int>, presses);
    const KeyMeaning m = keyMeaning(key, KeyPlatform(platform), recognise);
    QCOMPARE(int(m.kind), kind);
    QCOMPARE(m.pressCount * 2, presses.size());
    for (int i = 0; i < m.pressCount; ++i) {
        QCOMPARE(int(m.presses[static_cast<std::size_t>(i)].group), presses[2 * i]);
        QCOMPARE(m.presses[static_cast<std::size_t>(i)].index, presses[2 * i + 1]);
    }
}

void TestKeys::platformOf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("platform");
    QTest::newRow("X11") << QStringLiteral("xcb") << int(KeyPlatform::Evdev);
    QTest::newRow("Wayland") << QStringLiteral("wayland") << int(KeyPlatform::Evdev);
    QTest::newRow("Wayland EGL") << QStringLiteral("wayland-egl") << int(KeyPlatform::Evdev);
    QTest::newRow("Windows") << QStringLiteral("windows") << int(KeyPlatform::Windows);
    QTest::newRow("macOS") << QStringLiteral("cocoa") << int(KeyPlatform::Mac);
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << int(KeyPlatform::Generic);
}

void TestKeys::platformOf()
{
    QFETCH(QString, name);
    QFETCH(int, platform);
    QCOMPARE(int(keyPlatformOf(name)), platform);
}

QTEST_GUILESS_MAIN(TestKeys)
#include "tst_keys.moc"
