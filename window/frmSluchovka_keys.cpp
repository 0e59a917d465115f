// Keyboard control: Qt's key events as the design's virtual-key codes, and what they mean.
#include "window/frmSluchovka.h"

#include "drill/keymap.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace sluchovka {

int frmSluchovka::virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    if (qtKey == Qt::Key_Escape)
        return vk::Escape;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        const int digit = qtKey - Qt::Key_0;
        return (modifiers & Qt::KeypadModifier) ? vk::numpad(digit) : vk::digit(digit);
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return vk::LetterA + (qtKey - Qt::Key_A);
    // The number row by its place, whatever the layout prints on it (a Czech layout gives
    // accented letters there, Shift gives punctuation): X11 key codes 10..19 are 1..9, 0.
    if (!(modifiers & Qt::KeypadModifier) && nativeScanCode >= 10 && nativeScanCode <= 19 &&
        QGuiApplication::platformName() == QLatin1String("xcb"))
        return nativeScanCode == 19 ? vk::digit(0) : vk::digit(1 + static_cast<int>(nativeScanCode - 10));
    return 0;
}

void frmSluchovka::KeyUp(int KeyCode, Qt::KeyboardModifiers Shift)
{
    const bool modified =
        Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const KeyMeaning meaning = keyMeaning(KeyCode, recognising(), modified);
    switch (meaning.kind) {
    case KeyMeaning::EndSet:
        if (cmdEndSession->isEnabled())
            cmdEndSession_Click();
        return;
    case KeyMeaning::HoldOrGoOn:
        if (cmdZastav->isEnabled()) {
            cmdZastav->setFocus();
            cmdZastav_Click();
        }
        return;
    case KeyMeaning::Answer:
        for (int i = 0; i < meaning.pressCount; ++i)
            selectAnswer(meaning.presses[static_cast<std::size_t>(i)].group,
                         meaning.presses[static_cast<std::size_t>(i)].index);
        return;
    case KeyMeaning::Nothing:
        return;
    }
}

void frmSluchovka::keyReleaseEvent(QKeyEvent *event)
{
    // Whichever control has the focus, the releases of the drill's keys reach the window: the
    // buttons pass on every key but Space, and a release passes up the parents only until one
    // takes it, so each is handled here exactly once. Auto-repeat sends releases of its own
    // while a key is held; only the real one counts.
    if (!event->isAutoRepeat())
        KeyUp(virtualKeyCode(event->key(), event->modifiers(), event->nativeScanCode()),
              event->modifiers());
    QMainWindow::keyReleaseEvent(event);
}

} // namespace sluchovka
