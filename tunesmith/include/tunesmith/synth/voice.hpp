#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <tunesmith/song/curve.hpp>
#include <tunesmith/song/sound.hpp>

namespace tunesmith::synth {

// A float cell shared between threads without locks: the value is stored as its bits.
class SharedFactor {
public:
    explicit SharedFactor(float value) { store(value); }
    void store(float value);
    float load() const;

private:
    std::atomic<std::uint32_t> bits_{0};
};

// The controls of a sustained voice, usable from another thread while the voice plays.
class VoiceHandle {
public:
    VoiceHandle(std::shared_ptr<std::atomic<bool>> release_flag, std::shared_ptr<SharedFactor> pitch_factor,
                std::shared_ptr<SharedFactor> gain_factor)
        : release_flag_(std::move(release_flag)), pitch_factor_(std::move(pitch_factor)),
          gain_factor_(std::move(gain_factor)) {}

    void release() const;
    void set_pitch(float factor) const;
    void set_gain(float factor) const;

private:
    std::shared_ptr<std::atomic<bool>> release_flag_;
    std::shared_ptr<SharedFactor> pitch_factor_;
    std::shared_ptr<SharedFactor> gain_factor_;
};

// One sound playing at one frequency: a mono sample per call to `next`, at 44100 Hz. Timed voices end
// after their note and release; sustained ones play until their handle releases them.
class Voice {
public:
    static constexpr std::uint32_t rate = 44100;
    static constexpr std::size_t table_size = 256;

    Voice(song::sound::Sound sound, float frequency, std::chrono::nanoseconds duration);
    static std::pair<Voice, VoiceHandle> sustained(song::sound::Sound sound, float frequency);

    Voice with_tables(std::vector<std::vector<float>> tables) &&;
    Voice with_lfo_tables(std::vector<float> vibrato, std::vector<float> tremolo) &&;
    // The curves over the note, x from 0 to 1 (note voices set them from the note).
    Voice with_curves(std::vector<song::WavePoint> frequency, std::vector<song::WavePoint> volume) &&;

    // The next sample, or nothing once the voice has ended (and from then on).
    std::optional<float> next();
    // The next samples into `out`, as many as fit or until the voice ends; returns how many. They are the
    // samples that as many calls to `next` would give, bit for bit, and the voice is left in the same state.
    // A sustained voice still reads its release flag and its pitch and gain cells once per sample.
    std::size_t fill(std::span<float> out);

    // One channel at `sample_rate`; the length of a timed voice, none for a sustained one.
    static constexpr std::uint16_t channels() { return 1; }
    std::uint32_t sample_rate_hz() const { return sample_rate; }
    std::optional<std::chrono::duration<double>> total_duration() const;

    bool sustained_voice() const { return is_sustained; }
    std::uint64_t total() const { return total_samples; }
    std::uint64_t release_total() const { return release_samples; }
    std::uint64_t sustained_release_length() const { return release_length; }
    const song::sound::Sound &played_sound() const { return sound; }
    const std::vector<song::WavePoint> &frequency_points() const { return frequency_curve; }
    const std::vector<song::WavePoint> &volume_points() const { return volume_curve; }

private:
    Voice() = default;
    // The envelope at sample n; `released` tells whether a sustained voice's release has begun by then.
    float envelope(std::uint64_t n, bool released) const;
    // The phase advance after sample n: frequency curve, slide, vibrato, arpeggio and pitch factor.
    double phase_step(std::uint64_t n, float h);
    // Up to `block_samples` samples of `fill`, stage by stage; fewer only when the voice ends.
    static constexpr std::size_t block_samples = 64;
    // `bounded` caches `bounded_output` over one call to `fill`.
    std::size_t fill_block(std::span<float> out, std::optional<bool> &bounded);
    // Whether the sound's weights, tables and factors are all small and finite, so that a sample whose
    // envelope is 0 comes out as a zero.
    bool bounded_output() const;

    std::optional<std::uint64_t> release_start;
    std::vector<song::WavePoint> frequency_curve;
    std::vector<song::WavePoint> volume_curve;
    song::sound::Sound sound;
    std::vector<std::vector<float>> harmonic_tables;
    std::vector<float> vibrato_table;
    std::vector<float> tremolo_table;
    std::uint64_t total_samples = 0;
    std::uint64_t position = 0;
    std::uint64_t attack_samples = 0;
    std::uint64_t decay_samples = 0;
    std::uint64_t release_samples = 0;
    std::uint64_t filter_env_samples = 0;
    std::shared_ptr<std::atomic<bool>> release_flag;
    std::uint64_t release_length = 0;
    std::shared_ptr<SharedFactor> pitch_factor;
    std::shared_ptr<SharedFactor> gain_factor;
    std::uint32_t sample_rate = rate;
    // Radians, never wrapped. Double precision, so a long note keeps its pitch; each harmonic reduces
    // its own angle modulo 2π before the table read.
    double phase = 0.0;
    std::uint32_t noise_state = 0x12345678u;
    float filter_state = 0.0f;
    // The last cutoff and its coefficient (NaN: none yet).
    float filter_cutoff_cached = std::numeric_limits<float>::quiet_NaN();
    float filter_coefficient = 0.0f;
    // 2π × the modulator rates, fixed with the sound.
    double vibrato_speed = 0.0;
    double tremolo_speed = 0.0;
    // The segments last read on the frequency and volume curves; positions only grow.
    std::size_t frequency_cursor = 0;
    std::size_t volume_cursor = 0;
    bool is_sustained = false;
    bool ended = false;
};

} // namespace tunesmith::synth
