#pragma once

// A recording of a PulseAudio server's null sink ("test", as PrivatePulse makes it), through its
// monitor, with the time each chunk was at the sink: for the tests and benchmarks that hear what
// the output really played.

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sluchovka::testing {

class PulseRecorder {
public:
    static constexpr int Rate = 44100;
    static constexpr int Chunk = 441;
    using Clock = std::chrono::steady_clock;

    explicit PulseRecorder(const std::string &server)
    {
        pa_sample_spec spec {PA_SAMPLE_FLOAT32NE, Rate, 1};
        pa_buffer_attr attr {};
        attr.maxlength = std::uint32_t(Rate * sizeof(float) * 4); // room to ride out the load
        // Chunks of 10 ms: the sink then runs with a latency of that order, as a desktop's does.
        attr.fragsize = std::uint32_t(Chunk * sizeof(float));
        int error = 0;
        m_stream = pa_simple_new(server.c_str(), "bench", PA_STREAM_RECORD, "test.monitor", "monitor", &spec,
                                 nullptr, &attr, &error);
        if (m_stream)
            m_thread = std::thread([this] { run(); });
    }
    ~PulseRecorder()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        if (m_stream)
            pa_simple_free(m_stream);
    }
    bool ok() const { return m_stream != nullptr; }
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
        const std::size_t chunk = std::min(index / Chunk, m_atSink.size() - 1);
        const auto end = m_atSink[chunk];
        return end - std::chrono::microseconds(std::llround(1e6 * double((chunk + 1) * Chunk - index) / Rate));
    }

private:
    void run()
    {
        std::vector<float> chunk(Chunk);
        while (m_running) {
            int error = 0;
            if (pa_simple_read(m_stream, chunk.data(), chunk.size() * sizeof(float), &error) < 0)
                break;
            const auto now = Clock::now();
            const pa_usec_t latency = pa_simple_get_latency(m_stream, &error);
            std::lock_guard lock(m_mutex);
            m_samples.insert(m_samples.end(), chunk.begin(), chunk.end());
            m_atSink.push_back(now - std::chrono::microseconds(latency == pa_usec_t(-1) ? 0 : latency));
        }
    }

    pa_simple *m_stream = nullptr;
    std::atomic<bool> m_running {true};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<float> m_samples;
    std::vector<Clock::time_point> m_atSink;
};

} // namespace sluchovka::testing
