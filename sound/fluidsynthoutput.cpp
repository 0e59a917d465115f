#include "sound/fluidsynthoutput.h"

#include "sound/driverlife.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sluchovka {

FluidSynthOutput::FluidSynthOutput() : FluidSynthOutput(Options{}) {}
FluidSynthOutput::FluidSynthOutput(Options options) : m_shared(std::make_shared<Shared>(std::move(options))) {}

FluidSynthOutput::~FluidSynthOutput()
{
    Shared &s = *m_shared;
    std::unique_lock lock(s.mutex);
    s.quit = true;
    s.wantOpen = false;
    s.stop.store(true);
    s.ready.store(false);
    s.engine.setSoundOn(false);
    s.changed.notify_all();
    if (!m_worker.joinable())
        return;
    // The fade and the driver's stop take a few milliseconds and are waited for; every wait of
    // the worker's has a bound, except a read that the kernel holds (a hung disk): then the
    // worker is left to finish with its share.
    const bool done = s.changed.wait_for(lock, DestroyBound, [&s] { return s.workerDone; });
    lock.unlock();
    if (done)
        m_worker.join();
    else
        m_worker.detach();
}

bool FluidSynthOutput::open()
{
    Shared &s = *m_shared;
    // The environment is read here, on the caller's thread, never by the worker.
    SoundEnvironment env = SoundEnvironment::current();
    std::lock_guard lock(s.mutex);
    if (s.wantOpen)
        return true;
    if (!m_worker.joinable()) {
        soundThreadStarted();
        try {
            m_worker = std::thread([shared = m_shared]() mutable {
                markThreadAsOurs();
                shared->run();
                shared.reset();
                soundThreadEnded();
            });
        } catch (const std::exception &) {
            soundThreadEnded();
            return false; // no thread to load with: as silent as a device that will not open
        }
    }
    s.env = std::move(env);
    s.wantOpen = true;
    s.stop.store(false);
    ++s.openSerial;
    s.engine.setSoundOn(true);
    s.changed.notify_all();
    return true;
}

void FluidSynthOutput::close()
{
    Shared &s = *m_shared;
    std::lock_guard lock(s.mutex);
    if (!s.wantOpen)
        return;
    s.wantOpen = false;
    s.stop.store(true);
    s.ready.store(false);
    s.engine.setSoundOn(false);
    s.changed.notify_all();
}

void FluidSynthOutput::noteOn(int key, int velocity)
{
    if (isReady())
        m_shared->engine.noteOn(key, velocity);
}

void FluidSynthOutput::noteOnAfter(int key, int velocity, std::chrono::milliseconds delay)
{
    if (isReady())
        m_shared->engine.noteOnAfter(key, velocity, std::llround(double(delay.count()) * SampleRate / 1000.0));
}

void FluidSynthOutput::cancelPending()
{
    if (isReady())
        m_shared->engine.cancelPending();
}

bool FluidSynthOutput::isReady() const { return m_shared->ready.load(std::memory_order_acquire); }

bool FluidSynthOutput::waitUntilSettled(std::chrono::milliseconds bound)
{
    Shared &s = *m_shared;
    std::unique_lock lock(s.mutex);
    return s.changed.wait_for(lock, bound, [&s] { return !s.wantOpen || s.settledSerial == s.openSerial; });
}

std::string FluidSynthOutput::soundfontPath() const
{
    std::lock_guard lock(m_shared->mutex);
    return isReady() ? m_shared->soundfontPath : std::string();
}

std::string FluidSynthOutput::driverName() const
{
    std::lock_guard lock(m_shared->mutex);
    return isReady() ? m_shared->driverName : std::string();
}

int FluidSynthOutput::driverStarts() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->driverStarts;
}

void FluidSynthOutput::render(float *left, float *right, int frames)
{
    if (m_shared->options.startDriver) {
        std::fill(left, left + frames, 0.0F);
        std::fill(right, right + frames, 0.0F);
        return;
    }
    m_shared->engine.render(left, right, frames);
}

int FluidSynthOutput::liveWorkers() { return liveSoundThreads(); }

std::unique_ptr<MidiOutput> createDefaultMidiOutput() { return std::make_unique<FluidSynthOutput>(); }

int leaveProcess(int code)
{
    // A thread that waits on a hung sound server wakes whenever the server does, perhaps while
    // exit() destroys static objects under it: FluidSynth's, libpulse's and the C++ library's.
    // Ending the process at once leaves nothing to destroy. Everything the program writes is
    // done by now but stdio's buffers.
    if (liveSoundThreads() > 0) {
        std::fflush(nullptr);
        ::_exit(code);
    }
    return code;
}

} // namespace sluchovka
