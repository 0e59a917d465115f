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

} // namespace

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
