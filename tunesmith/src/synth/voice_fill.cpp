// The block path of the voice: the steps of `next`, each run over a block of samples with the voice's
// constants and its feature tests hoisted out of the sample loop. Every value is computed by the same
// expression as in `next`, in the same order, so the samples are the same bits.
#include <tunesmith/synth/voice.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "voice_math.hpp"

namespace tunesmith::synth {

using voice_math::lfo_angle;
using voice_math::read_curve;
using voice_math::read_reduced;
using voice_math::reduce_angle;
using voice_math::two_pi;
using voice_math::whole_part;

namespace {

// `read_reduced` of a table that is not empty, with its size converted once.
class TableReader {
public:
    explicit TableReader(const std::vector<float> &table)
        : data_(table.data()), size_(table.size()),
          scale_(static_cast<float>(static_cast<std::int64_t>(table.size()))) {}

    float operator()(float theta) const {
        constexpr float turn = 2.0f * std::numbers::pi_v<float>;
        float u = theta;
        if (u < 0.0f) {
            u += turn;
        }
        if (u >= turn) {
            u -= turn;
        }
        const float pos = scale_ * u / turn;
        std::size_t i = 0;
        if (pos >= 0.0f && pos < 0x1p23f) {
            i = std::min(static_cast<std::size_t>(static_cast<std::int32_t>(pos)), size_ - 1);
        } else {
            const float whole = pos >= 0.0f ? std::floor(pos) : 0.0f;
            i = whole < static_cast<float>(size_ - 1) ? static_cast<std::size_t>(whole) : size_ - 1;
        }
        const std::size_t j = i + 1 == size_ ? 0 : i + 1;
        return data_[i] + (data_[j] - data_[i]) * (pos - static_cast<float>(static_cast<std::int64_t>(i)));
    }

private:
    const float *data_;
    std::size_t size_;
    float scale_;
};

// a + b, or the largest value when that does not fit.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

} // namespace

std::size_t Voice::fill(std::span<float> out) {
    std::size_t written = 0;
    while (written < out.size() && !ended) {
        const std::size_t wanted = std::min(block_samples, out.size() - written);
        const std::size_t made = fill_block(out.subspan(written, wanted));
        written += made;
        if (made < wanted) {
            break;
        }
    }
    return written;
}

std::size_t Voice::fill_block(std::span<float> out) {
    const std::uint64_t n0 = position;
    const std::uint64_t big_n = total_samples;
    const float fs = static_cast<float>(sample_rate);

    // 1. End test. A timed voice knows how many samples it has left; a sustained one tests every sample
    // against its release, reading the flag each time until it is set.
    std::size_t count = out.size();
    if (!is_sustained) {
        if (n0 >= big_n && n0 - big_n >= release_samples) {
            ended = true;
            return 0;
        }
        const std::uint64_t left =
            n0 < big_n ? saturating_add(big_n - n0, release_samples) : release_samples - (n0 - big_n);
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
    }

    const bool curves_move = frequency_curve.size() > 1 || volume_curve.size() > 1;
    const auto &arp = sound.arpeggio;
    // Without a sustained voice's cells, curves or modulators the phase advances by the same step every sample.
    const bool steady_step = !is_sustained && frequency_curve.size() <= 1 && !(sound.slide_time > 0.0f) &&
                             !(sound.vibrato.depth > 0.0f) && !(!arp.offsets.empty() && arp.rate > 0.0f) &&
                             !pitch_factor;

    std::array<double, block_samples> phases;
    std::array<float, block_samples> heights; // h, the position within the note
    std::array<float, block_samples> gains;

    // 13.-16. The phase of every sample (and, for a sustained voice, its end test and cells), in order.
    if (steady_step) {
        const double step = phase_step(n0, 0.0f);
        for (std::size_t i = 0; i < count; ++i) {
            phases[i] = phase;
            phase += step;
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t n = n0 + i;
            if (is_sustained) {
                if (release_start) {
                    const std::uint64_t since = n > *release_start ? n - *release_start : 0;
                    if (since >= release_length) {
                        ended = true;
                        count = i;
                        break;
                    }
                } else if (release_flag && release_flag->load(std::memory_order_relaxed)) {
                    release_start = n;
                    if (release_length == 0) {
                        ended = true;
                        count = i;
                        break;
                    }
                }
            }
            const float h =
                !curves_move || big_n == 0 ? 0.0f : static_cast<float>(n) / static_cast<float>(big_n);
            heights[i] = h;
            const double step = phase_step(n, h);
            if (gain_factor) {
                gains[i] = gain_factor->load();
            }
            phases[i] = phase;
            phase += step;
        }
    }
    if (steady_step && curves_move) {
        for (std::size_t i = 0; i < count; ++i) {
            heights[i] = big_n == 0 ? 0.0f : static_cast<float>(n0 + i) / static_cast<float>(big_n);
        }
    }

    // 8. Harmonics, one at a time over the block; each sample's sum still adds them in order.
    std::array<float, block_samples> sums;
    std::fill_n(sums.begin(), count, 0.0f);
    const std::uint32_t steps = sound.steps;
    const bool sweeping = sound.duty_sweep != 0.0f;
    const std::size_t tabled = harmonic_tables.size();
    for (std::size_t k = 0; k < sound.harmonics.size(); ++k) {
        const auto &harmonic = sound.harmonics[k];
        const bool pulse = sweeping && harmonic.duty > 0.0f;
        if (!pulse && k >= tabled) {
            continue;
        }
        const double multiplier = static_cast<double>(harmonic.multiplier);
        const float weight = harmonic.weight;
        if (!pulse && steps == 0) {
            const auto &table = harmonic_tables[k];
            if (table.empty()) {
                const float term = 0.0f * weight;
                for (std::size_t i = 0; i < count; ++i) {
                    sums[i] += term;
                }
                continue;
            }
            const TableReader read(table);
            for (std::size_t i = 0; i < count; ++i) {
                const double theta = reduce_angle(multiplier * phases[i]);
                sums[i] += read(static_cast<float>(theta)) * weight;
            }
            continue;
        }
        const double s = static_cast<double>(steps);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t n = n0 + i;
            double theta = reduce_angle(multiplier * phases[i]);
            if (steps != 0) {
                theta = std::floor(theta / two_pi * s) / s * two_pi;
            }
            if (pulse) {
                const float sweep_fraction =
                    big_n == 0 ? 0.0f : std::min(static_cast<float>(n) / static_cast<float>(big_n), 1.0f);
                const float duty = std::clamp(harmonic.duty + sound.duty_sweep * sweep_fraction, 0.0f, 1.0f);
                const double cycles = theta / two_pi;
                const double fraction = cycles - whole_part(cycles);
                sums[i] += fraction < static_cast<double>(duty) ? weight : -weight;
            } else {
                sums[i] += read_reduced(harmonic_tables[k], static_cast<float>(theta)) * weight;
            }
        }
    }

    // 2.-7., 9.-11. Envelope, tremolo, noise, mix, gain and the volume curve.
    const bool tremolo_on = sound.tremolo.depth > 0.0f;
    const bool noise_on = sound.noise > 0.0f;
    const bool distorted = sound.distortion > 0.0f;
    const float drive = sound.distortion + 1.0f;
    const float steady_env = 1.0f * sound.sustain;
    std::uint32_t noise = noise_state;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t n = n0 + i;
        const bool released = is_sustained && release_start && n >= *release_start;
        const bool steady =
            n >= attack_samples && (is_sustained ? !released : n + decay_samples <= big_n && n < big_n);
        const float env = steady ? steady_env : envelope(n, released);
        float tremolo = 1.0f;
        if (tremolo_on) {
            const float q =
                tremolo_table.empty()
                    ? 0.5f
                    : 0.5f * read_reduced(tremolo_table, lfo_angle(tremolo_speed, n, sample_rate)) + 0.5f;
            tremolo = 1.0f - sound.tremolo.depth * q;
        }
        float w = 0.0f;
        if (noise_on) {
            noise = noise * 1103515245u + 12345u;
            w = static_cast<float>(noise >> 16) * (1.0f / 32768.0f) - 1.0f;
        }
        float x = sound.noise * w + sums[i];
        if (distorted) {
            x = std::tanh(x * drive);
        }
        float y = tremolo * env * x * sound.volume;
        if (gain_factor) {
            y *= gains[i];
        }
        out[i] = y * read_curve(volume_curve, volume_cursor, curves_move ? heights[i] : 0.0f) * 0.5f;
    }
    noise_state = noise;

    // 12. Lowpass filter. Past the filter envelope the cutoff, and so the coefficient, stays put.
    if (sound.filter_cutoff > 0.0f) {
        float state = filter_state;
        const std::uint64_t env_samples = filter_env_samples;
        const bool enveloped = env_samples != 0 && n0 < env_samples;
        std::size_t i = 0;
        for (; i < count; ++i) {
            const std::uint64_t n = n0 + i;
            float u = 0.0f;
            if (enveloped && n < env_samples) {
                u = 1.0f - std::min(static_cast<float>(n) / static_cast<float>(env_samples), 1.0f);
            }
            // Once u is 0 it stays 0: n / env_samples only grows.
            if (u == 0.0f) {
                break;
            }
            u = sound.filter_envelope.curve.eased(u);
            const float cutoff = sound.filter_cutoff + sound.filter_env_amount * u;
            if (!(cutoff == filter_cutoff_cached)) {
                filter_cutoff_cached = cutoff;
                filter_coefficient = std::exp(-2.0f * std::numbers::pi_v<float> * std::max(cutoff, 0.0f) / fs);
            }
            const float a = filter_coefficient;
            state = state + (out[i] - state) * (1.0f - a);
            out[i] = state;
        }
        if (i < count) {
            const float cutoff = sound.filter_cutoff + sound.filter_env_amount * 0.0f;
            if (!(cutoff == filter_cutoff_cached)) {
                filter_cutoff_cached = cutoff;
                filter_coefficient = std::exp(-2.0f * std::numbers::pi_v<float> * std::max(cutoff, 0.0f) / fs);
            }
            const float keep = 1.0f - filter_coefficient;
            for (; i < count; ++i) {
                state = state + (out[i] - state) * keep;
                out[i] = state;
            }
        }
        filter_state = state;
    }

    position = n0 + count;
    return count;
}

} // namespace tunesmith::synth
