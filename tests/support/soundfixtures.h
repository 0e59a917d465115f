#pragma once

// Sound systems that are no help, for the tests and the benchmarks of the sound layer: a fake
// PulseAudio server, a real one of our own to kill and to stop, a soundfont whose reads never
// end, and a clock of the event loop.

#include "processtestsupport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace sluchovka::testing {

// A PulseAudio server that is no help: one whose queue of connections is full, or one that
// takes connections and never answers them.
class FakeServer {
public:
    enum Kind { FullQueue, NeverAnswers };
    FakeServer(Kind kind, const QString &path) : m_path(path.toStdString())
    {
        ::unlink(m_path.c_str());
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, m_path.c_str(), m_path.size());
        ::bind(m_fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr));
        ::listen(m_fd, kind == FullQueue ? 0 : 64);
        if (kind == FullQueue) {
            // Nobody accepts: fill the queue until the kernel refuses more.
            for (int i = 0; i < 16; ++i) {
                const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                if (::connect(c, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) != 0) {
                    ::close(c);
                    break;
                }
                m_clients.push_back(c);
            }
        }
    }
    ~FakeServer() { shutDown(); }
    // A connection waits to be accepted.
    bool hasCaller(int timeoutMs) const
    {
        pollfd p {m_fd, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) == 1;
    }
    // Lets a client that still waits on it fail.
    void shutDown()
    {
        for (int c : m_clients)
            ::close(c);
        m_clients.clear();
        if (m_fd >= 0) {
            // Connections still queued are reset when the listening socket closes.
            ::close(m_fd);
            m_fd = -1;
            ::unlink(m_path.c_str());
        }
    }
    QByteArray address() const { return QByteArray("unix:") + m_path.c_str(); }

private:
    std::string m_path;
    int m_fd = -1;
    std::vector<int> m_clients;
};

// Counts the ticks of a fast timer and the longest gap between two: a stalled event loop shows
// up as a gap.
class Heartbeat {
public:
    explicit Heartbeat(int periodMs = 10)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(periodMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestMs = std::max(m_longestMs, m_clock.restart());
            ++m_ticks;
        });
        m_clock.start();
        m_timer.start();
    }
    qint64 longestGapMs() const { return std::max(m_longestMs, m_clock.elapsed()); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longestMs = 0;
    int m_ticks = 0;
};

// A PulseAudio server of the test's own with a null sink, where the pulseaudio program is
// installed: to be killed, started again, stopped and let go on, as a desktop's may be.
class PrivatePulse {
public:
    explicit PrivatePulse(const QString &dir) : m_dir(dir)
    {
        m_program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        ::mkdir(m_dir.toLocal8Bit().constData(), 0700);
    }
    ~PrivatePulse() { kill(); }
    bool installed() const { return !m_program.isEmpty(); }
    QString socket() const { return m_dir + QStringLiteral("/native"); }
    QByteArray address() const { return "unix:" + socket().toLocal8Bit(); }
    pid_t pid() const { return pid_t(m_server.processId()); }

    // Starts the server and waits, at most `boundMs`, until its socket answers.
    bool start(int boundMs = 10000)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir);
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir);
        env.insert(QStringLiteral("HOME"), m_dir);
        m_server.setProcessEnvironment(env);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(m_program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                   QStringLiteral("--use-pid-file=no"),
                                   QStringLiteral("--load=module-null-sink sink_name=test rate=44100"),
                                   QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket()});
        if (!m_server.waitForStarted(boundMs))
            return false;
        return waitUntilAnswers(m_server, socket(), boundMs);
    }
    // As a crash would: SIGKILL, the socket file left behind.
    void kill()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        resume();
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    void pause()
    {
        if (m_server.state() != QProcess::NotRunning && !m_paused)
            m_paused = ::kill(pid(), SIGSTOP) == 0;
    }
    void resume()
    {
        if (m_paused)
            ::kill(pid(), SIGCONT);
        m_paused = false;
    }

private:

    QString m_dir;
    QString m_program;
    QProcess m_server;
    bool m_paused = false;
};

// A FIFO that has given the first bytes of a soundfont and then nothing: every later read waits,
// as on a disk that has stopped answering.
class StalledSoundfont {
public:
    explicit StalledSoundfont(const QString &path) : m_path(path.toStdString())
    {
        ::unlink(m_path.c_str());
        if (::mkfifo(m_path.c_str(), 0600) == 0)
            m_writer = ::open(m_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (m_writer >= 0 && ::write(m_writer, "RIFF", 4) != 4) {
            ::close(m_writer);
            m_writer = -1;
        }
    }
    ~StalledSoundfont()
    {
        if (m_writer >= 0)
            ::close(m_writer);
        ::unlink(m_path.c_str());
    }
    bool ok() const { return m_writer >= 0; }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    int m_writer = -1;
};

// ---- Measures of rendered sound ----------------------------------------------------------

// The first sample from `from` on that is clearly not silence (above -80 dBFS).
inline std::size_t firstSound(const std::vector<float> &x, std::size_t from = 0)
{
    for (std::size_t i = from; i < x.size(); ++i)
        if (std::fabs(x[i]) > 1e-4F)
            return i;
    return x.size();
}

// The largest magnitude of the samples from `from` up to `to`.
inline double peakOf(const std::vector<float> &samples, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    double peak = 0.0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, double(std::fabs(samples[i])));
    return peak;
}

} // namespace sluchovka::testing
