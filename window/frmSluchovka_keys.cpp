// Keyboard control: a released key read for what it means to the drill, and the key that plays
// the task again.
#include "window/frmSluchovka.h"

#include "drill/keymap.h"

#include <QKeyEvent>
#include <QPushButton>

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

void frmSluchovka::keyReleaseEvent(QKeyEvent *event)
{
    // Whichever control has the focus, the releases of the drill's keys reach the window: the
    // buttons pass on every key but Space, and a release passes up the parents only until one
    // takes it, so each is handled here exactly once. Auto-repeat sends releases of its own
    // while a key is held; only the real one counts.
    if (!event->isAutoRepeat())
        KeyUp({event->key(), event->modifiers(), event->text(), event->nativeScanCode(),
               event->nativeVirtualKey()});
    QMainWindow::keyReleaseEvent(event);
}

void frmSluchovka::replayTask()
{
    if (!m_player.MidiOpened)
        return;
    // The task on show: the one waiting for its answer, or after its verdict the one before the
    // slot that comes next, until that one shows.
    const Drill &d = m_drill;
    const Ukol *task = d.waitingForAnswer() ? d.currentTask()
                       : d.canHold() && d.Aktualni() >= 2 ? &d.Ukoly(d.Aktualni() - 1)
                                                        : nullptr;
    if (!task || !task->Nota1 || !task->Nota2)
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
