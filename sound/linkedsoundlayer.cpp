// Linked into the tests and benchmarks: the sound layer they link, installed before main(), so
// that the window in them plays through it rather than through the program's module.
#include "sound/fluidsynthoutput.h"
#include "sound/soundlayer.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    sluchovka::useLinkedSoundLayer({&sluchovka::createDefaultMidiOutput, &sluchovka::audioOutputDeviceCount,
                                    &sluchovka::leaveProcess});
    return true;
}();

} // namespace
