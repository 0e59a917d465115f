#include "sound/soundfontfile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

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

// FluidSynth reads a soundfont's headers a few bytes at a time: reads are served from a buffer
// of our own, as stdio would.
struct File {
    int fd = -1;
    ReadControl control;
    std::vector<char> buffer = std::vector<char>(64 * 1024);
    off_t bufferAt = 0;    // the file offset of buffer[0]
    std::size_t used = 0;  // bytes of the buffer that hold the file
    std::size_t next = 0;  // the next of them to hand out
};

File *openFile(const std::string &path)
{
    // Non-blocking, so that opening a FIFO never waits for a writer and its reads can be polled.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto *file = new File;
    file->fd = fd;
    file->control = currentControl();
    return file;
}

// Reads up to `count` bytes into `buffer`, waiting in slices for a file that has nothing yet;
// 0 at the end of the file, -1 when stopped, stalled or failed.
ssize_t readSome(File &file, char *buffer, std::size_t count)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        if (file.control.stopped())
            return -1;
        pollfd p {file.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, PollSliceMs);
        if (ready < 0 && errno != EINTR)
            return -1;
        if (ready > 0) {
            const ssize_t n = ::read(file.fd, buffer, count);
            if (n >= 0)
                return n;
            if (errno != EAGAIN && errno != EINTR)
                return -1;
        }
        if (Clock::now() - start > file.control.stallLimit)
            return -1;
    }
}

// Reads exactly `count` bytes, or fails.
bool readAll(File &file, char *out, long long count)
{
    while (count > 0) {
        if (file.next == file.used) {
            file.bufferAt += static_cast<off_t>(file.used);
            file.used = file.next = 0;
            if (static_cast<std::size_t>(count) >= file.buffer.size()) {
                // A large read, such as the samples: straight into place.
                const ssize_t n = readSome(file, out, static_cast<std::size_t>(std::min<long long>(count, 1 << 20)));
                if (n <= 0)
                    return false;
                out += n;
                count -= n;
                file.bufferAt += n;
                continue;
            }
            const ssize_t n = readSome(file, file.buffer.data(), file.buffer.size());
            if (n <= 0)
                return false; // the file ends early, or the read was stopped
            file.used = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(static_cast<std::size_t>(count), file.used - file.next);
        std::memcpy(out, file.buffer.data() + file.next, n);
        file.next += n;
        out += n;
        count -= static_cast<long long>(n);
    }
    return true;
}

off_t tellOf(const File &file) { return file.bufferAt + static_cast<off_t>(file.next); }

bool seekTo(File &file, off_t target)
{
    if (target >= file.bufferAt && target <= file.bufferAt + static_cast<off_t>(file.used)) {
        file.next = static_cast<std::size_t>(target - file.bufferAt);
        return true;
    }
    if (::lseek(file.fd, target, SEEK_SET) < 0)
        return false;
    file.bufferAt = target;
    file.used = file.next = 0;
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
    File &file = *static_cast<File *>(handle);
    off_t base = 0;
    if (origin == SEEK_CUR) {
        base = tellOf(file);
    } else if (origin == SEEK_END) {
        struct stat st {};
        if (::fstat(file.fd, &st) != 0)
            return FLUID_FAILED;
        base = st.st_size;
    }
    return seekTo(file, base + static_cast<off_t>(offset)) ? FLUID_OK : FLUID_FAILED;
}

fluid_long_long_t fileTell(void *handle) { return tellOf(*static_cast<File *>(handle)); }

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

bool useStoppableReads(fluid_settings_t *settings, fluid_synth_t *synth)
{
    fluid_sfloader_t *loader = new_fluid_defsfloader(settings);
    if (!loader)
        return false;
    fluid_sfloader_set_callbacks(loader, fileOpen, fileRead, fileSeek, fileTell, fileClose);
    // The synth owns the loader from here on and tries it before its own.
    fluid_synth_add_sfloader(synth, loader);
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
