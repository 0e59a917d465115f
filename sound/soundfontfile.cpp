#include "sound/soundfontfile.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sluchovka {

namespace {

// /dev/null is no folder, so no loader but ours opens a name below it.
constexpr const char LoadPrefix[] = "/dev/null/";
constexpr std::size_t LoadPrefixLength = sizeof(LoadPrefix) - 1;
constexpr int PollSliceMs = 20;

thread_local const ReadControl *t_control = nullptr;

const ReadControl &currentControl()
{
    static const ReadControl unbounded {};
    return t_control ? *t_control : unbounded;
}

struct File {
    int fd = -1;
    ReadControl control;
};

File *openFile(const std::string &path)
{
    // Non-blocking, so that opening a FIFO never waits for a writer and its reads can be polled.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return new File {fd, currentControl()};
}

// Reads exactly `count` bytes, or fails.
bool readAll(File &file, char *buffer, long long count)
{
    using Clock = std::chrono::steady_clock;
    auto lastProgress = Clock::now();
    while (count > 0) {
        if (file.control.stopped())
            return false;
        pollfd p {file.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, PollSliceMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0) {
            const ssize_t n = ::read(file.fd, buffer, static_cast<std::size_t>(std::min<long long>(count, 1 << 20)));
            if (n > 0) {
                buffer += n;
                count -= n;
                lastProgress = Clock::now();
                continue;
            }
            if (n == 0)
                return false; // the file ends early
            if (errno != EAGAIN && errno != EINTR)
                return false;
        }
        if (Clock::now() - lastProgress > file.control.stallLimit)
            return false;
    }
    return true;
}

void *fileOpen(const char *name)
{
    if (std::strncmp(name, LoadPrefix, LoadPrefixLength) != 0)
        return nullptr;
    return openFile(name + LoadPrefixLength);
}

int fileRead(void *buffer, fluid_long_long_t count, void *handle)
{
    return readAll(*static_cast<File *>(handle), static_cast<char *>(buffer), count) ? FLUID_OK : FLUID_FAILED;
}

int fileSeek(void *handle, fluid_long_long_t offset, int origin)
{
    return ::lseek(static_cast<File *>(handle)->fd, static_cast<off_t>(offset), origin) < 0 ? FLUID_FAILED : FLUID_OK;
}

fluid_long_long_t fileTell(void *handle)
{
    return ::lseek(static_cast<File *>(handle)->fd, 0, SEEK_CUR);
}

int fileClose(void *handle)
{
    auto *file = static_cast<File *>(handle);
    ::close(file->fd);
    delete file;
    return FLUID_OK;
}

} // namespace

ReadScope::ReadScope(const ReadControl &control) : m_previous(t_control) { t_control = &control; }
ReadScope::~ReadScope() { t_control = m_previous; }

std::string soundfontLoadName(const std::string &path) { return LoadPrefix + path; }

bool useStoppableReads(const FluidSynthApi &fs, fluid_settings_t *settings, fluid_synth_t *synth)
{
    fluid_sfloader_t *loader = fs.new_fluid_defsfloader(settings);
    if (!loader)
        return false;
    fs.fluid_sfloader_set_callbacks(loader, fileOpen, fileRead, fileSeek, fileTell, fileClose);
    // The synth owns the loader from here on and tries it before its own.
    fs.fluid_synth_add_sfloader(synth, loader);
    return true;
}

bool looksLikeSoundfont(const std::string &path, const ReadControl &control)
{
    ReadScope scope(control);
    File *file = openFile(path);
    if (!file)
        return false;
    char header[12];
    const bool ok = readAll(*file, header, sizeof header) && std::memcmp(header, "RIFF", 4) == 0
        && std::memcmp(header + 8, "sfbk", 4) == 0;
    fileClose(file);
    return ok;
}

} // namespace sluchovka
