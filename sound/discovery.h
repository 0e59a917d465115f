#pragma once

// Where the sound comes from: which soundfonts and audio drivers there are to try, in their
// order, found by looking at files and at the sound servers' sockets.

#include <string>
#include <vector>

namespace sluchovka {

// What the search lists read from the environment, taken on the caller's thread (the
// environment is no thing to read from two threads) and used on another.
struct SoundEnvironment {
    std::string soundfont;      // SLUCHOVKA_SOUNDFONT
    std::string audioDriver;    // SLUCHOVKA_AUDIO_DRIVER
    std::string audioFile;      // SLUCHOVKA_AUDIO_FILE
    std::string pulseServer;    // PULSE_SERVER
    std::string runtimeDir;     // XDG_RUNTIME_DIR
    std::string pipewireDir;    // PIPEWIRE_RUNTIME_DIR
    std::string pipewireRemote; // PIPEWIRE_REMOTE
    static SoundEnvironment current();
};

// Soundfonts in the order they are tried: the file named by SLUCHOVKA_SOUNDFONT when it is a
// readable regular file, then Debian's General MIDI soundfonts. Each file appears once, even
// when reached through an alternatives link. Checks files: never on the UI thread.
std::vector<std::string> soundfontSearchList(const SoundEnvironment &env = SoundEnvironment::current());

// Audio drivers in the order they are tried: SLUCHOVKA_AUDIO_DRIVER alone when it names a
// driver that is known; otherwise PipeWire where FluidSynth has its driver and the server's
// socket answers, PulseAudio (which PipeWire also serves) where its socket is there, and ALSA
// where no sound server is. Connects to sockets: never on the UI thread.
std::vector<std::string> audioDriverSearchList(const SoundEnvironment &env = SoundEnvironment::current());

} // namespace sluchovka
