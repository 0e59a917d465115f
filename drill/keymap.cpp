#include "drill/keymap.h"

#include <span>

namespace sluchovka {

namespace {

// What a key names, as far as the drill cares.
struct Symbol {
    enum Kind { None, Escape, Digit, KeypadDigit, Letter };
    Kind kind = None;
    int value = 0; // the digit, or the capital letter
    bool operator==(const Symbol &) const = default;
};

struct KeyRow {
    Symbol symbol;
    AnswerGroup group;
    int index;
};

// The keypad's 2, 4, 5, 6 and 8 name the five qualities from zmenšená up, and likewise the five
// accidentals from the double flat up.
constexpr std::array<int, 5> kKeypadOrder{2, 4, 5, 6, 8};

constexpr std::array<KeyRow, 15> recogniseKeys()
{
    std::array<KeyRow, 15> rows{};
    for (int i = 0; i < 10; ++i)
        rows[static_cast<std::size_t>(i)] = {{Symbol::Digit, (i + 1) % 10}, AnswerGroup::Interval, i};
    for (int i = 0; i < 5; ++i)
        rows[static_cast<std::size_t>(10 + i)] = {{Symbol::KeypadDigit, kKeypadOrder[static_cast<std::size_t>(i)]},
                                                  AnswerGroup::Quality, i};
    return rows;
}

constexpr std::array<KeyRow, 19> constructKeys()
{
    constexpr std::array<char, 7> letters{'C', 'D', 'E', 'F', 'G', 'A', 'H'};
    std::array<KeyRow, 19> rows{};
    for (int i = 0; i < 7; ++i) {
        rows[static_cast<std::size_t>(2 * i)] = {{Symbol::Digit, i + 1}, AnswerGroup::Letter, i};
        rows[static_cast<std::size_t>(2 * i + 1)] = {{Symbol::Letter, letters[static_cast<std::size_t>(i)]},
                                                     AnswerGroup::Letter, i};
    }
    for (int i = 0; i < 5; ++i)
        rows[static_cast<std::size_t>(14 + i)] = {{Symbol::KeypadDigit, kKeypadOrder[static_cast<std::size_t>(i)]},
                                                  AnswerGroup::Accidental, i};
    return rows;
}

constexpr auto kRecogniseKeys = recogniseKeys();
constexpr auto kConstructKeys = constructKeys();

// The keypad's digits by their Qt key in the navigation meaning they have while Num Lock is off,
// 0 to 9.
constexpr std::array<int, 10> kKeypadNavigation{
    Qt::Key_Insert, Qt::Key_End,   Qt::Key_Down,  Qt::Key_PageDown, Qt::Key_Left,
    Qt::Key_Clear,  Qt::Key_Right, Qt::Key_Home,  Qt::Key_Up,       Qt::Key_PageUp,
};

// Linux input codes + 8 of the keypad's digits 0 to 9, as X11 and Wayland report them.
constexpr std::array<quint32, 10> kEvdevKeypad{90, 87, 88, 89, 83, 84, 85, 79, 80, 81};

// The xkb symbols of the keypad's digits, KP_0 to KP_9. Qt's keypad flag comes with them, but the
// symbol itself settles it wherever the key sits.
constexpr quint32 kKeysymKeypad0 = 0xffb0;

int digitOf(const auto &codes, auto code)
{
    for (std::size_t d = 0; d < codes.size(); ++d)
        if (codes[d] == code)
            return static_cast<int>(d);
    return -1;
}

// The digit of the number-row key at this scan code (1..9 then 0), or -1.
int numberRowDigit(quint32 code, KeyPlatform platform)
{
    quint32 first = 0; // the scan code of the key "1"; "0" comes after "9"
    switch (platform) {
    case KeyPlatform::Evdev: first = 10; break;
    case KeyPlatform::Windows: first = 0x02; break;
    case KeyPlatform::Generic:
    case KeyPlatform::Mac: return -1;
    }
    if (code < first || code > first + 9)
        return -1;
    return static_cast<int>((code - first + 1) % 10);
}

// What the key's symbol names: Qt's key, or the text it types where Qt has no key for it.
Symbol symbolOf(const KeyStroke &k, KeyPlatform platform)
{
    if (k.key == Qt::Key_Escape)
        return {Symbol::Escape, 0};
    const bool digitKey = k.key >= Qt::Key_0 && k.key <= Qt::Key_9;
    if (platform == KeyPlatform::Evdev && k.keysym >= kKeysymKeypad0 && k.keysym <= kKeysymKeypad0 + 9)
        return {Symbol::KeypadDigit, static_cast<int>(k.keysym - kKeysymKeypad0)};
    if (digitKey)
        return {(k.modifiers & Qt::KeypadModifier) ? Symbol::KeypadDigit : Symbol::Digit, k.key - Qt::Key_0};
    if (k.key >= Qt::Key_A && k.key <= Qt::Key_Z)
        return {Symbol::Letter, 'A' + (k.key - Qt::Key_A)};
    if ((k.key == 0 || k.key == Qt::Key_unknown) && k.text.size() == 1) {
        const char16_t c = k.text.front().unicode();
        if (c >= u'0' && c <= u'9')
            return {Symbol::Digit, c - u'0'};
        if (c >= u'a' && c <= u'z')
            return {Symbol::Letter, 'A' + (c - u'a')};
        if (c >= u'A' && c <= u'Z')
            return {Symbol::Letter, c};
    }
    return {};
}

// Where the symbol names nothing the drill knows, the key's place: the number row, or the keypad
// without Num Lock.
Symbol symbolByPlace(const KeyStroke &k, KeyPlatform platform)
{
    if (const int d = numberRowDigit(k.scanCode, platform); d >= 0)
        return {Symbol::Digit, d};
    if (platform == KeyPlatform::Evdev) {
        if (const int d = digitOf(kEvdevKeypad, k.scanCode); d >= 0)
            return {Symbol::KeypadDigit, d};
    }
    // A Mac keypad has no Num Lock, and its flag there marks the arrow keys as well.
    if ((k.modifiers & Qt::KeypadModifier) && platform != KeyPlatform::Mac) {
        if (const int d = digitOf(kKeypadNavigation, k.key); d >= 0)
            return {Symbol::KeypadDigit, d};
    }
    return {};
}

} // namespace

KeyPlatform keyPlatformOf(QStringView platformName)
{
    if (platformName == u"xcb" || platformName.startsWith(u"wayland"))
        return KeyPlatform::Evdev;
    if (platformName == u"windows")
        return KeyPlatform::Windows;
    if (platformName == u"cocoa")
        return KeyPlatform::Mac;
    return KeyPlatform::Generic;
}

KeyMeaning keyMeaning(const KeyStroke &key, KeyPlatform platform, bool recognise)
{
    KeyMeaning m;
    Symbol symbol = symbolOf(key, platform);
    if (symbol.kind == Symbol::Escape) {
        m.kind = KeyMeaning::EndSet;
        return m;
    }
    if (symbol == Symbol{Symbol::Letter, 'Q'}) {
        m.kind = KeyMeaning::HoldOrGoOn;
        return m;
    }
    if (symbol == Symbol{Symbol::Letter, 'R'}) {
        m.kind = KeyMeaning::Replay;
        return m;
    }
    // Meta (Super) belongs to the desktop; a digit released while it is down still answers.
    if (key.modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return m;
    if (symbol.kind == Symbol::None)
        symbol = symbolByPlace(key, platform);
    if (!recognise && (symbol == Symbol{Symbol::Letter, 'B'} || symbol == Symbol{Symbol::Letter, 'S'})) {
        m.kind = KeyMeaning::Answer;
        m.presses[0] = {AnswerGroup::Letter, symbol.value == 'B' ? 6 : 2};
        m.presses[1] = {AnswerGroup::Accidental, 1};
        m.pressCount = 2;
        return m;
    }
    for (const KeyRow &row : recognise ? std::span<const KeyRow>(kRecogniseKeys)
                                       : std::span<const KeyRow>(kConstructKeys))
        if (row.symbol == symbol) {
            m.kind = KeyMeaning::Answer;
            m.presses[0] = {row.group, row.index};
            m.pressCount = 1;
            return m;
        }
    return m;
}

KeyAction commandAction(KeyMeaning::Kind kind, const Drill &drill)
{
    switch (kind) {
    case KeyMeaning::EndSet: return {drill.running(), FocusTarget::Unchanged};
    case KeyMeaning::HoldOrGoOn:
        return drill.canHold() ? KeyAction{true, FocusTarget::Hold} : KeyAction{};
    case KeyMeaning::Replay: return {drill.shownTask() != nullptr, FocusTarget::Unchanged};
    case KeyMeaning::Answer:
    case KeyMeaning::Nothing: break;
    }
    return {};
}

} // namespace sluchovka
