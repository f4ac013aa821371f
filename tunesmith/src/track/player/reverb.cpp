// The reverb: a predelay, then four feedback delay lines per channel mixed through a Hadamard matrix.
#include <tunesmith/track/player/effects.hpp>

#include <array>
#include <cmath>
#include <vector>

#include "effect_math.hpp"

namespace tunesmith::track::player::effects {

namespace {

// Line lengths in samples at room size 1, independent of the sample rate.
constexpr std::array<float, 4> full_room_lengths{1553.0f, 1579.0f, 1597.0f, 1613.0f};

// One delay line per channel, stored interleaved (left, right) with one position for both.
struct StereoLine {
    std::vector<float> samples;
    std::size_t at = 0;

    explicit StereoLine(std::size_t frames) : samples(2 * frames, 0.0f) {}

    void advance() {
        at += 2;
        if (at == samples.size()) {
            at = 0;
        }
    }
};

} // namespace

void apply_reverb(std::span<float> buffer, const song::note::Effect::Reverb &reverb,
                  std::uint32_t sample_rate) {
    const std::size_t frames = buffer.size() / 2;
    const auto fs = static_cast<float>(sample_rate);
    // The record's ranges, held here too: the room size keeps every line non-empty, the decay keeps the
    // feedback stable.
    const float room = clamped(reverb.room_size, 0.0f, 1.0f);
    const float decay = clamped(reverb.decay, 0.0f, 1.0f);
    const float mix = clamped(reverb.mix, 0.0f, 1.0f);
    const float predelay = at_least(reverb.predelay, 0.0f);

    const float scale = 0.1f + 0.9f * room;
    // scale is 0.1..1, so every line holds 155..1613 frames.
    const auto line_of = [scale](float full) { return StereoLine(truncated_count(full * scale, 1613)); };
    std::array<StereoLine, 4> lines{line_of(full_room_lengths[0]), line_of(full_room_lengths[1]),
                                    line_of(full_room_lengths[2]), line_of(full_room_lengths[3])};

    // floor(p·fs/2) frames of predelay; capped at frames + 1, which reads only silence just as any
    // longer line would.
    const std::size_t predelay_frames = truncated_count(std::floor(predelay * fs / 2.0f), frames + 1);
    StereoLine pre(predelay_frames);

    const float g = decay / 2.0f;
    const float dry = 1.0f - mix;
    const float wet = mix * 0.25f;
    for (std::size_t i = 0; i < 2 * frames; i += 2) {
        std::array<float, 2> w{buffer[i], buffer[i + 1]};
        if (predelay_frames > 0) {
            for (std::size_t ch = 0; ch < 2; ++ch) {
                const float delayed = pre.samples[pre.at + ch];
                pre.samples[pre.at + ch] = w[ch];
                w[ch] = delayed;
            }
            pre.advance();
        }
        for (std::size_t ch = 0; ch < 2; ++ch) {
            const float o1 = lines[0].samples[lines[0].at + ch];
            const float o2 = lines[1].samples[lines[1].at + ch];
            const float o3 = lines[2].samples[lines[2].at + ch];
            const float o4 = lines[3].samples[lines[3].at + ch];
            lines[0].samples[lines[0].at + ch] = w[ch] + g * (o1 + o2 + o3 + o4);
            lines[1].samples[lines[1].at + ch] = w[ch] + g * (o1 - o2 + o3 - o4);
            lines[2].samples[lines[2].at + ch] = w[ch] + g * (o1 + o2 - o3 - o4);
            lines[3].samples[lines[3].at + ch] = w[ch] + g * (o1 - o2 - o3 + o4);
            buffer[i + ch] = buffer[i + ch] * dry + wet * (o1 + o2 + o3 + o4);
        }
        for (auto &line : lines) {
            line.advance();
        }
    }
}

} // namespace tunesmith::track::player::effects
