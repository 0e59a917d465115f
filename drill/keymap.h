#pragma once

#include "drill/drill.h"

#include <QString>
#include <QStringView>
#include <Qt>

#include <array>

namespace sluchovka {

struct AnswerPress {
    AnswerGroup group;
    int index;
};

// What a released key means to the drill.
struct KeyMeaning {
    enum Kind { Nothing, EndSet, HoldOrGoOn, Replay, Answer };
    Kind kind = Nothing;
    std::array<AnswerPress, 2> presses{}; // for Answer: one press, or two for B and S
    int pressCount = 0;
};

// A released key as Qt reports it.
struct KeyStroke {
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers{};
    QString text{};
    quint32 scanCode = 0; // the native scan code: the key's place, where the platform tells it
    quint32 keysym = 0;   // the native virtual key: on X11 and Wayland the key's xkb symbol
};

// What a platform's key events tell beyond Qt's key: where a native scan code gives the key's
// place on the keyboard, and whether Qt's keypad flag marks the keypad alone.
enum class KeyPlatform {
    Generic, // no place to go by; the keypad flag marks the keypad (offscreen, eglfs and others)
    Evdev,   // X11 and Wayland: scan codes are the Linux input codes + 8, symbols xkb keysyms
    Windows, // scan codes of the PC keyboard's set 1
    Mac,     // no place to go by, and the keypad flag comes with the arrow keys too
};
KeyPlatform keyPlatformOf(QStringView platformName);

// What the key means, in one step.
//
// A key is read by its symbol: a digit of the number row or of the keypad, or a letter, means
// what it names wherever it sits, so that an on-screen keyboard or an input tool that brings a
// key map of its own answers what its keys say. The key's place counts only where its symbol names
// no answer: the number row of a layout that prints no digits there (a Czech one gives
// + ě š č ř ž ý á í é unshifted) and the keypad's keys in their navigation meaning while Num Lock
// is off (arrows, Home, PgUp, Clear...). A Latin letter that is no answer means nothing, wherever
// it sits.
//
// Esc ends the set, Q holds or goes on and R plays the task again, whatever is held with them
// (each acts only while it can; the window checks). The answer keys count only without Shift,
// Ctrl or Alt; Meta belongs to the desktop. Recognise mode: the number row names the interval
// (1..9 prima..nona, 0 decima), the keypad's 2, 4, 5, 6, 8 the quality. Construct mode: the
// number row 1..7 or the letters C D E F G A H name the note, the keypad the accidental as in
// recognise mode; B and S are H flat and E flat, a letter and an accidental at once.
KeyMeaning keyMeaning(const KeyStroke &key, KeyPlatform platform, bool recognise);

// Whether a command key acts now, and where it puts the focus first: Esc while a set runs, Q while
// the set can be held or go on (the focus on "Pozastavit", which it operates), R while a task is on
// show. Answer keys act through the buttons' own rules (Drill::pressable); any other key does
// nothing.
struct KeyAction {
    bool acts = false;
    FocusTarget focus = FocusTarget::Unchanged;
    bool operator==(const KeyAction &) const = default;
};
KeyAction commandAction(KeyMeaning::Kind kind, const Drill &drill);

} // namespace sluchovka
