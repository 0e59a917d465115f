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
    // The task on show, whether it waits for its answer or has had its verdict.
    const Ukol *task = m_drill.shownTask();
    if (!task || !task->Nota1 || !task->Nota2)
        return;
    // Both notes, as the task first sounded them, whatever the verdict shows of them since.
    clsNota first = *task->Nota1;
    clsNota second = *task->Nota2;
    first.setSilent(false);
    second.setSilent(false);
    m_player.play(&first, &second);
}

} // namespace sluchovka
