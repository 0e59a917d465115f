#include "drill/keymap.h"

#include <span>

namespace sluchovka {

namespace {

struct KeyRow {
    int code;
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
        rows[static_cast<std::size_t>(i)] = {vk::digit((i + 1) % 10), AnswerGroup::Interval, i};
    for (int i = 0; i < 5; ++i)
        rows[static_cast<std::size_t>(10 + i)] = {vk::numpad(kKeypadOrder[static_cast<std::size_t>(i)]),
                                                  AnswerGroup::Quality, i};
    return rows;
}

constexpr std::array<KeyRow, 19> constructKeys()
{
    constexpr std::array<char, 7> letters{'C', 'D', 'E', 'F', 'G', 'A', 'H'};
    std::array<KeyRow, 19> rows{};
    for (int i = 0; i < 7; ++i) {
        rows[static_cast<std::size_t>(2 * i)] = {vk::digit(i + 1), AnswerGroup::Letter, i};
        rows[static_cast<std::size_t>(2 * i + 1)] = {vk::letter(letters[static_cast<std::size_t>(i)]),
                                                     AnswerGroup::Letter, i};
    }
    for (int i = 0; i < 5; ++i)
        rows[static_cast<std::size_t>(14 + i)] = {vk::numpad(kKeypadOrder[static_cast<std::size_t>(i)]),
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

int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode,
                   KeyPlatform platform)
{
    if (qtKey == Qt::Key_Escape)
        return vk::Escape;
    if (platform == KeyPlatform::Evdev) {
        // Where the keypad reports itself in its codes, those settle it; Qt's keypad flag need
        // not come with them.
        if (const int d = digitOf(kEvdevKeypad, nativeScanCode); d >= 0)
            return vk::numpad(d);
    }
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return vk::numpad(qtKey - Qt::Key_0);
        // A Mac keypad has no Num Lock, and its flag there marks the arrow keys as well.
        if (const int d = digitOf(kKeypadNavigation, qtKey); d >= 0 && platform != KeyPlatform::Mac)
            return vk::numpad(d);
        return 0;
    }
    if (const int d = numberRowDigit(nativeScanCode, platform); d >= 0)
        return vk::digit(d);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return vk::digit(qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return vk::LetterA + (qtKey - Qt::Key_A);
    return 0;
}

KeyMeaning keyMeaning(int keyCode, bool recognise, bool modified)
{
    KeyMeaning m;
    if (keyCode == vk::Escape) {
        m.kind = KeyMeaning::EndSet;
        return m;
    }
    if (keyCode == vk::Q) {
        m.kind = KeyMeaning::HoldOrGoOn;
        return m;
    }
    if (modified)
        return m;
    if (!recognise && (keyCode == vk::B || keyCode == vk::S)) {
        m.kind = KeyMeaning::Answer;
        m.presses[0] = {AnswerGroup::Letter, keyCode == vk::B ? 6 : 2};
        m.presses[1] = {AnswerGroup::Accidental, 1};
        m.pressCount = 2;
        return m;
    }
    for (const KeyRow &row : recognise ? std::span<const KeyRow>(kRecogniseKeys)
                                       : std::span<const KeyRow>(kConstructKeys))
        if (row.code == keyCode) {
            m.kind = KeyMeaning::Answer;
            m.presses[0] = {row.group, row.index};
            m.pressCount = 1;
            return m;
        }
    return m;
}

} // namespace sluchovka
