#include "sound/soundlayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace sluchovka {

namespace {

struct Registry {
    std::mutex mutex;
    std::condition_variable loaded;
    bool chosen = false;
    bool loading = false; // a thread of prepareSoundLayer() is loading the module
    SoundLayer layer;
    QLibrary *module = nullptr; // kept loaded: its objects and threads may outlive any caller
    std::thread loader;         // prepareSoundLayer()'s, joined by the next caller who waits
};

// Waits for a load under way and joins its thread, so that none is left running when the
// process ends.
void finishLoading(Registry &r, std::unique_lock<std::mutex> &lock)
{
    r.loaded.wait(lock, [&] { return !r.loading; });
    if (r.loader.joinable())
        r.loader.join(); // it has left the lock for good: only its return is left
}

// Never destroyed: a loading thread may still use it while the process ends.
Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}

struct Loaded {
    SoundLayer layer;
    QLibrary *module;
};

std::optional<Loaded> loadFrom(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    auto library = std::make_unique<QLibrary>(path);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    using Entry = const SoundLayer *(*)();
    const auto entry = reinterpret_cast<Entry>(library->resolve(SoundModuleEntry));
    const SoundLayer *layer = entry ? entry() : nullptr;
    if (!layer)
        return std::nullopt;
    return Loaded {*layer, library.release()};
}

// Only the program's own folders: nothing from the environment or the working folder decides
// which code is loaded. Where none loads, the empty layer: sound stays off.
Loaded findModule(const QString &programDir)
{
    for (const QString &path :
         {programDir + QStringLiteral("/" SLUCHOVKA_SOUND_MODULE_FILE),
          programDir + QStringLiteral("/" SLUCHOVKA_SOUND_MODULE_FROM_BINDIR "/" SLUCHOVKA_SOUND_MODULE_FILE)})
        if (auto loaded = loadFrom(path))
            return *loaded;
    return {{}, nullptr};
}

void choose(Registry &r, const SoundLayer &layer, QLibrary *module = nullptr)
{
    if (!r.chosen) {
        r.layer = layer;
        r.module = module;
        r.chosen = true;
    }
}

} // namespace

void useLinkedSoundLayer(const SoundLayer &layer)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    choose(r, layer);
}

bool loadSoundModule(const QString &path)
{
    Registry &r = registry();
    std::unique_lock lock(r.mutex);
    finishLoading(r, lock);
    if (r.chosen)
        return false;
    const auto loaded = loadFrom(path);
    if (loaded)
        choose(r, loaded->layer, loaded->module);
    return loaded.has_value();
}

void prepareSoundLayer()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    if (r.chosen || r.loading)
        return;
    r.loading = true;
    // Opening the module maps FluidSynth and its libraries, 15-25 ms: off this thread.
    r.loader = std::thread([&r, dir = QCoreApplication::applicationDirPath()] {
        const Loaded loaded = findModule(dir);
        std::lock_guard threadLock(r.mutex);
        choose(r, loaded.layer, loaded.module);
        r.loading = false;
        r.loaded.notify_all();
    });
}

const SoundLayer &soundLayer()
{
    Registry &r = registry();
    std::unique_lock lock(r.mutex);
    finishLoading(r, lock);
    if (!r.chosen) {
        const Loaded loaded = findModule(QCoreApplication::applicationDirPath());
        choose(r, loaded.layer, loaded.module);
    }
    return r.layer;
}

int leaveProcessAfterSound(int code)
{
    Registry &r = registry();
    SoundLayer layer;
    {
        // A load still under way finishes first, so that none runs while the process ends.
        std::unique_lock lock(r.mutex);
        finishLoading(r, lock);
        layer = r.layer;
    }
    return layer.leaveProcess ? layer.leaveProcess(code) : code;
}

} // namespace sluchovka
