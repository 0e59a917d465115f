#pragma once

// A PipeWire server of our own, with WirePlumber and no pulse server, and a recording of its null
// sink ("test") through PipeWire itself: for the benchmarks of FluidSynth's PipeWire driver.
// Needs libpipewire (where FluidSynth is built with it).

#include "processtestsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace sluchovka::testing {

// pipewire and wireplumber on a runtime folder of their own (XDG_RUNTIME_DIR and
// PIPEWIRE_RUNTIME_DIR of the caller must name it too), with one null sink, "test", which
// drives the graph on the system clock.
class PrivatePipeWire {
public:
    explicit PrivatePipeWire(const QString &dir) : m_dir(dir)
    {
        m_pipewire = QStandardPaths::findExecutable(QStringLiteral("pipewire"));
        m_wireplumber = QStandardPaths::findExecutable(QStringLiteral("wireplumber"));
        ::mkdir(m_dir.toLocal8Bit().constData(), 0700);
        QDir().mkpath(m_dir + QStringLiteral("/config/pipewire/pipewire.conf.d"));
        QFile conf(m_dir + QStringLiteral("/config/pipewire/pipewire.conf.d/test-sink.conf"));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("context.objects = [\n"
                       "  { factory = adapter\n"
                       "    args = { factory.name = support.null-audio-sink node.name = \"test\"\n"
                       "             media.class = \"Audio/Sink\" audio.position = [ FL FR ]\n"
                       "             object.linger = true } }\n"
                       "]\n");
    }
    ~PrivatePipeWire() { kill(); }
    bool installed() const { return !m_pipewire.isEmpty() && !m_wireplumber.isEmpty(); }
    QString socket() const { return m_dir + QStringLiteral("/pipewire-0"); }

    // Starts both and waits, at most `boundMs`, until the server's socket answers and the sink
    // has a session manager to link streams to it.
    bool start(int boundMs = 10000)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir);
        env.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), m_dir);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir + QStringLiteral("/state"));
        env.insert(QStringLiteral("HOME"), m_dir);
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        for (QProcess *p : {&m_server, &m_manager}) {
            p->setProcessEnvironment(env);
            p->setStandardOutputFile(QProcess::nullDevice());
            p->setStandardErrorFile(m_dir + (p == &m_server ? QStringLiteral("/pipewire.log") : QStringLiteral("/wireplumber.log")));
        }
        m_server.start(m_pipewire, {});
        if (!m_server.waitForStarted(boundMs))
            return false;
        if (!waitUntilAnswers(m_server, socket(), boundMs))
            return false;
        m_manager.start(m_wireplumber, {});
        if (!m_manager.waitForStarted(boundMs))
            return false;
        // WirePlumber takes a few hundred milliseconds to load its profile.
        m_manager.waitForFinished(1500);
        return m_manager.state() == QProcess::Running;
    }
    // As a crash would: SIGKILL, the socket file left behind; WirePlumber goes with its server.
    void kill()
    {
        for (QProcess *p : {&m_server, &m_manager}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

private:

    QString m_dir;
    QString m_pipewire;
    QString m_wireplumber;
    QProcess m_server;
    QProcess m_manager;
};

// Records what the sink "test" plays, mono, through a capture stream of the sink, with the time
// each quantum was at the sink: the start of the graph's cycle that carried it. It asks for the
// longest quantum, so that the graph runs in the quanta the output under test asks for.
class PipeWireRecorder {
public:
    static constexpr int Rate = 44100;
    using Clock = std::chrono::steady_clock;

    PipeWireRecorder()
    {
        pw_init(nullptr, nullptr);
        m_loop = pw_thread_loop_new("recorder", nullptr);
        if (!m_loop)
            return;
        m_events.version = PW_VERSION_STREAM_EVENTS;
        m_events.process = &PipeWireRecorder::onProcess;
        pw_properties *props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                 PW_KEY_MEDIA_ROLE, "Music", PW_KEY_TARGET_OBJECT, "test",
                                                 PW_KEY_STREAM_CAPTURE_SINK, "true", PW_KEY_NODE_LATENCY, "2048/48000",
                                                 nullptr);
        m_stream = pw_stream_new_simple(pw_thread_loop_get_loop(m_loop), "recorder", props, &m_events, this);
        if (!m_stream)
            return;
        std::uint8_t buffer[1024];
        spa_pod_builder builder {};
        spa_pod_builder_init(&builder, buffer, sizeof buffer);
        spa_audio_info_raw info {};
        info.format = SPA_AUDIO_FORMAT_F32;
        info.rate = Rate;
        info.channels = 1;
        const spa_pod *params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
        m_ok = pw_stream_connect(m_stream, PW_DIRECTION_INPUT, PW_ID_ANY,
                                 pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS
                                                 | PW_STREAM_FLAG_RT_PROCESS),
                                 params, 1)
            == 0;
        pw_thread_loop_start(m_loop);
    }
    ~PipeWireRecorder()
    {
        if (m_loop)
            pw_thread_loop_stop(m_loop);
        if (m_stream)
            pw_stream_destroy(m_stream);
        if (m_loop)
            pw_thread_loop_destroy(m_loop);
    }
    bool ok() const { return m_ok; }
    std::vector<float> samples()
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    std::size_t size()
    {
        std::lock_guard lock(m_mutex);
        return m_samples.size();
    }
    // When sample `index` was at the sink.
    Clock::time_point timeOf(std::size_t index)
    {
        std::lock_guard lock(m_mutex);
        auto it = std::upper_bound(m_starts.begin(), m_starts.end(), index,
                                   [](std::size_t i, const Quantum &q) { return i < q.first; });
        if (it == m_starts.begin())
            return Clock::time_point();
        --it;
        return it->at + std::chrono::microseconds(std::llround(1e6 * double(index - it->first) / Rate));
    }

private:
    struct Quantum {
        std::size_t first;
        Clock::time_point at;
    };

    static void onProcess(void *data)
    {
        auto *self = static_cast<PipeWireRecorder *>(data);
        pw_buffer *b = pw_stream_dequeue_buffer(self->m_stream);
        if (!b)
            return;
        const spa_data &d = b->buffer->datas[0];
        pw_time t {};
        pw_stream_get_time_n(self->m_stream, &t, sizeof t);
        if (d.data && d.chunk) {
            const auto *samples = static_cast<const float *>(SPA_PTROFF(d.data, d.chunk->offset, void));
            const std::size_t n = d.chunk->size / sizeof(float);
            std::lock_guard lock(self->m_mutex);
            self->m_starts.push_back({self->m_samples.size(), Clock::time_point(std::chrono::nanoseconds(t.now))});
            self->m_samples.insert(self->m_samples.end(), samples, samples + n);
        }
        pw_stream_queue_buffer(self->m_stream, b);
    }

    pw_thread_loop *m_loop = nullptr;
    pw_stream *m_stream = nullptr;
    pw_stream_events m_events {};
    bool m_ok = false;
    std::mutex m_mutex;
    std::vector<float> m_samples;
    std::vector<Quantum> m_starts;
};

} // namespace sluchovka::testing
