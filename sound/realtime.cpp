#include "sound/realtime.h"

#include <systemd/sd-bus.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

namespace sluchovka {

namespace {

constexpr const char *Service = "org.freedesktop.RealtimeKit1";
constexpr const char *Object = "/org/freedesktop/RealtimeKit1";
constexpr const char *Interface = "org.freedesktop.RealtimeKit1";
// What RealtimeKit allows unless configured otherwise.
constexpr std::int64_t DefaultRtTimeMaxUsec = 200000;

using Clock = std::chrono::steady_clock;

// Closed without flushing: a flush would wait for a bus that never finishes its greeting.
struct BusDeleter {
    void operator()(sd_bus *bus) const { sd_bus_close_unref(bus); }
};
struct MessageDeleter {
    void operator()(sd_bus_message *m) const { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageDeleter>;

// Sends a call and drives the bus until its answer or the deadline, whichever comes first. A
// blocking call of sd-bus would wait out its own greeting timeout (90 s) on a bus that takes the
// connection and never answers; this loop is bounded by the deadline alone. Null unless the
// answer is a reply (not an error).
Message callUntil(sd_bus *bus, sd_bus_message *call, Clock::time_point deadline)
{
    struct Answer {
        bool done = false;
        Message reply;
    } answer;
    const auto handler = [](sd_bus_message *m, void *userdata, sd_bus_error *) -> int {
        auto *a = static_cast<Answer *>(userdata);
        a->done = true;
        if (!sd_bus_message_is_method_error(m, nullptr))
            a->reply.reset(sd_bus_message_ref(m));
        return 1;
    };
    const auto usecLeft = [deadline] {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        return static_cast<std::uint64_t>(std::max<std::int64_t>(0, us));
    };
    sd_bus_slot *slot = nullptr;
    if (sd_bus_call_async(bus, &slot, call, handler, &answer, std::max<std::uint64_t>(1, usecLeft())) < 0)
        return nullptr;
    while (!answer.done && usecLeft() > 0) {
        const int r = sd_bus_process(bus, nullptr);
        if (r < 0)
            break;
        if (r == 0 && sd_bus_wait(bus, usecLeft()) < 0)
            break;
    }
    sd_bus_slot_unref(slot);
    return std::move(answer.reply);
}

Message newCall(sd_bus *bus, const char *interface, const char *member)
{
    sd_bus_message *m = nullptr;
    if (sd_bus_message_new_method_call(bus, &m, Service, Object, interface, member) < 0)
        return nullptr;
    return Message(m);
}

// Without a cap below RealtimeKit's maximum it refuses; a lower cap already set is kept.
bool capRealtimeCpuTime(std::int64_t maxUsec)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_RTTIME, &limit) != 0)
        return false;
    const auto cap = static_cast<rlim_t>(maxUsec);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= cap)
        return true;
    limit.rlim_max = cap;
    limit.rlim_cur = limit.rlim_cur == RLIM_INFINITY ? cap : std::min(limit.rlim_cur, cap);
    return ::setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

} // namespace

pid_t currentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

std::vector<pid_t> processThreadIds()
{
    std::vector<pid_t> ids;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            ids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return ids;
}

std::vector<pid_t> processThreadIds(const std::string &name)
{
    std::vector<pid_t> named;
    for (pid_t id : processThreadIds()) {
        std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
        std::string threadName;
        if (std::getline(comm, threadName) && threadName == name)
            named.push_back(id);
    }
    return named;
}

bool requestRealtimeFromRtkit(pid_t tid, int priority, std::chrono::milliseconds bound)
{
    const Clock::time_point deadline = Clock::now() + bound;
    sd_bus *raw = nullptr;
    // Opening does not wait: the socket is non-blocking, and the greeting happens in the calls
    // below, within their deadline.
    if (sd_bus_open_system(&raw) < 0)
        return false;
    std::unique_ptr<sd_bus, BusDeleter> bus(raw);

    Message get = newCall(bus.get(), "org.freedesktop.DBus.Properties", "Get");
    if (!get || sd_bus_message_append(get.get(), "ss", Interface, "RTTimeUSecMax") < 0)
        return false;
    Message value = callUntil(bus.get(), get.get(), deadline);
    if (!value && Clock::now() >= deadline)
        return false;
    std::int64_t maxUsec = DefaultRtTimeMaxUsec;
    std::int64_t read = 0;
    if (value && sd_bus_message_read(value.get(), "v", "x", &read) > 0 && read > 0)
        maxUsec = read;
    if (!capRealtimeCpuTime(maxUsec))
        return false;

    Message make = newCall(bus.get(), Interface, "MakeThreadRealtime");
    if (!make || sd_bus_message_append(make.get(), "tu", static_cast<std::uint64_t>(tid), static_cast<std::uint32_t>(priority)) < 0)
        return false;
    return callUntil(bus.get(), make.get(), deadline) != nullptr;
}

} // namespace sluchovka
