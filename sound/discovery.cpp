#include "sound/discovery.h"

#include "sound/audiodriver.h"
#include "sound/midioutput.h"

#include <alsa/asoundlib.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sluchovka {

namespace {

// A server that takes longer than this to accept a connection is taken for one that is not there.
constexpr int ProbeTimeoutMs = 200;

constexpr const char *DebianSoundfonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf3/MuseScore_General.sf3",
    "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3",
};

// The drivers FluidSynth 2 may be built with. Used where asking the library would cost the
// caller too much: whether this build has one is found out when it is started.
constexpr const char *FluidSynthDriverNames[] = {
    "alsa", "jack", "oss", "pulseaudio", "pipewire", "sdl2", "portaudio", "file", "coreaudio",
    "dsound", "wasapi", "waveout", "opensles", "oboe", "sndman", "dart", "kai",
};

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

bool isSocket(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Connects without blocking and waits at most ProbeTimeoutMs. A server whose queue of
// connections is full refuses at once.
bool unixSocketAnswers(const std::string &path)
{
    sockaddr_un addr {};
    if (path.empty() || path.size() >= sizeof(addr.sun_path))
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p {fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof(error);
        ok = ::poll(&p, 1, ProbeTimeoutMs) == 1
            && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
    return ok;
}

// Where the user's PulseAudio (or PipeWire's pulse) server listens. A remote server cannot be
// looked at without its client library: whoever set it means it.
struct PulseLocation {
    bool remote = false;
    std::vector<std::string> sockets;
};

PulseLocation pulseLocation(const SoundEnvironment &env)
{
    PulseLocation where;
    if (!env.pulseServer.empty()) {
        if (env.pulseServer.rfind("unix:", 0) == 0)
            where.sockets.push_back(env.pulseServer.substr(5));
        else if (env.pulseServer.front() == '/')
            where.sockets.push_back(env.pulseServer);
        else
            where.remote = true;
        return where;
    }
    if (!env.runtimeDir.empty())
        where.sockets.push_back(env.runtimeDir + "/pulse/native");
    where.sockets.push_back("/run/user/" + std::to_string(::getuid()) + "/pulse/native");
    return where;
}

// A socket is there: no connection is tried, so nothing can wait. A server that was killed
// leaves its socket behind, so this also holds while it is away and until it is back.
bool pulseSocketPresent(const SoundEnvironment &env)
{
    const PulseLocation where = pulseLocation(env);
    return where.remote || std::any_of(where.sockets.begin(), where.sockets.end(), isSocket);
}

std::string pipewireSocket(const SoundEnvironment &env)
{
    const std::string &dir = env.pipewireDir.empty() ? env.runtimeDir : env.pipewireDir;
    const std::string remote = env.pipewireRemote.empty() ? std::string("pipewire-0") : env.pipewireRemote;
    if (remote.front() == '/')
        return remote;
    return dir.empty() ? std::string() : dir + "/" + remote;
}

bool isFluidSynthDriverName(const std::string &name)
{
    return std::find(std::begin(FluidSynthDriverNames), std::end(FluidSynthDriverNames), name)
        != std::end(FluidSynthDriverNames);
}

} // namespace

SoundEnvironment SoundEnvironment::current()
{
    return {environment("SLUCHOVKA_SOUNDFONT"), environment("SLUCHOVKA_AUDIO_DRIVER"),
            environment("SLUCHOVKA_AUDIO_FILE"),  environment("PULSE_SERVER"),
            environment("XDG_RUNTIME_DIR"),       environment("PIPEWIRE_RUNTIME_DIR"),
            environment("PIPEWIRE_REMOTE")};
}

std::vector<std::string> soundfontSearchList(const SoundEnvironment &env)
{
    std::vector<std::string> candidates;
    if (isReadableFile(env.soundfont))
        candidates.push_back(env.soundfont);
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

std::vector<std::string> audioDriverSearchList(const SoundEnvironment &env)
{
    const auto known = availableAudioDrivers();
    const auto has = [&known](const char *name) { return std::find(known.begin(), known.end(), name) != known.end(); };
    if (!env.audioDriver.empty() && has(env.audioDriver.c_str()))
        return {env.audioDriver};
    std::vector<std::string> drivers;
    // PipeWire's own driver only where the server answers at once: its client library waits
    // without a bound for a server that is not there.
    if (has("pipewire") && unixSocketAnswers(pipewireSocket(env)))
        drivers.emplace_back("pipewire");
    if (pulseSocketPresent(env))
        drivers.emplace_back("pulseaudio");
    // Straight to the card only where no server would own it.
    if (drivers.empty())
        drivers.emplace_back("alsa");
    return drivers;
}

int audioOutputDeviceCount()
{
    const SoundEnvironment env = SoundEnvironment::current();
    if (isFluidSynthDriverName(env.audioDriver))
        return 1;
    silenceSynthLogs(); // ALSA's among them, which would complain on the terminal of a missing card
    int count = 0;
    for (int card = -1; snd_card_next(&card) == 0 && card >= 0;)
        ++count;
    if (pulseSocketPresent(env) || isSocket(pipewireSocket(env)))
        ++count;
    return count;
}

} // namespace sluchovka
