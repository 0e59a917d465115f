/*
 * Turns key strikes asked for on one thread into sound pulled on another, with timing counted in
 * rendered frames. Requests are stamped with a generation and put in a ring queue. Each render
 * with a synthesiser set first drains that queue, then renders in pieces cut where the waiting
 * note is due, scaling each piece by a gain that ramps when sound is switched. The frame counter
 * must stay in step with the synthesiser's own, because note starts are aligned to its blocks.
 */
#include "sound/noteengine.h"

#include "sound/midioutput.h"

#include <algorithm>

namespace sluchovka {

// At 44100 Hz the gain moves by about 0.0045 a frame, so a full fade takes 221 frames. The tail of
// 88200 frames is cut to 86 × 1024 = 88064, a whole number of scratch buffers.
NoteEngine::NoteEngine(double sampleRate)
    : m_fadeStep(static_cast<float>(1000.0 / (FadeMs * sampleRate))),
      m_tailFrames(static_cast<std::int64_t>(TailMs / 1000.0 * sampleRate) / 1024 * 1024)
{
}

void NoteEngine::setSoundOn(bool on)
{
    // Raised before the flag is stored: a consumer that sees sound off then also sees the new
    // generation and drops the old notes.
    if (!on)
        m_generation.fetch_add(1, std::memory_order_acq_rel);
    m_soundOn.store(on, std::memory_order_release);
}

void NoteEngine::push(const Command &command)
{
    const std::size_t head = m_head.load(std::memory_order_relaxed);
    // Head and tail only grow and are reduced modulo QueueSize at access, so their difference is
    // the fill: 0 is empty, 64 is full.
    if (head - m_tail.load(std::memory_order_acquire) >= QueueSize)
        return; // nobody renders: the note would come far too late anyway
    Command c = command;
    c.generation = m_generation.load(std::memory_order_acquire);
    m_queue[head % QueueSize] = c;
    // Publishes the slot; it must follow the write above, or the consumer could read a
    // half-written command.
    m_head.store(head + 1, std::memory_order_release);
}

void NoteEngine::noteOn(int key, int velocity) { push({Kind::NoteOn, key, velocity, 0, 0}); }

void NoteEngine::noteOnAfter(int key, int velocity, std::int64_t delayFrames)
{
    push({Kind::NoteOnAfter, key, velocity, std::max<std::int64_t>(delayFrames, 0), 0});
}

// Goes through the queue, so it drops only a delayed note asked for before it.
void NoteEngine::cancelPending() { push({Kind::Cancel, 0, 0, 0, 0}); }

std::int64_t NoteEngine::blockAlignedDelay(std::int64_t delayFrames)
{
    // Halves round up: 31 frames give 0, 32 give 64, and 22050 give 22080.
    return (delayFrames + BlockFrames / 2) / BlockFrames * BlockFrames;
}

void NoteEngine::takeCommands()
{
    NoteSynth *synth = m_synth.load(std::memory_order_acquire);
    const std::uint32_t generation = m_generation.load(std::memory_order_acquire);
    if (generation != m_seenGeneration) {
        // Sound went off since the last period: the waiting note goes with it.
        m_seenGeneration = generation;
        m_pending = false;
    }
    const std::size_t head = m_head.load(std::memory_order_acquire);
    std::size_t tail = m_tail.load(std::memory_order_relaxed);
    // A note asked for now starts with the synthesiser's next block; a delayed one is counted
    // from that block, so the two keep their spacing whatever the period or the moment.
    const std::int64_t nextBlock = (m_frame + BlockFrames - 1) / BlockFrames * BlockFrames;
    for (; tail != head; ++tail) {
        const Command c = m_queue[tail % QueueSize];
        if (c.generation != generation)
            continue; // asked for before sound went off
        switch (c.kind) {
        case Kind::NoteOn:
            synth->noteOn(NoteChannel, c.key, c.velocity);
            break;
        case Kind::NoteOnAfter:
            m_pending = true;
            // With m_frame at 100 the next block is 128, so a delay of 22050 falls due at 128 +
            // 22080 = 22208.
            m_pendingAt = nextBlock + blockAlignedDelay(c.delayFrames);
            m_pendingKey = c.key;
            m_pendingVelocity = c.velocity;
            break;
        case Kind::Cancel:
            m_pending = false;
            break;
        }
    }
    // Frees the slots only after they were copied out.
    m_tail.store(tail, std::memory_order_release);
}

void NoteEngine::render(float *left, float *right, int frames)
{
    NoteSynth *synth = m_synth.load(std::memory_order_acquire);
    // The clock stands still here and commands stay queued.
    if (!synth) {
        std::fill(left, left + frames, 0.0F);
        std::fill(right, right + frames, 0.0F);
        return;
    }
    const bool on = m_soundOn.load(std::memory_order_acquire);
    if (!m_silenced)
        m_silentSince.store(0, std::memory_order_release);
    // Must precede takeCommands: the flush moves m_frame, from which new delays are counted, and
    // would swallow notes already struck. Sound switched on in mid-fade skips this and ramps up
    // from the current gain.
    if (on && m_silenced) {
        // Nothing rings after a finished fade: full level at once makes no click.
        if (m_tailLeft)
            flushTail(*synth);
        m_silenced = false;
        m_gain = 1.0F;
    }
    takeCommands();

    for (int done = 0; done < frames;) {
        int n = frames - done;
        // Stops the piece at the due frame. A note due at once gives n = 0, and clearing m_pending
        // below lets the loop go on.
        if (m_pending && m_pendingAt < m_frame + n)
            n = static_cast<int>(std::max<std::int64_t>(m_pendingAt - m_frame, 0));
        if (n > 0) {
            synth->render(left + done, right + done, n);
            applyGain(left + done, right + done, n);
            m_frame += n;
            done += n;
        }
        if (m_pending && m_pendingAt <= m_frame) {
            m_pending = false;
            if (on)
                synth->noteOn(NoteChannel, m_pendingKey, m_pendingVelocity);
        }
    }
    m_framesDone.store(m_frame, std::memory_order_release);
}

void NoteEngine::applyGain(float *left, float *right, int frames)
{
    const bool on = m_soundOn.load(std::memory_order_acquire);
    if (on && m_gain >= 1.0F)
        return;
    if (!on && m_silenced) {
        std::fill(left, left + frames, 0.0F);
        std::fill(right, right + frames, 0.0F);
        return;
    }
    const float target = on ? 1.0F : 0.0F;
    for (int i = 0; i < frames; ++i) {
        m_gain = on ? std::min(target, m_gain + m_fadeStep) : std::max(target, m_gain - m_fadeStep);
        left[i] *= m_gain;
        right[i] *= m_gain;
    }
    if (!on && m_gain <= 0.0F) {
        m_synth.load(std::memory_order_relaxed)->allSoundsOff();
        m_silenced = true;
        m_tailLeft = true;
        // m_frame is not yet advanced for this piece, so its end is m_frame + frames.
        m_silentSince.store(m_frame + frames, std::memory_order_release);
    }
}

void NoteEngine::flushTail(NoteSynth &synth)
{
    // Whole blocks, so that events still fall on the synthesiser's blocks. Without voices this
    // is a few milliseconds, spent while nothing is heard.
    for (std::int64_t done = 0; done < m_tailFrames; done += std::int64_t(m_scratchLeft.size()))
        synth.render(m_scratchLeft.data(), m_scratchRight.data(), int(m_scratchLeft.size()));
    m_frame += m_tailFrames;
    m_tailLeft = false;
}

std::int64_t NoteEngine::silentFrames() const
{
    if (m_soundOn.load(std::memory_order_acquire))
        return 0;
    const std::int64_t since = m_silentSince.load(std::memory_order_acquire);
    const std::int64_t done = m_framesDone.load(std::memory_order_acquire);
    // The fade's end is stored before m_framesDone catches up, so done may briefly be smaller;
    // that counts as 0, as does a fade that never happened.
    return since > 0 && done >= since ? done - since : 0;
}

} // namespace sluchovka
