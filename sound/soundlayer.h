#pragma once

#include "sound/midioutput.h"

#include <QString>

namespace sluchovka {

// What the window needs of the sound layer, as plain functions. The program reaches them
// through a module of its own that it starts loading when the method dialog (where sound is
// turned on) first opens: the synthesiser and the libraries it brings (about forty, from GLib
// and libsndfile to SDL and JACK) then cost nothing at start-up. Tests and benchmarks link the layer
// and install it here instead.
struct SoundLayer {
    std::unique_ptr<MidiOutput> (*createOutput)() = nullptr;
    int (*deviceCount)() = nullptr;
    int (*leaveProcess)(int code) = nullptr;
};

// The name of the module's one entry point: a function returning `const SoundLayer *`.
inline constexpr char SoundModuleEntry[] = "sluchovka_sound_layer";

// Installs a layer linked into this program; the module is then never loaded.
void useLinkedSoundLayer(const SoundLayer &layer);

// Starts loading the module on a thread of its own, where nothing is chosen yet: the window
// asks for it when the method dialog opens, so that turning sound on finds it loaded.
void prepareSoundLayer();

// The sound layer: the linked one, or the module (from beside the program in its build tree, or
// from its private library folder once installed), loaded now unless prepareSoundLayer() did;
// a load under way is waited for. Where no module loads, a layer with no functions: no output
// and no device, so sound stays off.
const SoundLayer &soundLayer();

// Loads the module from `path`, for the first call of soundLayer(); false when it does not load
// or lacks the entry point. Kept loaded for the life of the process: its objects and threads
// may outlive any caller.
bool loadSoundModule(const QString &path);

// The program's last step: ends the process as the sound layer needs if it was ever reached
// (see leaveProcess()), otherwise returns `code`. It never loads the module.
int leaveProcessAfterSound(int code);

} // namespace sluchovka
