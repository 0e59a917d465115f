#pragma once

// The process around a test or a benchmark: an environment variable set for a scope, the
// figures the kernel keeps of the process itself, and whether (or once) a server's socket takes a
// call.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QtGlobal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace sluchovka::testing {

// Whether a server listens on the Unix socket at `path`: a connection is taken.
inline bool socketAnswers(const QString &path)
{
    sockaddr_un addr {};
    const QByteArray name = path.toLocal8Bit();
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.constData(), std::min<std::size_t>(name.size(), sizeof addr.sun_path - 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Waits, at most `boundMs`, until the started `server` takes calls on its socket at `path`;
// false once the bound passes or the server has gone.
inline bool waitUntilAnswers(QProcess &server, const QString &path, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!socketAnswers(path)) {
        if (clock.elapsed() > boundMs || server.state() == QProcess::NotRunning)
            return false;
        server.waitForFinished(20);
    }
    return true;
}

// Sets an environment variable for the life of the object, then restores it (or unsets it, if
// it was not set).
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// A field of /proc/self/status: Threads, or a size in kB such as VmRSS (now) or VmHWM (the
// peak). -1 when the field is not there.
inline long statusValue(const char *field)
{
    std::ifstream in("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

} // namespace sluchovka::testing
