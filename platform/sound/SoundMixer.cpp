// The audio thread's mixer: commands in, voices summed, blocks out.
#include "platform/sound/SoundMixer.h"

#include "platform/core/Object.h"

#include <algorithm>
#include <cmath>

namespace td {

SoundMixer::SoundMixer(int channels) : channels_(channels) {
    TD_ASSERT(channels >= 1 && channels <= 8, "the mixer writes 1 to 8 channels");
}

// Both counters only count up, and a slot is the counter modulo kQueueSize. Their difference is
// the number of commands waiting: head 515 and tail 3 make 512, so the queue is full.
bool SoundMixer::Push(const Command& command) {
    TD_ASSERT(command.voice >= 0 && command.voice < kVoices, "a mixer command names a voice that does not exist");
    size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= kQueueSize) return false;
    queue_[head % kQueueSize] = command;
    // The release store publishes the slot written just before it; Mix loads head with acquire and
    // so sees the whole command.
    head_.store(head + 1, std::memory_order_release);
    return true;
}

bool SoundMixer::PlayEffect(int voice, PlayingId id, const EffectSamples& samples, float gain, bool loop) {
    // MixVoice reads a sample before it compares the position with the length, so a sound without
    // samples must not get through.
    if (samples.empty() || !Push({Kind::Effect, voice, id, &samples, nullptr, gain, loop})) return false;
    live_[static_cast<size_t>(voice)].store(id, std::memory_order_release);
    return true;
}

bool SoundMixer::PlayMusic(int voice, PlayingId id, const MusicTrack& track, float gain, bool loop) {
    if (!track.ready() || !Push({Kind::Music, voice, id, nullptr, &track, gain, loop})) return false;
    live_[static_cast<size_t>(voice)].store(id, std::memory_order_release);
    return true;
}

bool SoundMixer::Stop(int voice) {
    if (!Push({Kind::Stop, voice, 0, nullptr, nullptr, 0, false})) return false;
    // Cleared at once, so Playing returns 0 even before the audio thread has taken the command.
    live_[static_cast<size_t>(voice)].store(0, std::memory_order_release);
    return true;
}

bool SoundMixer::SetGain(int voice, float gain) { return Push({Kind::Gain, voice, 0, nullptr, nullptr, gain, false}); }

void SoundMixer::Apply(const Command& c) {
    Voice& v = voices_[static_cast<size_t>(c.voice)];
    switch (c.kind) {
    case Kind::Effect:
        // Starting from a fresh Voice drops the position, upsampler and music state of whatever
        // played here before.
        v = Voice{};
        v.id = c.id;
        v.effect = c.effect;
        v.upsampler = c.effect->divisor > 1 ? &Upsampler::For(c.effect->divisor) : nullptr;
        v.gain = c.gain;
        v.loop = c.loop;
        break;
    case Kind::Music:
        v = Voice{};
        v.id = c.id;
        v.isMusic = true;
        v.music.Start(c.track);
        v.gain = c.gain;
        v.loop = c.loop;
        break;
    case Kind::Stop: v.id = 0; break;
    case Kind::Gain: v.gain = c.gain; break;
    }
}

void SoundMixer::End(Voice& voice, size_t index) {
    // Only the id this voice played: the main thread may already have given it another.
    PlayingId expected = voice.id;
    // If this voice ends id 7 while live_ already holds 9, the exchange fails and 9 stays.
    live_[index].compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
    voice.id = 0;
}

bool SoundMixer::MixVoice(Voice& v, size_t frames) {
    const float gain = v.gain;
    if (v.isMusic) {
        for (size_t i = 0; i < frames; ++i) {
            acc_[i] += gain * static_cast<float>(v.music.Next());
            // The stream starts over at the loop's end; a track that does not loop stops there.
            if (!v.loop && v.music.atLoopStart()) return false;
        }
        return true;
    }
    const EffectSamples& s = *v.effect;
    const int16_t* x = s.samples();
    for (size_t i = 0; i < frames; ++i) {
        double value = v.upsampler ? v.upsampler->At(x, v.position) : static_cast<double>(x[v.position]);
        acc_[i] += gain * static_cast<float>(value);
        // A looping sound wraps in the middle of a block, so its first sample follows its last
        // without a gap.
        if (++v.position == s.frames) {
            if (!v.loop) return false;
            v.position = 0;
        }
    }
    return true;
}

void SoundMixer::Mix(int16_t* out, size_t frames) {
    size_t tail = tail_.load(std::memory_order_relaxed);
    size_t head = head_.load(std::memory_order_acquire);
    for (; tail != head; ++tail) Apply(queue_[tail % kQueueSize]);
    // Stored only after the commands are applied: this hands their slots back to Push, which may
    // overwrite them straight away.
    tail_.store(tail, std::memory_order_release);

    const size_t channels = static_cast<size_t>(channels_);
    while (frames > 0) {
        // A request for 2500 frames is mixed as 1024, 1024 and 452, so acc_ never overflows.
        size_t n = std::min(frames, kBlockFrames);
        std::fill_n(acc_.begin(), n, 0.0f);
        for (size_t i = 0; i < voices_.size(); ++i) {
            Voice& v = voices_[i];
            // A voice that ends partway has already added its last samples; the rest of the piece
            // keeps only the other voices.
            if (v.id != 0 && !MixVoice(v, n)) End(v, i);
        }
        for (size_t i = 0; i < n; ++i) {
            // Several voices together can exceed the 16-bit range, so the sum is limited before it
            // is narrowed.
            float a = std::clamp(acc_[i], -32768.0f, 32767.0f);
            auto sample = static_cast<int16_t>(std::lrint(a));
            std::fill_n(out + i * channels, channels, sample);
        }
        out += n * channels;
        frames -= n;
    }
}

}  // namespace td
