/*
 * Produces the samples of one note, one per call of next(). A voice is constructed, given its
 * tables and curves through the with_ methods, and then read in order, because phase, noise,
 * filter and curve cursors carry over from sample to sample. A timed voice ends after its length
 * plus its release, while a sustained one plays until its handle sets the release flag and the
 * release has run out. Voice and handle share atomics, so the handle can be used from another
 * thread.
 */
#include <tunesmith/synth/voice.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include <tallyn/saturate.hpp>

#include "voice_math.hpp"

namespace tunesmith::synth {

using voice_math::lfo_angle;
using voice_math::read_curve;
using voice_math::read_reduced;
using voice_math::reduce_angle;
using voice_math::two_pi;
using voice_math::whole_part;

namespace {

// With a length this large, n / N stays close to 0, so multi-point curves and the duty sweep of a
// sustained voice remain at their start.
constexpr std::uint64_t sustained_total = std::numeric_limits<std::uint64_t>::max();
// The shortest release of a sustained voice, about 15 ms: long enough not to click.
constexpr std::uint64_t min_sustained_release = 662;

// Stage seconds as whole samples; negative, NaN and absurdly long stages saturate.
std::uint64_t stage_samples(float seconds) {
    return tallyn::saturating_cast<std::uint64_t>(seconds * static_cast<float>(Voice::rate));
}

std::uint64_t duration_samples(std::chrono::nanoseconds duration) {
    if (duration.count() <= 0) {
        return 0;
    }
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
    const double seconds =
        static_cast<double>(whole.count()) + static_cast<double>((duration - whole).count()) * 1e-9;
    return tallyn::saturating_cast<std::uint64_t>(seconds * static_cast<double>(Voice::rate));
}

// A fade position eased with its stage's curve. Every curve keeps a zero as it is, except that the
// cosine shapes turn -0 into +0; skipping the trigonometry there keeps the bits.
float fade_eased(song::Curve curve, float t) {
    if (t == 0.0f) {
        return curve.ease_in ? 0.0f : t;
    }
    return curve.eased(t);
}

} // namespace

// The float travels as its bit pattern in a 32-bit atomic. Relaxed order is enough because the
// value stands alone and announces no other data.
void SharedFactor::store(float value) {
    bits_.store(std::bit_cast<std::uint32_t>(value), std::memory_order_relaxed);
}

float SharedFactor::load() const {
    return std::bit_cast<float>(bits_.load(std::memory_order_relaxed));
}

// The flag is only ever set, so repeated calls do no harm and a release cannot be taken back. The
// voice notices it at its next sample.
void VoiceHandle::release() const {
    release_flag_->store(true, std::memory_order_relaxed);
}
// The factor replaces the previous one and does not build up: setting 2 twice still doubles the
// frequency once. It takes effect without smoothing.
void VoiceHandle::set_pitch(float factor) const {
    pitch_factor_->store(factor);
}
void VoiceHandle::set_gain(float factor) const {
    gain_factor_->store(factor);
}

// The stage lengths and speeds read sound, not played, which has been moved from. Members are
// initialised in the order the class declares them, so sound must stay declared before those
// fields.
Voice::Voice(song::sound::Sound played, float frequency, std::chrono::nanoseconds duration)
    : frequency_curve{song::WavePoint{0.0f, frequency, song::Curve::linear()}},
      volume_curve{song::WavePoint{0.0f, 1.0f, song::Curve::linear()}}, sound(std::move(played)),
      total_samples(duration_samples(duration)), attack_samples(stage_samples(sound.attack.seconds)),
      decay_samples(stage_samples(sound.decay.seconds)),
      release_samples(stage_samples(sound.release.seconds)),
      filter_env_samples(stage_samples(sound.filter_envelope.seconds)),
      vibrato_speed(two_pi * static_cast<double>(sound.vibrato.rate)),
      tremolo_speed(two_pi * static_cast<double>(sound.tremolo.rate)) {}

std::pair<Voice, VoiceHandle> Voice::sustained(song::sound::Sound sound, float frequency) {
    // The zero duration is a placeholder; the total is overwritten on the next line.
    Voice voice(std::move(sound), frequency, std::chrono::nanoseconds{0});
    voice.total_samples = sustained_total;
    voice.is_sustained = true;
    // The fade after release takes the longest of the release, the decay and the minimum, so a
    // sound with neither stage still fades out.
    voice.release_length = std::max({voice.release_samples, voice.decay_samples, min_sustained_release});
    voice.release_flag = std::make_shared<std::atomic<bool>>(false);
    voice.pitch_factor = std::make_shared<SharedFactor>(1.0f);
    voice.gain_factor = std::make_shared<SharedFactor>(1.0f);
    // The handle holds its own shared pointers, so it stays usable after the voice is gone.
    VoiceHandle handle(voice.release_flag, voice.pitch_factor, voice.gain_factor);
    return {std::move(voice), std::move(handle)};
}

// Callable only on an rvalue, which allows chaining without copying the voice. Table i serves
// harmonic i, so the order must match; next() leaves out a harmonic without a table unless it is a
// swept pulse.
Voice Voice::with_tables(std::vector<std::vector<float>> tables) && {
    harmonic_tables = std::move(tables);
    return std::move(*this);
}

Voice Voice::with_lfo_tables(std::vector<float> vibrato, std::vector<float> tremolo) && {
    vibrato_table = std::move(vibrato);
    tremolo_table = std::move(tremolo);
    return std::move(*this);
}

Voice Voice::with_curves(std::vector<song::WavePoint> frequency, std::vector<song::WavePoint> volume) && {
    frequency_curve = std::move(frequency);
    volume_curve = std::move(volume);
    // The cursors are positions in the old curves, so they restart together with the new ones.
    frequency_cursor = 0;
    volume_cursor = 0;
    return std::move(*this);
}

std::optional<std::chrono::duration<double>> Voice::total_duration() const {
    if (is_sustained) {
        return std::nullopt;
    }
    // Added as doubles because the sum of two saturated counts would overflow an integer.
    const double samples = static_cast<double>(total_samples) + static_cast<double>(release_samples);
    return std::chrono::duration<double>(samples / static_cast<double>(sample_rate));
}

// Takes the lower of the attack and the fade instead of their product, so in a short note where
// they overlap the level peaks where they cross. The result is scaled by the sustain level. For a
// sustained voice, released may be true only once release_start is set.
float Voice::envelope(std::uint64_t n, bool released) const {
    const std::uint64_t big_n = total_samples;
    const float attack =
        n >= attack_samples
            ? 1.0f
            : sound.attack.curve.eased(static_cast<float>(n) / static_cast<float>(attack_samples));
    float fade = 1.0f;
    if (!is_sustained) {
        float decay_part = 1.0f;
        const std::uint64_t d = decay_samples;
        // n > N - D, written without underflow when D exceeds N.
        if (d > 0 && n + d > big_n) {
            // With N = 1000 and D = 200, n = 900 gives into = 100 and a position of 0.5, and n =
            // 1000 gives 0. The decay thus ends exactly at the note's length.
            const float into = static_cast<float>(n + d - big_n);
            decay_part = fade_eased(sound.decay.curve, std::max(1.0f - into / static_cast<float>(d), 0.0f));
        }
        if (decay_part == 0.0f) {
            // Faded out: the release part lies in [0, 1] and cannot change a zero product.
            fade = decay_part;
        } else {
            float release_part = 1.0f;
            const std::uint64_t r = release_samples;
            if (n >= big_n && r > 0) {
                const float into = static_cast<float>(n - big_n);
                release_part =
                    fade_eased(sound.release.curve, std::max(1.0f - into / static_cast<float>(r), 0.0f));
            }
            fade = decay_part * release_part;
        }
    } else if (released) {
        const std::uint64_t since = n > *release_start ? n - *release_start : 0;
        const float t = std::max(1.0f - static_cast<float>(since) / static_cast<float>(release_length), 0.0f);
        // A sound without a release time borrows the decay's curve, as release_length may borrow
        // the decay's length.
        fade = fade_eased(sound.release.seconds > 0.0f ? sound.release.curve : sound.decay.curve, t);
    }
    // A NaN fade is ignored and leaves the attack level.
    const float lower = std::isnan(fade) ? attack : std::min(attack, fade);
    return lower * sound.sustain;
}

// Returns the phase advance in radians for sample n. Slide, vibrato and arpeggio add up in
// semitones in p, which becomes one frequency factor at the end. The call moves frequency_cursor,
// so it belongs once in each sample, in order.
double Voice::phase_step(std::uint64_t n, float h) {
    float f = read_curve(frequency_curve, frequency_cursor, h);
    float p = 0.0f;
    if (sound.slide_time > 0.0f) {
        const float seconds = static_cast<float>(static_cast<double>(n) / static_cast<double>(sample_rate));
        // The slide starts slide_amount away and closes in linearly: an amount of -12 over 0.2 s
        // is still -6 after 0.1 s.
        p += std::max(1.0f - seconds / sound.slide_time, 0.0f) * sound.slide_amount;
    }
    if (sound.vibrato.depth > 0.0f) {
        p += sound.vibrato.depth * read_reduced(vibrato_table, lfo_angle(vibrato_speed, n, sample_rate));
    }
    const auto &arp = sound.arpeggio;
    if (!arp.offsets.empty() && arp.rate > 0.0f) {
        // With a rate of 10 and three offsets, 0.25 s gives step 2 and 0.35 s gives step 3, which
        // wraps to offset 0.
        const double steps_done = std::floor(static_cast<double>(arp.rate) * static_cast<double>(n) /
                                             static_cast<double>(sample_rate));
        const auto count = static_cast<double>(arp.offsets.size());
        // An infinite rate gives NaN here; it plays the first offset, as a saturating conversion would.
        const double step = std::fmod(steps_done, count);
        const auto k = step >= 0.0 ? static_cast<std::size_t>(step) : std::size_t{0};
        p += arp.offsets[std::min(k, arp.offsets.size() - 1)];
    }
    // Only sustained voices have this pointer; timed ones leave it null.
    if (pitch_factor) {
        f *= pitch_factor->load();
    }
    if (p != 0.0f) {
        f *= std::exp2(p / 12.0f);
    }
    return two_pi * static_cast<double>(f) / static_cast<double>(sample_rate);
}

std::optional<float> Voice::next() {
    if (ended) {
        return std::nullopt;
    }
    const std::uint64_t n = position;
    const std::uint64_t big_n = total_samples;
    const float fs = static_cast<float>(sample_rate);

    // 1. End test.
    if (!is_sustained) {
        // n ≥ N + R, written without overflow for the longest notes.
        if (n >= big_n && n - big_n >= release_samples) {
            ended = true;
            return std::nullopt;
        }
    } else if (release_start) {
        const std::uint64_t since = n > *release_start ? n - *release_start : 0;
        if (since >= release_length) {
            ended = true;
            return std::nullopt;
        }
    } else if (release_flag && release_flag->load(std::memory_order_relaxed)) {
        // The fade is measured from the sample that first sees the flag, which itself still plays
        // at fade position 1. Later calls take the branch above and no longer read the flag.
        release_start = n;
        if (release_length == 0) {
            ended = true;
            return std::nullopt;
        }
    }

    // Single-point curves are constant, so h is only needed for longer ones.
    const bool curves_move = frequency_curve.size() > 1 || volume_curve.size() > 1;
    // During the release h passes 1: with N = 1000, sample 1050 has h = 1.05.
    const float h = !curves_move || big_n == 0 ? 0.0f : static_cast<float>(n) / static_cast<float>(big_n);

    // 13.-15. The phase step first: its chain (modulator, exp2, division) is the longest, and it needs
    // nothing of this sample's output, so the harmonics below overlap with it.
    const double step = phase_step(n, h);
    const bool audible = voice_math::below_nyquist(step);

    // 2.-5. Envelope: between the attack and the decay (or the release) it is the sustain level.
    const bool steady =
        n >= attack_samples && (is_sustained ? !release_start : n + decay_samples <= big_n && n < big_n);
    // On a steady sample the attack and the fade are both 1, so this matches envelope() without
    // the work.
    const float env = steady ? 1.0f * sound.sustain : envelope(n, release_start.has_value());

    // 6. Tremolo.
    float tremolo = 1.0f;
    if (sound.tremolo.depth > 0.0f) {
        const float q =
            tremolo_table.empty()
                ? 0.5f
                : 0.5f * read_reduced(tremolo_table, lfo_angle(tremolo_speed, n, sample_rate)) + 0.5f;
        // Tremolo only lowers the level: with a depth of 0.4, table values from -1 to 1 give gains
        // from 1 down to 0.6. Without a table the gain stays at 1 - depth / 2.
        tremolo = 1.0f - sound.tremolo.depth * q;
    }

    // 7. Noise.
    float w = 0.0f;
    if (sound.noise > 0.0f) {
        // Unsigned arithmetic wraps by definition, which this generator relies on. The upper 16
        // bits, 0 to 65535, map to -1 up to just below 1.
        noise_state = noise_state * 1103515245u + 12345u;
        w = static_cast<float>(noise_state >> 16) * (1.0f / 32768.0f) - 1.0f;
    }

    // 8. Harmonics.
    float sum = 0.0f;
    const std::uint32_t steps = sound.steps;
    const bool sweeping = sound.duty_sweep != 0.0f;
    const std::size_t tabled = harmonic_tables.size();
    for (std::size_t i = 0; i < sound.harmonics.size(); ++i) {
        const auto &harmonic = sound.harmonics[i];
        // A table is fixed at one duty, so a pulse whose duty sweeps is computed directly and
        // needs no table.
        const bool pulse = sweeping && harmonic.duty > 0.0f;
        if (!pulse && i >= tabled) {
            continue; // no table: contributes 0
        }
        double theta = reduce_angle(static_cast<double>(harmonic.multiplier) * phase);
        if (steps != 0) {
            const double s = static_cast<double>(steps);
            // Holds the angle at the start of one of steps equal parts: with 4 steps a cycle is
            // read only at 0, 1/4, 1/2 and 3/4, which gives a staircase.
            theta = std::floor(theta / two_pi * s) / s * two_pi;
        }
        if (pulse) {
            const float sweep_fraction =
                big_n == 0 ? 0.0f : std::min(static_cast<float>(n) / static_cast<float>(big_n), 1.0f);
            // A duty of 0.25 with a sweep of 0.5 reaches 0.5 halfway through the note. The
            // fraction stops at 1, so the release keeps the final duty.
            const float duty = std::clamp(harmonic.duty + sound.duty_sweep * sweep_fraction, 0.0f, 1.0f);
            const double cycles = theta / two_pi;
            const double fraction = cycles - whole_part(cycles);
            sum += fraction < static_cast<double>(duty) ? harmonic.weight : -harmonic.weight;
        } else {
            sum += read_reduced(harmonic_tables[i], static_cast<float>(theta)) * harmonic.weight;
        }
    }
    // Silences the harmonics only; noise is mixed in afterwards and is still heard.
    if (!audible) {
        sum = 0.0f;
    }

    // 9.-11. Mix, gain and the note's volume curve.
    float x = sound.noise * w + sum;
    if (sound.distortion > 0.0f) {
        // Keeps the mix between -1 and 1. The envelope and volume are applied later, so the amount
        // of distortion does not depend on loudness.
        x = std::tanh(x * (sound.distortion + 1.0f));
    }
    float y = tremolo * env * x * sound.volume;
    if (gain_factor) {
        y *= gain_factor->load();
    }
    y = y * read_curve(volume_curve, volume_cursor, h) * 0.5f;

    // 12. Lowpass filter.
    if (sound.filter_cutoff > 0.0f) {
        float u = 0.0f;
        if (filter_env_samples != 0 && n < filter_env_samples) {
            // Falls from 1 to 0 over the filter envelope, so the cutoff starts at filter_cutoff +
            // filter_env_amount and settles on filter_cutoff. With 500, 2000 and a linear curve,
            // halfway gives 1500.
            u = 1.0f - std::min(static_cast<float>(n) / static_cast<float>(filter_env_samples), 1.0f);
        }
        // Every curve maps 0 to 0, so the common case after the filter envelope skips the easing.
        if (u != 0.0f) {
            u = sound.filter_envelope.curve.eased(u);
        }
        const float cutoff = sound.filter_cutoff + sound.filter_env_amount * u;
        // The coefficient only changes while the filter envelope runs.
        if (!(cutoff == filter_cutoff_cached)) {
            filter_cutoff_cached = cutoff;
            // A negative cutoff is raised to 0, where the coefficient is 1 and the filter state
            // stops moving.
            filter_coefficient = std::exp(-2.0f * std::numbers::pi_v<float> * std::max(cutoff, 0.0f) / fs);
        }
        const float a = filter_coefficient;
        // Moves the state part of the way to the input: with a = 0.9 it covers a tenth of the
        // distance per sample.
        filter_state = filter_state + (y - filter_state) * (1.0f - a);
        y = filter_state;
    }

    // 16. Advance.
    if (audible) {
        // The phase is left unwrapped and each harmonic reduces its own angle. Wrapping here would
        // make a multiplier of 1.5 jump by half a cycle at each wrap.
        phase += step;
    }
    position = n + 1;
    return y;
}

} // namespace tunesmith::synth
