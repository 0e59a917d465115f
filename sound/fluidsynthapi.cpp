#include "sound/fluidsynthapi.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace sluchovka {

namespace {

void ignoreFluidLog(int, const char *, void *) {}

std::atomic<bool> g_overridden {false};
std::atomic<const FluidSynthApi *> g_override {nullptr};

} // namespace

std::unique_ptr<FluidSynthApi> loadFluidSynthApi(const char *library)
{
    // Local: nothing else in the process should bind to the synthesiser's symbols by accident.
    void *handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto api = std::make_unique<FluidSynthApi>();
    bool complete = true;
#define SLUCHOVKA_FLUIDSYNTH_LOOKUP(name)                                                              \
    api->name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                           \
    complete = complete && api->name != nullptr;
    SLUCHOVKA_FLUIDSYNTH_FUNCTIONS(SLUCHOVKA_FLUIDSYNTH_LOOKUP)
#undef SLUCHOVKA_FLUIDSYNTH_LOOKUP
    if (!complete) {
        ::dlclose(handle);
        return nullptr;
    }
    // The library's default log writes to the terminal; its first message may come from the very
    // next call. The handle stays open for the life of the process: the library's objects and
    // driver threads may outlive any one user.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        api->fluid_set_log_function(level, ignoreFluidLog, nullptr);
    return api;
}

const FluidSynthApi *fluidSynth()
{
    if (g_overridden.load(std::memory_order_acquire))
        return g_override.load(std::memory_order_acquire);
    // Never freed: synthesisers held by objects with static storage may still be deleted through
    // it at exit.
    static std::once_flag once;
    static const FluidSynthApi *api = nullptr;
    std::call_once(once, [] { api = loadFluidSynthApi(FluidSynthLibrary).release(); });
    return api;
}

ScopedFluidSynthApi::ScopedFluidSynthApi(const FluidSynthApi *api)
{
    g_override.store(api, std::memory_order_release);
    g_overridden.store(true, std::memory_order_release);
}

ScopedFluidSynthApi::~ScopedFluidSynthApi()
{
    g_overridden.store(false, std::memory_order_release);
    g_override.store(nullptr, std::memory_order_release);
}

} // namespace sluchovka
