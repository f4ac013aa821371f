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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
            i = clamp_index(static_cast<std::size_t>(static_cast<std::int32_t>(pos)));
        } else {
            const float whole = pos >= 0.0f ? std::floor(pos) : 0.0f;
            i = whole < static_cast<float>(size_ - 1) ? static_cast<std::size_t>(whole) : size_ - 1;
        }
        const std::size_t j = following(i);
        return data_[i] + (data_[j] - data_[i]) * (pos - static_cast<float>(static_cast<std::int64_t>(i)));
    }

    float scale() const { return scale_; }
    std::size_t clamp_index(std::size_t i) const { return std::min(i, size_ - 1); }
    std::size_t following(std::size_t i) const { return i + 1 == size_ ? 0 : i + 1; }
    float entry(std::size_t i) const { return data_[i]; }
    std::size_t size() const { return size_; }

private:
    const float *data_;
    std::size_t size_;
    float scale_;
};

// The table read of every angle, multiplier × base[i] reduced to one turn, for i below count: each value v
// goes to one(i, v), or four of them at once to four(i, vector). Groups of four use the vector
// instructions where those give the same bits: whole turns below 2^31 and table positions below 2^23,
// which is every angle of an audible note; other groups take the scalar path.
template <class One, class Four>
void read_angles(const TableReader &read, double multiplier, const double *base, std::size_t count, One one,
                 [[maybe_unused]] Four four) {
    std::size_t i = 0;
    const auto scalar = [&](std::size_t k) {
        one(k, read(static_cast<float>(reduce_angle(multiplier * base[k]))));
    };
#if defined(__SSE2__)
    const __m128d inverse_turn = _mm_set1_pd(1.0 / two_pi);
    const __m128d turn_d = _mm_set1_pd(two_pi);
    const __m128d sign_d = _mm_set1_pd(-0.0);
    const __m128d turns_limit = _mm_set1_pd(0x1p31);
    const __m128 turn = _mm_set1_ps(2.0f * std::numbers::pi_v<float>);
    const __m128 zero = _mm_setzero_ps();
    const __m128 position_limit = _mm_set1_ps(0x1p23f);
    const __m128 scale = _mm_set1_ps(read.scale());
    const __m128i last = _mm_set1_epi32(static_cast<std::int32_t>(read.size() - 1));
    const __m128d factor = _mm_set1_pd(multiplier);
    alignas(16) std::int32_t index[4];
    for (; i + 4 <= count && read.size() <= 0x7fffffffu; i += 4) {
        const __m128d a01 = _mm_mul_pd(factor, _mm_loadu_pd(base + i));
        const __m128d a23 = _mm_mul_pd(factor, _mm_loadu_pd(base + i + 2));
        const __m128d t01 = _mm_mul_pd(a01, inverse_turn);
        const __m128d t23 = _mm_mul_pd(a23, inverse_turn);
        const int in_range = _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign_d, t01), turns_limit)) &
                             _mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign_d, t23), turns_limit));
        if (in_range != 3) {
            for (std::size_t k = i; k < i + 4; ++k) {
                scalar(k);
            }
            continue;
        }
        // whole_part: the truncated turns with the sign of the turns (so -0 below one turn back).
        const __m128d w01 = _mm_or_pd(_mm_cvtepi32_pd(_mm_cvttpd_epi32(t01)), _mm_and_pd(t01, sign_d));
        const __m128d w23 = _mm_or_pd(_mm_cvtepi32_pd(_mm_cvttpd_epi32(t23)), _mm_and_pd(t23, sign_d));
        const __m128d r01 = _mm_sub_pd(a01, _mm_mul_pd(w01, turn_d));
        const __m128d r23 = _mm_sub_pd(a23, _mm_mul_pd(w23, turn_d));
        __m128 u = _mm_movelh_ps(_mm_cvtpd_ps(r01), _mm_cvtpd_ps(r23));
        // The two wraps into [0, turn), selected rather than added so that untouched lanes keep their bits.
        const __m128 below = _mm_cmplt_ps(u, zero);
        u = _mm_or_ps(_mm_and_ps(below, _mm_add_ps(u, turn)), _mm_andnot_ps(below, u));
        const __m128 above = _mm_cmpge_ps(u, turn);
        u = _mm_or_ps(_mm_and_ps(above, _mm_sub_ps(u, turn)), _mm_andnot_ps(above, u));
        const __m128 pos = _mm_div_ps(_mm_mul_ps(scale, u), turn);
        const __m128 usable = _mm_and_ps(_mm_cmpge_ps(pos, zero), _mm_cmplt_ps(pos, position_limit));
        if (_mm_movemask_ps(usable) != 15) {
            for (std::size_t k = i; k < i + 4; ++k) {
                scalar(k);
            }
            continue;
        }
        // The entry below each position, at most the last one; exact as floats (below 2^23).
        const __m128i truncated = _mm_cvttps_epi32(pos);
        const __m128i past_end = _mm_cmpgt_epi32(truncated, last);
        const __m128i at = _mm_or_si128(_mm_and_si128(past_end, last), _mm_andnot_si128(past_end, truncated));
        _mm_store_si128(reinterpret_cast<__m128i *>(index), at);
        const auto entry = [&read, &index](int lane) {
            return read.entry(static_cast<std::size_t>(index[lane]));
        };
        const auto next_entry = [&read, &index](int lane) {
            return read.entry(read.following(static_cast<std::size_t>(index[lane])));
        };
        const __m128 a = _mm_set_ps(entry(3), entry(2), entry(1), entry(0));
        const __m128 b = _mm_set_ps(next_entry(3), next_entry(2), next_entry(1), next_entry(0));
        const __m128 fraction = _mm_sub_ps(pos, _mm_cvtepi32_ps(at));
        four(i, _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fraction)));
    }
#endif
    for (; i < count; ++i) {
        scalar(i);
    }
}

#if defined(__SSE2__)
void store_four(float *out, __m128 v) {
    _mm_storeu_ps(out, v);
}

// sums[0..3] += v × weight.
void add_product(float *sums, __m128 v, float weight) {
    _mm_storeu_ps(sums, _mm_add_ps(_mm_loadu_ps(sums), _mm_mul_ps(v, _mm_set1_ps(weight))));
}

// tremolos[0..3] = 1 - depth × (0.5 × v + 0.5).
void store_tremolo(float *tremolos, __m128 v, float depth) {
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 q = _mm_add_ps(_mm_mul_ps(half, v), half);
    _mm_storeu_ps(tremolos, _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(depth), q)));
}
#endif

// angles[i] = speed × (n0 + i) / rate, the modulator angle of `lfo_angle` before its reduction.
void lfo_angles(double speed, std::uint64_t n0, std::uint32_t rate, std::size_t count, double *angles) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Positions below 2^53 are exact as doubles, and so are their successors.
    if (n0 < (std::uint64_t{1} << 52)) {
        const __m128d factor = _mm_set1_pd(speed);
        const __m128d divisor = _mm_set1_pd(static_cast<double>(rate));
        __m128d n = _mm_set_pd(static_cast<double>(n0 + 1), static_cast<double>(n0));
        const __m128d two = _mm_set1_pd(2.0);
        for (; i + 2 <= count; i += 2) {
            _mm_storeu_pd(angles + i, _mm_div_pd(_mm_mul_pd(factor, n), divisor));
            n = _mm_add_pd(n, two);
        }
    }
#endif
    for (; i < count; ++i) {
        angles[i] = speed * static_cast<double>(n0 + i) / static_cast<double>(rate);
    }
}

// out[i] = tremolo × envelope × (noise term + sum) × volume × level × 0.5, as the per-sample mix
// multiplies them, for the samples it covers; returns how many (all but a remainder below four).
std::size_t mix_plain(float *out, const float *tremolos, const float *envelopes, const float *sums,
                      std::size_t count, float noise_term, float volume, float level) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128 noise_v = _mm_set1_ps(noise_term);
    const __m128 volume_v = _mm_set1_ps(volume);
    const __m128 level_v = _mm_set1_ps(level);
    const __m128 half = _mm_set1_ps(0.5f);
    for (; i + 4 <= count; i += 4) {
        const __m128 x = _mm_add_ps(noise_v, _mm_loadu_ps(sums + i));
        const __m128 y = _mm_mul_ps(
            _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(tremolos + i), _mm_loadu_ps(envelopes + i)), x), volume_v);
        _mm_storeu_ps(out + i, _mm_mul_ps(_mm_mul_ps(y, level_v), half));
    }
#endif
    return i;
}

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

    // 13.-16. The phase of every sample (and, for a sustained voice, its end test and cells), in order.
    if (steady_step) {
        const double step = phase_step(n0, 0.0f);
        for (std::size_t i = 0; i < count; ++i) {
            phases[i] = phase;
            phase += step;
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
            phases[i] = phase;
            phase += two_pi * static_cast<double>(f) / rate;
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
