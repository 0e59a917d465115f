// Keyboard control: Qt's key events as the design's virtual-key codes, and what they mean.
#include "window/frmSluchovka.h"

#include "drill/keymap.h"

#include <QKeyEvent>
#include <QPushButton>

namespace sluchovka {

void frmSluchovka::KeyUp(int KeyCode, Qt::KeyboardModifiers Shift)
{
    // Only Shift, Ctrl and Alt stop the answer keys. Meta (Super) belongs to the desktop; a digit
    // released while it is down still answers.
    const bool modified = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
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
        KeyUp(virtualKeyCode(event->key(), event->modifiers(), event->nativeScanCode(), keyPlatform),
              event->modifiers());
    QMainWindow::keyReleaseEvent(event);
}

} // namespace sluchovka
