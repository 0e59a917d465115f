#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace sluchovka {

// What the engine plays on.
class NoteSynth {
public:
    virtual ~NoteSynth() = default;
    // The next frames of sound; the synthesiser starts events on blocks of BlockFrames frames
    // counted from its first frame.
    virtual void render(float *left, float *right, int frames) = 0;
    virtual void noteOn(int channel, int key, int velocity) = 0;
    virtual void allSoundsOff() = 0;
};

// The notes of the output, timed on a clock of rendered frames rather than by the thread that
// asks for them. One thread asks (the producer: open, close, the notes); one thread at a time
// renders (the consumer: the audio driver's thread, or a test pulling frames). They share a
// queue without locks, so the audio thread never waits for the caller, nor the caller for it.
class NoteEngine {
public:
    static constexpr int BlockFrames = 64;
    // Long enough to make no click, short enough to sound like an ordinary stop.
    static constexpr double FadeMs = 5.0;
    // Rendered unheard at the next sound-on after a fade: the reverb's tail of the silenced notes
    // would otherwise come back with the sound.
    static constexpr double TailMs = 2000.0;

    explicit NoteEngine(double sampleRate);

    // The synthesiser, published by whoever loaded it; never changed once set.
    void setSynth(NoteSynth *synth) { m_synth.store(synth, std::memory_order_release); }

    // ---- Producer ----
    // Sound on: notes are taken and ring at full level. Sound off: what rings fades out over
    // FadeMs, a note that waits is dropped, and notes asked for before are never started.
    void setSoundOn(bool on);
    void noteOn(int key, int velocity);
    void noteOnAfter(int key, int velocity, std::int64_t delayFrames);
    void cancelPending();
    // Drops every note asked for so far, waiting or not yet taken, without a fade: for a driver
    // that starts again after its stream died, to which they would come late.
    void dropWaiting() { m_generation.fetch_add(1, std::memory_order_acq_rel); }

    // ---- Consumer ----
    // The next frames, both channels written in full.
    void render(float *left, float *right, int frames);

    // Frames rendered since the fade after sound-off reached silence; 0 while anything sounds.
    std::int64_t silentFrames() const;

    // The spacing the engine gives a delay: a whole number of the synthesiser's blocks, the
    // nearest to the delay, so that both notes start on a block and keep that spacing exactly.
    static std::int64_t blockAlignedDelay(std::int64_t delayFrames);

private:
    enum class Kind : std::uint8_t { NoteOn, NoteOnAfter, Cancel };
    struct Command {
        Kind kind = Kind::NoteOn;
        int key = 0;
        int velocity = 0;
        std::int64_t delayFrames = 0;
        std::uint32_t generation = 0;
    };
    static constexpr std::size_t QueueSize = 64; // far more than a task asks for between two periods

    void push(const Command &command);
    void takeCommands();
    void applyGain(float *left, float *right, int frames);
    void flushTail(NoteSynth &synth);

    std::atomic<NoteSynth *> m_synth {nullptr};
    const float m_fadeStep;
    const std::int64_t m_tailFrames;

    // Shared: written by the producer, read by the consumer.
    std::atomic<bool> m_soundOn {false};
    std::atomic<std::uint32_t> m_generation {0}; // one more at every sound-off
    std::array<Command, QueueSize> m_queue {};
    std::atomic<std::size_t> m_head {0}; // next to write; only the producer moves it
    std::atomic<std::size_t> m_tail {0}; // next to read; only the consumer moves it

    // Consumer only.
    std::int64_t m_frame = 0;
    std::uint32_t m_seenGeneration = 0;
    bool m_pending = false;
    std::int64_t m_pendingAt = 0;
    int m_pendingKey = 0;
    int m_pendingVelocity = 0;
    float m_gain = 0.0F;
    bool m_silenced = true;
    bool m_tailLeft = false;
    std::array<float, 1024> m_scratchLeft {};
    std::array<float, 1024> m_scratchRight {};
    std::atomic<std::int64_t> m_silentSince {0};
    std::atomic<std::int64_t> m_framesDone {0};
};

} // namespace sluchovka
