#pragma once

// FluidSynth is opened at run time, not linked: its library brings some forty more shared
// libraries into every start, and sound stays off until the student turns it on. Its own header
// still gives the types and prototypes, so each entry below has the signature the library has.
#include <fluidsynth.h>

#include <memory>

namespace sluchovka {

// Every FluidSynth function the sound layer calls.
#define SLUCHOVKA_FLUIDSYNTH_FUNCTIONS(X)                                                          \
    X(fluid_set_log_function)                                                                      \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(fluid_settings_setint)                                                                       \
    X(fluid_settings_setnum)                                                                       \
    X(fluid_settings_setstr)                                                                       \
    X(fluid_settings_foreach_option)                                                               \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(new_fluid_defsfloader)                                                                       \
    X(fluid_sfloader_set_callbacks)                                                                \
    X(fluid_synth_add_sfloader)                                                                    \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_reverb_on)                                                                       \
    X(fluid_synth_chorus_on)                                                                       \
    X(fluid_synth_set_gain)                                                                        \
    X(fluid_synth_get_gain)                                                                        \
    X(fluid_synth_program_select)                                                                  \
    X(fluid_synth_noteon)                                                                          \
    X(fluid_synth_all_sounds_off)                                                                  \
    X(fluid_synth_write_float)                                                                     \
    X(new_fluid_audio_driver2)                                                                     \
    X(delete_fluid_audio_driver)

struct FluidSynthApi {
#define SLUCHOVKA_FLUIDSYNTH_MEMBER(name) decltype(&::name) name = nullptr;
    SLUCHOVKA_FLUIDSYNTH_FUNCTIONS(SLUCHOVKA_FLUIDSYNTH_MEMBER)
#undef SLUCHOVKA_FLUIDSYNTH_MEMBER
};

// The run-time name of the 2.x series whose header the table is built from.
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2, "FluidSynth's header and library name are of different series");
inline constexpr const char *FluidSynthLibrary = "libfluidsynth.so.3";

// The library's functions, opened on the first call from whichever thread makes it; null when
// the library or any one of its functions is missing, and then on every later call too. The
// library's log is silenced before anything else is called in it. Opening it takes 10-25 ms:
// the output calls this on its worker thread only.
const FluidSynthApi *fluidSynth();

// Opens `library` and looks every function up in it; null when either fails (the library is
// then closed again). The library's log is silenced on success. fluidSynth() is this once, for
// FluidSynthLibrary.
std::unique_ptr<FluidSynthApi> loadFluidSynthApi(const char *library);

// While one lives, fluidSynth() answers `api` on every thread (null: as if the library were
// missing). For tests; one at a time.
class ScopedFluidSynthApi {
public:
    explicit ScopedFluidSynthApi(const FluidSynthApi *api);
    ~ScopedFluidSynthApi();
    ScopedFluidSynthApi(const ScopedFluidSynthApi &) = delete;
    ScopedFluidSynthApi &operator=(const ScopedFluidSynthApi &) = delete;
};

} // namespace sluchovka
