#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace sluchovka {

// Every note the program plays is a MIDI note-on of this status: note on, channel 2 (channel
// index 1), always at this velocity. No note-off, program change or controller is ever sent.
inline constexpr std::uint8_t NoteOnStatus = 0x91;
inline constexpr int NoteChannel = NoteOnStatus & 0x0F;
inline constexpr int NoteVelocity = 100;

// The output the window's task player plays the notes through. The object itself is the open device: it
// keeps no handles for its caller. Every call returns at once and fails silently; nothing of
// what the device does (a server that hangs, a soundfont on a slow disk) reaches the caller.
class MidiOutput {
public:
    virtual ~MidiOutput() = default;

    // Opens the default output; opening an open output does nothing. False when it cannot even
    // be tried; sound then stays silent, as it does while the device is still getting ready.
    virtual bool open() = 0;

    // Closes the output: a note that waits is dropped and ringing notes fade out. Closing a
    // closed output does nothing.
    virtual void close() = 0;

    // Strikes a key now (0..127; a key still sounding is struck again). Ignored while closed.
    virtual void noteOn(int key, int velocity) = 0;

    // Strikes a key `delay` after now, timed by the sound itself rather than by the caller's
    // clock. It replaces a note still waiting. Ignored while closed.
    virtual void noteOnAfter(int key, int velocity, std::chrono::milliseconds delay) = 0;

    // Drops the note that waits, if any.
    virtual void cancelPending() = 0;
};

// The default output: an embedded General MIDI synthesiser.
std::unique_ptr<MidiOutput> createDefaultMidiOutput();

// Stands for the count of wave output devices: zero means sound cannot be turned on. Answers at
// once from what is present (sound cards, a sound server's socket, a driver asked for by name)
// without talking to any of them.
int audioOutputDeviceCount();

} // namespace sluchovka
