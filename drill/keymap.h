#pragma once

#include "drill/drill.h"

#include <QStringView>
#include <Qt>

#include <array>

namespace sluchovka {

// The Windows virtual-key codes the drill's key table is written in.
namespace vk {
inline constexpr int Escape = 27;
inline constexpr int Digit0 = 48; // the number row: '0'..'9' are 48..57
inline constexpr int LetterA = 65; // 'A'..'Z' are 65..90
inline constexpr int Numpad0 = 96; // the keypad's digits are 96..105
constexpr int digit(int d) { return Digit0 + d; }
constexpr int letter(char c) { return LetterA + (c - 'A'); }
constexpr int numpad(int d) { return Numpad0 + d; }
inline constexpr int B = letter('B');
inline constexpr int Q = letter('Q');
inline constexpr int S = letter('S');
} // namespace vk

struct AnswerPress {
    AnswerGroup group;
    int index;
};

// What a released key means to the drill.
struct KeyMeaning {
    enum Kind { Nothing, EndSet, HoldOrGoOn, Answer };
    Kind kind = Nothing;
    std::array<AnswerPress, 2> presses{}; // for Answer: one press, or two for B and S
    int pressCount = 0;
};

// What a platform's key events tell beyond Qt's key: where a native scan code gives the key's
// place on the keyboard, and whether Qt's keypad flag marks the keypad alone.
enum class KeyPlatform {
    Generic, // no place to go by; the keypad flag marks the keypad (offscreen, eglfs and others)
    Evdev,   // X11 and Wayland: scan codes are the Linux input codes + 8
    Windows, // scan codes of the PC keyboard's set 1
    Mac,     // no place to go by, and the keypad flag comes with the arrow keys too
};
KeyPlatform keyPlatformOf(QStringView platformName);

// The virtual-key code of a key event as Qt reports it, 0 for a key the drill has no use for.
// The number row counts by place where the scan code tells it, whatever the layout prints on it
// (a Czech layout gives + ě š č ř ž ý á í é unshifted). The keypad's keys are its digits whether
// Num Lock is on or off: in their navigation meaning (arrows, Home, PgUp, Clear...) the program
// has no other use for them.
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode,
                   KeyPlatform platform);

// Esc ends the set and Q holds or goes on, whatever is held with them (each only while its button
// is enabled; otherwise the key means nothing). The answer keys count only without Shift, Ctrl or
// Alt (`modified`). Recognise mode: the number row names the interval (1..9 prima..nona, 0 decima),
// the keypad's 2, 4, 5, 6, 8 the quality. Construct mode: the number row 1..7 or the letters
// C D E F G A H name the note, the keypad the accidental as in recognise mode; B and S are H flat
// and E flat, a letter and an accidental at once.
KeyMeaning keyMeaning(int keyCode, bool recognise, bool modified);

} // namespace sluchovka
