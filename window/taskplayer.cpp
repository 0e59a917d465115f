#include "window/taskplayer.h"

#include "sound/soundlayer.h"

#include <algorithm>

namespace sluchovka {

TaskPlayer::TaskPlayer(QObject *parent) : QObject(parent)
{
    tmrCasovac.setInterval(SecondNoteDelay);
    tmrCasovac.setTimerType(Qt::PreciseTimer);
    connect(&tmrCasovac, &QTimer::timeout, this, &TaskPlayer::tmrCasovac_Timer);
}

TaskPlayer::~TaskPlayer()
{
    MidiClose();
}

void TaskPlayer::MidiOpen()
{
    if (MidiOpened)
        return;
    if (m_nextOutput)
        m_output = std::move(m_nextOutput);
    if (!m_output) {
        const SoundLayer &sound = soundLayer();
        if (sound.createOutput)
            m_output = sound.createOutput();
    }
    // Counts as open even if the device refused: the notes then fail quietly.
    if (m_output)
        m_output->open();
    MidiOpened = true;
}

void TaskPlayer::MidiClose()
{
    if (!MidiOpened)
        return;
    // The output drops a note that waits and fades out what rings; the count and PendingMsg
    // run on, and the next tick clears them.
    if (m_output)
        m_output->close();
    MidiOpened = false;
}

void TaskPlayer::setMidiOutput(std::unique_ptr<MidiOutput> output)
{
    if (MidiOpened)
        m_nextOutput = std::move(output);
    else
        m_output = std::move(output);
}

// A stopped count never sounds its note.
void TaskPlayer::stopCount()
{
    tmrCasovac.stop();
    if (MidiOpened && m_output)
        m_output->cancelPending();
}

void TaskPlayer::play(const clsNota *Nota1, const clsNota *Nota2)
{
    if (!MidiOpened) {
        // The closed output has dropped the note already; PendingMsg keeps its value.
        tmrCasovac.stop();
        return;
    }
    if (Nota1 && !Nota1->Silent()) {
        // Stopping here and starting below restarts the count: the second note follows this
        // call by the full interval.
        stopCount();
        if (m_output)
            m_output->noteOn(Nota1->MidiTon(), NoteVelocity);
    }
    if (!Nota2)
        return;
    if (Nota2->Silent()) {
        PendingMsg.reset();
        stopCount();
        return;
    }
    PendingMsg = Note{Nota2->MidiTon(), NoteVelocity};
    // A count already running is not restarted: the new note replaces the waiting one and
    // sounds when that count ends.
    std::chrono::milliseconds delay = SecondNoteDelay;
    if (tmrCasovac.isActive())
        delay = std::chrono::milliseconds(std::max(tmrCasovac.remainingTime(), 0));
    else
        tmrCasovac.start();
    if (m_output)
        m_output->noteOnAfter(PendingMsg->key, PendingMsg->velocity, delay);
}

// The output has sounded the note by now (or dropped it, if closed); this ends the count.
void TaskPlayer::tmrCasovac_Timer()
{
    if (!PendingMsg)
        return;
    tmrCasovac.stop();
    PendingMsg.reset();
}

} // namespace sluchovka
