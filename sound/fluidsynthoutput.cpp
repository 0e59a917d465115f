#include "sound/fluidsynthoutput.h"

#include "sound/fluidsynthapi.h"

#include <alsa/asoundlib.h>
#include <glib.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace sluchovka {

namespace {

// Two periods of 128 frames keep a note within 10 ms of its note-on (5.8 ms of buffer plus at
// most one period of waiting) while leaving a whole period of slack against underruns; the
// default of 16 periods of 64 frames is 23 ms.
constexpr int AudioPeriods = 2;
constexpr int AudioPeriodSize = 128;
constexpr double SampleRate = 44100.0;
// The file driver paces itself by a timer of whole milliseconds and writes one period a tick, so
// only a period of whole milliseconds keeps the file's time to the clock's; ticks of 1 ms come
// late often enough to lose a tenth, ticks of 10 ms keep time.
constexpr int FilePeriodSize = 441;

// The note the level is set by: middle C of the piano at the velocity the staff view sends.
constexpr int CalibrationChannel = 1;
constexpr int CalibrationKey = 60;
constexpr int CalibrationVelocity = 100;
constexpr int CalibrationFrames = 344 * 64; // whole blocks: nothing of it is left to play later
constexpr float MinGain = 0.1F;
constexpr float MaxGain = 4.0F;

constexpr const char *DebianSoundfonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf3/MuseScore_General.sf3",
    "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3",
};

// Each object goes back to the table it was made by.
struct SettingsDeleter {
    const FluidSynthApi *fs = nullptr;
    void operator()(fluid_settings_t *p) const { fs->delete_fluid_settings(p); }
};
struct SynthDeleter {
    const FluidSynthApi *fs = nullptr;
    void operator()(fluid_synth_t *p) const { fs->delete_fluid_synth(p); }
};
struct DriverDeleter {
    const FluidSynthApi *fs = nullptr;
    void operator()(fluid_audio_driver_t *p) const { fs->delete_fluid_audio_driver(p); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using SynthPtr = std::unique_ptr<fluid_synth_t, SynthDeleter>;
using DriverPtr = std::unique_ptr<fluid_audio_driver_t, DriverDeleter>;

void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}
void ignoreGLibLog(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isReadableFile(const std::string &path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
        && ::access(path.c_str(), R_OK) == 0;
}

bool unixSocketAnswers(const std::string &path)
{
    sockaddr_un addr {};
    if (path.empty() || path.size() >= sizeof(addr.sun_path))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// PipeWire serves the same socket through pipewire-pulse, so one check covers both.
bool pulseServerReachable()
{
    const std::string server = environment("PULSE_SERVER");
    if (!server.empty()) {
        // A remote server cannot be checked without the client library; whoever set it means it.
        if (server.rfind("unix:", 0) == 0)
            return unixSocketAnswers(server.substr(5));
        if (server.front() == '/')
            return unixSocketAnswers(server);
        return true;
    }
    const std::string runtimeDir = environment("XDG_RUNTIME_DIR");
    if (!runtimeDir.empty() && unixSocketAnswers(runtimeDir + "/pulse/native"))
        return true;
    return unixSocketAnswers("/run/user/" + std::to_string(::getuid()) + "/pulse/native");
}

// Without the library no driver is known.
std::vector<std::string> knownAudioDrivers()
{
    std::vector<std::string> names;
    const FluidSynthApi *fs = fluidSynth();
    if (!fs)
        return names;
    silenceSynthLogs();
    SettingsPtr settings(fs->new_fluid_settings(), SettingsDeleter{fs});
    if (!settings)
        return names;
    fs->fluid_settings_foreach_option(settings.get(), "audio.driver", &names,
                                      [](void *data, const char *, const char *option) {
                                          static_cast<std::vector<std::string> *>(data)->emplace_back(option);
                                      });
    return names;
}

// SLUCHOVKA_AUDIO_DRIVER when FluidSynth knows the name; an unknown name counts as unset, and so
// does any name when FluidSynth cannot be loaded.
std::string forcedAudioDriver()
{
    const std::string wanted = environment("SLUCHOVKA_AUDIO_DRIVER");
    if (wanted.empty())
        return {};
    const auto known = knownAudioDrivers();
    return std::find(known.begin(), known.end(), wanted) != known.end() ? wanted : std::string();
}

float peakOf(const std::vector<float> &samples)
{
    float peak = 0.0F;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace

void silenceSynthLogs()
{
    static std::once_flag once;
    // FluidSynth's own log is silenced as it is loaded, before anything else runs in it.
    std::call_once(once, [] {
        snd_lib_error_set_handler(ignoreAlsaError);
        // libinstpatch, behind FluidSynth's DLS loader, logs without a domain of its own.
        g_log_set_handler(nullptr,
                          GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE
                                         | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG | G_LOG_FLAG_RECURSION),
                          ignoreGLibLog, nullptr);
    });
}

std::vector<std::string> soundfontSearchList()
{
    std::vector<std::string> candidates;
    const std::string chosen = environment("SLUCHOVKA_SOUNDFONT");
    if (isReadableFile(chosen))
        candidates.push_back(chosen);
    candidates.insert(candidates.end(), std::begin(DebianSoundfonts), std::end(DebianSoundfonts));

    std::vector<std::string> list;
    std::vector<std::filesystem::path> seen;
    for (const auto &path : candidates) {
        if (!isReadableFile(path))
            continue;
        std::error_code ec;
        auto real = std::filesystem::canonical(path, ec);
        if (ec || std::find(seen.begin(), seen.end(), real) != seen.end())
            continue;
        seen.push_back(real);
        list.push_back(path);
    }
    return list;
}

std::vector<std::string> audioDriverSearchList()
{
    if (auto forced = forcedAudioDriver(); !forced.empty())
        return {forced};
    std::vector<std::string> drivers;
    if (pulseServerReachable())
        drivers.emplace_back("pulseaudio");
    drivers.emplace_back("alsa");
    return drivers;
}

int audioOutputDeviceCount()
{
    silenceSynthLogs();
    if (!forcedAudioDriver().empty())
        return 1;
    int count = 0;
    for (int card = -1; snd_card_next(&card) == 0 && card >= 0;)
        ++count;
    if (pulseServerReachable())
        ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------

struct SoundfontSynth::Impl {
    const FluidSynthApi *fs = nullptr;
    SettingsPtr settings;
    SynthPtr synth;
    std::string soundfontPath;
    int soundfontId = -1;
};

SoundfontSynth::SoundfontSynth(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
SoundfontSynth::~SoundfontSynth() = default;

std::unique_ptr<SoundfontSynth> SoundfontSynth::load(const std::vector<std::string> &soundfonts)
{
    const FluidSynthApi *fs = fluidSynth();
    if (!fs)
        return nullptr;
    silenceSynthLogs();
    auto impl = std::make_unique<Impl>();
    impl->fs = fs;
    impl->settings = SettingsPtr(fs->new_fluid_settings(), SettingsDeleter{fs});
    impl->synth = SynthPtr(nullptr, SynthDeleter{fs});
    if (!impl->settings)
        return nullptr;
    fluid_settings_t *settings = impl->settings.get();
    fs->fluid_settings_setnum(settings, "synth.sample-rate", SampleRate);
    // Only the samples of the selected programs are read: a fraction of the time and memory of
    // the whole of a 150 MB soundfont.
    fs->fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fs->fluid_settings_setint(settings, "audio.periods", AudioPeriods);
    fs->fluid_settings_setint(settings, "audio.period-size", AudioPeriodSize);

    for (const auto &path : soundfonts) {
        // Anything else would go on to FluidSynth's DLS loader, whose library complains on the
        // terminal about files it cannot read.
        if (!fs->fluid_is_soundfont(path.c_str()))
            continue;
        // A failed load can leave a half-built soundfont behind; a fresh synth for each try
        // keeps the next one clean.
        impl->synth.reset(fs->new_fluid_synth(settings));
        if (!impl->synth)
            return nullptr;
        const int id = fs->fluid_synth_sfload(impl->synth.get(), path.c_str(), 1);
        if (id == FLUID_FAILED)
            continue;
        impl->soundfontPath = path;
        impl->soundfontId = id;
        break;
    }
    if (impl->soundfontId < 0)
        return nullptr;

    std::unique_ptr<SoundfontSynth> synth(new SoundfontSynth(std::move(impl)));
    fluid_synth_t *s = synth->d->synth.get();

    // Soundfonts differ by 6 dB and more at the same gain, so the level is set by ear, by
    // measuring one note: peaks near -12 dBFS leave room for the second note of an interval.
    // The effects stay off meanwhile, as nothing silences the reverb's tail.
    fs->fluid_synth_reverb_on(s, -1, 0);
    fs->fluid_synth_chorus_on(s, -1, 0);
    fs->fluid_synth_set_gain(s, 1.0F);
    fs->fluid_synth_program_select(s, CalibrationChannel, synth->d->soundfontId, 0, 0);
    fs->fluid_synth_noteon(s, CalibrationChannel, CalibrationKey, CalibrationVelocity);
    const float peak = peakOf(synth->renderFloat(CalibrationFrames));
    if (peak > 0.0F) {
        const float gain = static_cast<float>(std::pow(10.0, TargetPeakDbfs / 20.0)) / peak;
        fs->fluid_synth_set_gain(s, std::clamp(gain, MinGain, MaxGain));
    }
    // Not a system reset: that lets the note ring out in its release, even after this.
    fs->fluid_synth_all_sounds_off(s, -1);
    fs->fluid_synth_reverb_on(s, -1, 1);
    fs->fluid_synth_chorus_on(s, -1, 1);
    fs->fluid_synth_program_select(s, CalibrationChannel, synth->d->soundfontId, 0, 0);
    return synth;
}

const std::string &SoundfontSynth::soundfontPath() const { return d->soundfontPath; }
double SoundfontSynth::sampleRate() const { return SampleRate; }
double SoundfontSynth::gain() const { return d->fs->fluid_synth_get_gain(d->synth.get()); }

void SoundfontSynth::sendShortMessage(std::uint32_t message)
{
    const FluidSynthApi *fs = d->fs;
    fluid_synth_t *s = d->synth.get();
    const int status = static_cast<int>(message & 0xFF);
    const int channel = status & 0x0F;
    const int data1 = static_cast<int>((message >> 8) & 0x7F);
    const int data2 = static_cast<int>((message >> 16) & 0x7F);
    switch (status & 0xF0) {
    case 0x80: fs->fluid_synth_noteoff(s, channel, data1); break;
    case 0x90: fs->fluid_synth_noteon(s, channel, data1, data2); break;
    case 0xA0: fs->fluid_synth_key_pressure(s, channel, data1, data2); break;
    case 0xB0: fs->fluid_synth_cc(s, channel, data1, data2); break;
    case 0xC0: fs->fluid_synth_program_change(s, channel, data1); break;
    case 0xD0: fs->fluid_synth_channel_pressure(s, channel, data1); break;
    case 0xE0: fs->fluid_synth_pitch_bend(s, channel, data1 | (data2 << 7)); break;
    case 0xF0:
        if (status == 0xFF)
            fs->fluid_synth_system_reset(s);
        break;
    default: break; // a data byte without a status
    }
}

std::vector<float> SoundfontSynth::renderFloat(int frames)
{
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)) * 2);
    // FluidSynth takes at most a few thousand frames per call.
    constexpr int Chunk = 4096;
    for (int done = 0; done < frames; done += Chunk) {
        const int n = std::min(Chunk, frames - done);
        float *base = out.data() + static_cast<std::size_t>(done) * 2;
        d->fs->fluid_synth_write_float(d->synth.get(), n, base, 0, 2, base, 1, 2);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

// One opening of the output. The loader thread fills it and then sets `ready`; from then on the
// user-interface thread reads synth and driver and nobody writes them. Closing never waits for a
// load in progress: a loader is joined once it has finished, at a later open or close, and only
// the output's destructor waits for one.
struct FluidSynthOutput::Session {
    std::vector<std::string> soundfonts;
    std::vector<std::string> drivers; // empty: no driver
    std::string audioFile;

    std::atomic<bool> cancelled {false};
    std::atomic<bool> ready {false};
    std::atomic<bool> finished {false};

    std::unique_ptr<SoundfontSynth> synth;
    DriverPtr driver; // after synth: the driver plays it, so it is destroyed first
    std::string driverName;

    void load()
    {
        synth = SoundfontSynth::load(soundfonts);
        if (!synth || cancelled.load())
            return;
        const FluidSynthApi *fs = synth->d->fs;
        fluid_settings_t *settings = synth->d->settings.get();
        driver = DriverPtr(nullptr, DriverDeleter{fs});
        if (!audioFile.empty())
            fs->fluid_settings_setstr(settings, "audio.file.name", audioFile.c_str());
        for (const auto &name : drivers) {
            if (cancelled.load())
                return;
            fs->fluid_settings_setstr(settings, "audio.driver", name.c_str());
            fs->fluid_settings_setint(settings, "audio.period-size", name == "file" ? FilePeriodSize : AudioPeriodSize);
            driver.reset(fs->new_fluid_audio_driver(settings, synth->d->synth.get()));
            if (driver) {
                driverName = name;
                break;
            }
        }
        if (driver || drivers.empty())
            ready.store(true, std::memory_order_release);
    }
};

FluidSynthOutput::FluidSynthOutput() = default;
FluidSynthOutput::FluidSynthOutput(Options options) : m_options(std::move(options)) {}

FluidSynthOutput::~FluidSynthOutput()
{
    m_session.reset();
    reapLoaders(true);
}

void FluidSynthOutput::reapLoaders(bool all)
{
    for (auto it = m_loaders.begin(); it != m_loaders.end();) {
        if (all || it->session->finished.load()) {
            it->session->cancelled.store(true);
            if (it->thread.joinable())
                it->thread.join();
            it = m_loaders.erase(it);
        } else {
            ++it;
        }
    }
}

std::uint32_t FluidSynthOutput::open()
{
    if (m_session)
        return m_handle;
    reapLoaders(false);

    // The environment is read here, on the caller's thread, never by the loader.
    auto session = std::make_shared<Session>();
    session->soundfonts = m_options.soundfonts.empty() ? soundfontSearchList() : m_options.soundfonts;
    if (m_options.startDriver) {
        session->drivers = audioDriverSearchList();
        session->audioFile = environment("SLUCHOVKA_AUDIO_FILE");
    }
    try {
        m_loaders.reserve(m_loaders.size() + 1); // a thread must never be dropped unjoined
        m_loaders.push_back({std::thread([session] {
                                 session->load();
                                 session->finished.store(true);
                             }),
                             session});
    } catch (const std::exception &) {
        return 0; // no thread to load with: as silent as a device that will not open
    }
    m_session = std::move(session);
    m_handle = ++m_lastHandle == 0 ? ++m_lastHandle : m_lastHandle;
    return m_handle;
}

void FluidSynthOutput::sendShortMessage(std::uint32_t handle, std::uint32_t message)
{
    if (handle == 0 || handle != m_handle || !isReady())
        return;
    m_session->synth->sendShortMessage(message);
}

void FluidSynthOutput::close(std::uint32_t handle)
{
    if (handle == 0 || handle != m_handle || !m_session)
        return;
    m_session->cancelled.store(true);
    m_session.reset();
    m_handle = 0;
    reapLoaders(false);
}

bool FluidSynthOutput::isReady() const
{
    return m_session && m_session->ready.load(std::memory_order_acquire);
}

void FluidSynthOutput::waitUntilLoaded()
{
    for (auto &loader : m_loaders)
        if (loader.session == m_session && loader.thread.joinable())
            loader.thread.join();
}

std::string FluidSynthOutput::soundfontPath() const
{
    return isReady() ? m_session->synth->soundfontPath() : std::string();
}

std::string FluidSynthOutput::driverName() const
{
    return isReady() ? m_session->driverName : std::string();
}

double FluidSynthOutput::bufferLatencyMs()
{
    return 1000.0 * AudioPeriods * AudioPeriodSize / SampleRate;
}

std::unique_ptr<MidiOutput> createDefaultMidiOutput() { return std::make_unique<FluidSynthOutput>(); }

} // namespace sluchovka
