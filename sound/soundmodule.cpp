// The program's sound module: the sound layer with FluidSynth linked in, loaded by the program
// when the method dialog first opens.
#include "sound/fluidsynthoutput.h"
#include "sound/soundlayer.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const sluchovka::SoundLayer *sluchovka_sound_layer()
{
    static const sluchovka::SoundLayer layer {&sluchovka::createDefaultMidiOutput,
                                              &sluchovka::audioOutputDeviceCount, &sluchovka::leaveProcess};
    return &layer;
}
