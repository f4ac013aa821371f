// The block path of the voice: the steps of `next`, each run over a block of samples with the voice's
// constants and its feature tests hoisted out of the sample loop. Every value is computed by the same
// expression as in `next`, in the same order, so the samples are the same bits.
#include <tunesmith/synth/voice.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "voice_kernels.hpp"
#include "voice_math.hpp"

namespace tunesmith::synth {

using voice_kernels::add_product;
using voice_kernels::lfo_angles;
using voice_kernels::mix_plain;
using voice_kernels::read_angles;
using voice_kernels::store_four;
using voice_kernels::store_tremolo;
using voice_kernels::TableReader;
using voice_math::below_nyquist;
using voice_math::read_curve;
using voice_math::read_reduced;
using voice_math::reduce_angle;
using voice_math::two_pi;
using voice_math::whole_part;

namespace {

// Small enough that sums and products of a few such values stay far from overflow.
bool small(float value) {
    return std::fabs(value) <= 1e6f;
}

// a + b, or the largest value when that does not fit.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

} // namespace

std::size_t Voice::fill(std::span<float> out) {
    std::size_t written = 0;
    std::optional<bool> bounded;
    while (written < out.size() && !ended) {
        const std::size_t wanted = std::min(block_samples, out.size() - written);
        const std::size_t made = fill_block(out.subspan(written, wanted), bounded);
        written += made;
        if (made < wanted) {
            break;
        }
    }
    return written;
}

std::size_t Voice::fill_block(std::span<float> out, std::optional<bool> &bounded) {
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
    // Without a sustained voice's cells, curves or modulators the phase advances by the same step every
    // sample.
    const bool steady_step = !is_sustained && frequency_curve.size() <= 1 && !(sound.slide_time > 0.0f) &&
                             !(sound.vibrato.depth > 0.0f) && !(!arp.offsets.empty() && arp.rate > 0.0f) &&
                             !pitch_factor;

    std::array<double, block_samples> phases;
    std::array<double, block_samples> angles; // modulator and harmonic angles before their reduction
    std::array<float, block_samples> heights; // h, the position within the note
    std::array<float, block_samples> gains;
    std::array<bool, block_samples> audible; // the phase step below Nyquist

    // 13.-16. The phase of every sample (and, for a sustained voice, its end test and cells), in order.
    if (steady_step) {
        const double step = phase_step(n0, 0.0f);
        const bool steady_audible = below_nyquist(step);
        for (std::size_t i = 0; i < count; ++i) {
            phases[i] = phase;
            audible[i] = steady_audible;
            if (steady_audible) {
                phase += step;
            }
        }
    } else if (!is_sustained && !pitch_factor) {
        // `phase_step` of a timed voice, with the vibrato's table reads done over the block first.
        std::array<float, block_samples> vibratos;
        const float vibrato_depth = sound.vibrato.depth;
        const bool vibrato_on = vibrato_depth > 0.0f;
        if (vibrato_on && vibrato_table.empty()) {
            std::fill_n(vibratos.begin(), count, 0.0f);
        } else if (vibrato_on) {
            lfo_angles(vibrato_speed, n0, sample_rate, count, angles.data());
            read_angles(
                TableReader(vibrato_table), 1.0, angles.data(), count,
                [&vibratos](std::size_t i, float v) { vibratos[i] = v; },
                [&vibratos](std::size_t i, auto v) { store_four(vibratos.data() + i, v); });
        }
        const bool sliding = sound.slide_time > 0.0f;
        const bool arpeggiated = !arp.offsets.empty() && arp.rate > 0.0f;
        const double rate = static_cast<double>(sample_rate);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t n = n0 + i;
            const float h =
                !curves_move || big_n == 0 ? 0.0f : static_cast<float>(n) / static_cast<float>(big_n);
            heights[i] = h;
            float f = read_curve(frequency_curve, frequency_cursor, h);
            float p = 0.0f;
            if (sliding) {
                const float seconds = static_cast<float>(static_cast<double>(n) / rate);
                p += std::max(1.0f - seconds / sound.slide_time, 0.0f) * sound.slide_amount;
            }
            if (vibrato_on) {
                p += vibrato_depth * vibratos[i];
            }
            if (arpeggiated) {
                const double steps_done =
                    std::floor(static_cast<double>(arp.rate) * static_cast<double>(n) / rate);
                const double step = std::fmod(steps_done, static_cast<double>(arp.offsets.size()));
                const auto k = step >= 0.0 ? static_cast<std::size_t>(step) : std::size_t{0};
                p += arp.offsets[std::min(k, arp.offsets.size() - 1)];
            }
            if (p != 0.0f) {
                f *= std::exp2(p / 12.0f);
            }
            const double step = two_pi * static_cast<double>(f) / rate;
            phases[i] = phase;
            audible[i] = below_nyquist(step);
            if (audible[i]) {
                phase += step;
            }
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
            audible[i] = below_nyquist(step);
            if (audible[i]) {
                phase += step;
            }
        }
    }
    if (steady_step && curves_move) {
        for (std::size_t i = 0; i < count; ++i) {
            heights[i] = big_n == 0 ? 0.0f : static_cast<float>(n0 + i) / static_cast<float>(big_n);
        }
    }

    // 2.-5. Envelope: between the attack and the decay (or the release) it is the sustain level.
    std::array<float, block_samples> envelopes;
    const float steady_env = 1.0f * sound.sustain;
    bool faded = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t n = n0 + i;
        const bool released = is_sustained && release_start && n >= *release_start;
        const bool steady =
            n >= attack_samples && (is_sustained ? !released : n + decay_samples <= big_n && n < big_n);
        envelopes[i] = steady ? steady_env : envelope(n, released);
        faded = faded && envelopes[i] == 0.0f;
    }

    // A faded-out block of a filtered timed voice is silence into the filter: every y is a zero (of some
    // sign), which the filter treats alike, whenever nothing on the way can be infinite or NaN.
    std::array<float, block_samples> levels; // the volume curve
    bool silent = false;
    if (faded && !is_sustained && sound.filter_cutoff > 0.0f && count > 0) {
        // Phases this small keep every harmonic angle finite (NaN fails the test).
        bool phases_small = true;
        for (std::size_t i = 0; i < count; ++i) {
            phases_small = phases_small && std::fabs(phases[i]) <= 1e290;
        }
        if (!bounded) {
            bounded = bounded_output();
        }
        if (*bounded && phases_small) {
            const std::size_t cursor = volume_cursor;
            bool finite = true;
            for (std::size_t i = 0; i < count; ++i) {
                levels[i] = read_curve(volume_curve, volume_cursor, curves_move ? heights[i] : 0.0f);
                finite = finite && std::isfinite(levels[i]);
            }
            silent = finite;
            if (!silent) {
                volume_cursor = cursor;
            }
        }
    }
    const bool noise_on = sound.noise > 0.0f;
    std::uint32_t noise = noise_state;
    if (silent) {
        if (noise_on) {
            for (std::size_t i = 0; i < count; ++i) {
                noise = noise * 1103515245u + 12345u;
            }
        }
        std::fill_n(out.begin(), count, 0.0f);
    } else {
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
                // sums[i] += read × weight, as in the per-sample sum.
                read_angles(
                    TableReader(table), multiplier, phases.data(), count,
                    [&sums, weight](std::size_t i, float v) { sums[i] += v * weight; },
                    [&sums, weight](std::size_t i, auto v) { add_product(sums.data() + i, v, weight); });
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
                    const float duty =
                        std::clamp(harmonic.duty + sound.duty_sweep * sweep_fraction, 0.0f, 1.0f);
                    const double cycles = theta / two_pi;
                    const double fraction = cycles - whole_part(cycles);
                    sums[i] += fraction < static_cast<double>(duty) ? weight : -weight;
                } else {
                    sums[i] += read_reduced(harmonic_tables[k], static_cast<float>(theta)) * weight;
                }
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!audible[i]) {
                sums[i] = 0.0f;
            }
        }

        // 6. Tremolo.
        std::array<float, block_samples> tremolos;
        const float depth = sound.tremolo.depth;
        if (!(depth > 0.0f)) {
            std::fill_n(tremolos.begin(), count, 1.0f);
        } else if (tremolo_table.empty()) {
            std::fill_n(tremolos.begin(), count, 1.0f - depth * 0.5f);
        } else {
            lfo_angles(tremolo_speed, n0, sample_rate, count, angles.data());
            read_angles(
                TableReader(tremolo_table), 1.0, angles.data(), count,
                [&tremolos, depth](std::size_t i, float v) {
                    tremolos[i] = 1.0f - depth * (0.5f * v + 0.5f);
                },
                [&tremolos, depth](std::size_t i, auto v) { store_tremolo(tremolos.data() + i, v, depth); });
        }

        // 7., 9.-11. Noise, mix, gain and the volume curve.
        const bool distorted = sound.distortion > 0.0f;
        const float drive = sound.distortion + 1.0f;
        std::size_t i = 0;
        if (!noise_on && !distorted && !gain_factor && !curves_move) {
            // Without noise the noise term is the same product every sample; the volume curve is one point.
            i = mix_plain(out.data(), tremolos.data(), envelopes.data(), sums.data(), count,
                          sound.noise * 0.0f, sound.volume, read_curve(volume_curve, volume_cursor, 0.0f));
        }
        for (; i < count; ++i) {
            float w = 0.0f;
            if (noise_on) {
                noise = noise * 1103515245u + 12345u;
                w = static_cast<float>(noise >> 16) * (1.0f / 32768.0f) - 1.0f;
            }
            float x = sound.noise * w + sums[i];
            if (distorted) {
                x = std::tanh(x * drive);
            }
            float y = tremolos[i] * envelopes[i] * x * sound.volume;
            if (gain_factor) {
                y *= gains[i];
            }
            out[i] = y * read_curve(volume_curve, volume_cursor, curves_move ? heights[i] : 0.0f) * 0.5f;
        }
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
                filter_coefficient =
                    std::exp(-2.0f * std::numbers::pi_v<float> * std::max(cutoff, 0.0f) / fs);
            }
            const float a = filter_coefficient;
            state = state + (out[i] - state) * (1.0f - a);
            out[i] = state;
        }
        if (i < count) {
            const float cutoff = sound.filter_cutoff + sound.filter_env_amount * 0.0f;
            if (!(cutoff == filter_cutoff_cached)) {
                filter_cutoff_cached = cutoff;
                filter_coefficient =
                    std::exp(-2.0f * std::numbers::pi_v<float> * std::max(cutoff, 0.0f) / fs);
            }
            const float keep = 1.0f - filter_coefficient;
            for (; i < count; ++i) {
                const float next = state + (out[i] - state) * keep;
                // Silence that no longer moves the state leaves it there for the rest of the block.
                if (silent && std::bit_cast<std::uint32_t>(next) == std::bit_cast<std::uint32_t>(state)) {
                    std::fill(out.begin() + static_cast<std::ptrdiff_t>(i),
                              out.begin() + static_cast<std::ptrdiff_t>(count), state);
                    break;
                }
                state = next;
                out[i] = state;
            }
        }
        filter_state = state;
    }

    position = n0 + count;
    return count;
}

bool Voice::bounded_output() const {
    if (!small(sound.noise) || !small(sound.volume) || !small(sound.tremolo.depth) ||
        sound.harmonics.size() > 1000000) {
        return false;
    }
    const auto all_small = [](const std::vector<float> &table) { return std::ranges::all_of(table, small); };
    for (std::size_t k = 0; k < sound.harmonics.size(); ++k) {
        const auto &harmonic = sound.harmonics[k];
        if (!small(harmonic.weight) || !small(harmonic.multiplier) ||
            (k < harmonic_tables.size() && !all_small(harmonic_tables[k]))) {
            return false;
        }
    }
    return all_small(tremolo_table);
}

} // namespace tunesmith::synth
