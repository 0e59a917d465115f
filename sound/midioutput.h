#pragma once

#include <cstdint>
#include <memory>

namespace sluchovka {

// The small MIDI output layer the staff view plays through. It mirrors the three calls the staff
// view needs: open the default output, send a short message, close. No result is ever examined
// by the caller, so every implementation must fail silently.
class MidiOutput {
public:
    virtual ~MidiOutput() = default;

    // Opens the default output and returns its handle; 0 when it could not be opened.
    virtual std::uint32_t open() = 0;

    // A packed short message: status in the lowest byte, then data 1 and data 2. A handle that is
    // 0, closed or stale makes this do nothing.
    virtual void sendShortMessage(std::uint32_t handle, std::uint32_t message) = 0;

    // Closes the handle; a handle that is 0, closed or stale makes this do nothing.
    virtual void close(std::uint32_t handle) = 0;
};

// The default output: an embedded General MIDI synthesiser.
std::unique_ptr<MidiOutput> createDefaultMidiOutput();

// Stands for the count of wave output devices: zero means sound cannot be turned on.
int audioOutputDeviceCount();

} // namespace sluchovka
