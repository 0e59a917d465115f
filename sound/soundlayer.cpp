#include "sound/soundlayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <condition_variable>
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
};

// Never destroyed: a loading thread may still use it while the process ends.
Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}

std::optional<SoundLayer> loadFrom(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    auto *library = new QLibrary(path); // never deleted nor unloaded: see the header
    library->setLoadHints(QLibrary::PreventUnloadHint);
    using Entry = const SoundLayer *(*)();
    const auto entry = reinterpret_cast<Entry>(library->resolve(SoundModuleEntry));
    const SoundLayer *layer = entry ? entry() : nullptr;
    if (!layer) {
        delete library;
        return std::nullopt;
    }
    return *layer;
}

// Only the program's own folders: nothing from the environment or the working folder decides
// which code is loaded. Where none loads, the empty layer: sound stays off.
SoundLayer findModule(const QString &programDir)
{
    for (const QString &path :
         {programDir + QStringLiteral("/" SLUCHOVKA_SOUND_MODULE_FILE),
          programDir + QStringLiteral("/" SLUCHOVKA_SOUND_MODULE_FROM_BINDIR "/" SLUCHOVKA_SOUND_MODULE_FILE)})
        if (auto layer = loadFrom(path))
            return *layer;
    return {};
}

void choose(Registry &r, const SoundLayer &layer)
{
    if (!r.chosen) {
        r.layer = layer;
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
    r.loaded.wait(lock, [&] { return !r.loading; });
    if (r.chosen)
        return false;
    const auto layer = loadFrom(path);
    if (layer)
        choose(r, *layer);
    return layer.has_value();
}

void prepareSoundLayer()
{
    Registry &r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (r.chosen || r.loading)
            return;
        r.loading = true;
    }
    // Opening the module maps FluidSynth and its libraries, 15-25 ms: off this thread.
    std::thread([&r, dir = QCoreApplication::applicationDirPath()] {
        const SoundLayer layer = findModule(dir);
        std::lock_guard lock(r.mutex);
        choose(r, layer);
        r.loading = false;
        r.loaded.notify_all();
    }).detach();
}

const SoundLayer &soundLayer()
{
    Registry &r = registry();
    std::unique_lock lock(r.mutex);
    r.loaded.wait(lock, [&] { return !r.loading; });
    if (!r.chosen)
        choose(r, findModule(QCoreApplication::applicationDirPath()));
    return r.layer;
}

int leaveProcessAfterSound(int code)
{
    Registry &r = registry();
    SoundLayer layer;
    {
        // A load still under way finishes first, so that none runs while the process ends.
        std::unique_lock lock(r.mutex);
        r.loaded.wait(lock, [&] { return !r.loading; });
        layer = r.layer;
    }
    return layer.leaveProcess ? layer.leaveProcess(code) : code;
}

} // namespace sluchovka
