#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace sluchovka {

// The low real-time priority of the sound's threads: above every ordinary thread of a busy
// machine, below the sound server's own.
inline constexpr int SoundThreadPriority = 10;

// The kernel's id of the calling thread.
pid_t currentThreadId();

// The ids of this process's threads, and of those among them that bear `name`.
std::vector<pid_t> processThreadIds();
std::vector<pid_t> processThreadIds(const std::string &name);

// Asks RealtimeKit, the desktop's broker of real-time priority, over the system bus to run
// thread `tid` of this process at `priority`: the way an ordinary user's process gets one, as
// the sound servers themselves do. RealtimeKit insists on a cap on the CPU time a real-time
// thread may take without blocking, so the process's RLIMIT_RTTIME is lowered to its maximum
// (200 ms by default) first. Every wait, the connection included, ends within `bound`.
// True when granted.
bool requestRealtimeFromRtkit(pid_t tid, int priority, std::chrono::milliseconds bound);

} // namespace sluchovka
