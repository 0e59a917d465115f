// Keyboard control: a released key read for what it means to the drill, and the key that plays
// the task again.
#include "window/frmSluchovka.h"

#include "drill/keymap.h"
#include "window/setcompanion.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace sluchovka {

void frmSluchovka::KeyUp(const KeyStroke &key)
{
    const KeyMeaning meaning = keyMeaning(key, keyPlatform, recognising());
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
    case KeyMeaning::Replay:
        replayTask();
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
    // The task on show: the one waiting for its answer, or after its verdict the one before the
    // slot that comes next, until that one shows.
    const Drill &d = m_drill;
    const bool waiting = d.waitingForAnswer();
    const Ukol *task = waiting ? d.currentTask() : d.canHold() && d.Aktualni() >= 2 ? &d.Ukoly(d.Aktualni() - 1) : nullptr;
    if (!task || !task->Nota1 || !task->Nota2)
        return;
    // Told again with sound on or off: a student who missed the words hears them again.
    m_companion->taskShown(*task, waiting ? d.Aktualni() : d.Aktualni() - 1,
                           recognising() ? QString() : lblZadani->accessibleName());
    if (!m_player.MidiOpened)
        return;
    // Both notes, as the task first sounded them, whatever the verdict has set on them since;
    // copies, so that what is drawn stays as it is.
    clsNota first = *task->Nota1;
    clsNota second = *task->Nota2;
    first.setSilent(false);
    second.setSilent(false);
    m_player.play(&first, &second);
}

} // namespace sluchovka
