// Keyboard control: a released key read for what it means to the drill, and the key that plays
// the task again.
#include "window/frmSluchovka.h"

#include "drill/keymap.h"
#include "ui/accesskeys.h"

#include <QKeyEvent>
#include <QShortcutEvent>
#include <QPushButton>

#include <algorithm>

namespace sluchovka {

void frmSluchovka::KeyUp(const KeyStroke &key)
{
    const KeyMeaning meaning = keyMeaning(key, keyPlatform, recognising());
    if (meaning.kind == KeyMeaning::Answer) {
        // B and S press the letter and then the flat, each checked at its own moment.
        for (int i = 0; i < meaning.pressCount; ++i)
            selectAnswer(meaning.presses[static_cast<std::size_t>(i)].group,
                         meaning.presses[static_cast<std::size_t>(i)].index);
        return;
    }
    const KeyAction action = commandAction(meaning.kind, m_drill);
    if (!action.acts)
        return;
    if (action.focus == FocusTarget::Hold)
        cmdZastav->setFocus();
    switch (meaning.kind) {
    case KeyMeaning::EndSet: cmdEndSession_Click(); return;
    case KeyMeaning::HoldOrGoOn: cmdZastav_Click(); return;
    case KeyMeaning::Replay: replayTask(); return;
    case KeyMeaning::Answer:
    case KeyMeaning::Nothing: return;
    }
}

namespace {

// The same key as the one pressed: by its place where the platform tells it, since the key Qt
// reports for a release follows the modifiers held at that moment (Shift+1 pressed, Shift let go,
// 1 released gives the 1), and by Qt's key where it does not.
bool sameKey(int key, quint32 scanCode, int pressedKey, quint32 pressedScanCode)
{
    return scanCode || pressedScanCode ? scanCode == pressedScanCode : key == pressedKey;
}

} // namespace

bool frmSluchovka::eventFilter(QObject *watched, QEvent *event)
{
    // Keys act on their release, but only a key pressed here: the release of the Esc that closed
    // the summary or a message box comes to this window once the other one has gone, and must not
    // end the set. The press is taken as it reaches any control of this window, before the control
    // may take it: a button takes the keypad's arrows (Num Lock off) to move the focus, and their
    // releases still answer. A press a shortcut took reaches no control. Auto-repeat's presses are
    // no new presses.
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (widget && widget->window() == this && !key->isAutoRepeat()) {
            const int k = key->key();
            const quint32 scanCode = key->nativeScanCode();
            std::erase_if(m_pressedKeys, [&](const PressedKey &p) { return sameKey(k, scanCode, p.key, p.scanCode); });
            m_pressedKeys.push_back({k, scanCode});
        }
    }
    // An access key operates its command button at once, as in the settings dialogs: Qt's
    // animated click lands 100 ms later, on the button and the set as they are by then.
    if (event->type() == QEvent::Shortcut) {
        auto *button = qobject_cast<QPushButton *>(watched);
        const bool command = button == cmdZpusob || button == cmdRozsah || button == cmdStart ||
                             button == cmdEndSession;
        if (button && command && operateByAccessKey(*button, *static_cast<QShortcutEvent *>(event)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmSluchovka::keyReleaseEvent(QKeyEvent *event)
{
    // Whichever control has the focus, the releases of the drill's keys reach the window: the
    // buttons pass on every key but Space, and a release passes up the parents only until one
    // takes it, so each is handled here exactly once. Auto-repeat sends releases of its own
    // while a key is held; only the real one counts, and only once after its press.
    if (!event->isAutoRepeat()) {
        const int key = event->key();
        const quint32 scanCode = event->nativeScanCode();
        const auto pressed = std::find_if(m_pressedKeys.begin(), m_pressedKeys.end(), [&](const PressedKey &p) {
            return sameKey(key, scanCode, p.key, p.scanCode);
        });
        if (pressed != m_pressedKeys.end()) {
            m_pressedKeys.erase(pressed);
            KeyUp({key, event->modifiers(), event->text(), scanCode, event->nativeVirtualKey()});
        }
    }
    QMainWindow::keyReleaseEvent(event);
}

void frmSluchovka::replayTask()
{
    // The task on show, whether it waits for its answer or has had its verdict.
    const Ukol *task = m_drill.shownTask();
    if (!task || !task->Nota1 || !task->Nota2)
        return;
    // Told again with sound on or off: a student who missed the words hears them again.
    tellTaskShown();
    if (!m_player.MidiOpened)
        return;
    // Both notes, as the task first sounded them, whatever the verdict shows of them since.
    clsNota first = *task->Nota1;
    clsNota second = *task->Nota2;
    first.setSilent(false);
    second.setSilent(false);
    m_player.play(&first, &second);
}

} // namespace sluchovka
