#pragma once
// The sample loops of the voice's block path that run four samples at a time where the vector
// instructions give the same bits as the per-sample code.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "voice_math.hpp"

namespace tunesmith::synth::voice_kernels {

using voice_math::reduce_angle;
using voice_math::two_pi;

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
inline void read_angles(const TableReader &read, double multiplier, const double *base, std::size_t count,
                        One one, [[maybe_unused]] Four four) {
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
inline void store_four(float *out, __m128 v) {
    _mm_storeu_ps(out, v);
}

// sums[0..3] += v × weight.
inline void add_product(float *sums, __m128 v, float weight) {
    _mm_storeu_ps(sums, _mm_add_ps(_mm_loadu_ps(sums), _mm_mul_ps(v, _mm_set1_ps(weight))));
}

// tremolos[0..3] = 1 - depth × (0.5 × v + 0.5).
inline void store_tremolo(float *tremolos, __m128 v, float depth) {
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 q = _mm_add_ps(_mm_mul_ps(half, v), half);
    _mm_storeu_ps(tremolos, _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(depth), q)));
}
#endif

// angles[i] = speed × (n0 + i) / rate, the modulator angle of `lfo_angle` before its reduction.
inline void lfo_angles(double speed, std::uint64_t n0, std::uint32_t rate, std::size_t count,
                       double *angles) {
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
inline std::size_t mix_plain(float *out, const float *tremolos, const float *envelopes, const float *sums,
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

} // namespace tunesmith::synth::voice_kernels
