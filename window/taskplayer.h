#pragma once

#include "music/clsNota.h"
#include "sound/midioutput.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace sluchovka {

// Sounds a task's two notes as a melodic interval: the first at once, the second 999 ms later,
// each unless its note is Silent, and only while the output is open (the window opens it when
// sound is ticked). The second note is handed to the output at once, to sound in the sound's own
// time; tmrCasovac runs the same count here, so that a later call knows whether a note still
// waits: a call with a silent first note keeps the count, a call with a silent second note
// cancels the note.
class TaskPlayer : public QObject {
    Q_OBJECT
public:
    explicit TaskPlayer(QObject *parent = nullptr);
    ~TaskPlayer() override; // closes the output like MidiClose

    // Plays the notes of one drawing; a null note is a missing object and sounds nothing.
    void play(const clsNota *Nota1, const clsNota *Nota2);

    void MidiOpen();
    void MidiClose();

    // The handler of tmrCasovac's tick, public so that tests can call it directly.
    void tmrCasovac_Timer();

    // Replaces the output behind MidiOpen; the player owns it. Takes effect at the next open.
    void setMidiOutput(std::unique_ptr<MidiOutput> output);

    struct Note {
        int key = 0;
        int velocity = NoteVelocity;
        bool operator==(const Note &) const = default;
    };
    static constexpr std::chrono::milliseconds SecondNoteDelay{999};
    bool MidiOpened = false;
    std::optional<Note> PendingMsg; // the second note that waits
    QTimer tmrCasovac;

private:
    void stopCount();
    std::unique_ptr<MidiOutput> m_output;
    std::unique_ptr<MidiOutput> m_nextOutput; // set while open, used from the next MidiOpen
};

} // namespace sluchovka
