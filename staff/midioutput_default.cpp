#include "staff/midioutput.h"

// Placeholder until the synthesiser-backed output lands: opens nothing, reports no device.
namespace sluchovka {

namespace {
class NullMidiOutput : public MidiOutput {
public:
    std::uint32_t open() override { return 0; }
    void sendShortMessage(std::uint32_t, std::uint32_t) override {}
    void close(std::uint32_t) override {}
};
} // namespace

std::unique_ptr<MidiOutput> createDefaultMidiOutput() { return std::make_unique<NullMidiOutput>(); }
int audioOutputDeviceCount() { return 0; }

} // namespace sluchovka
