/*
 * Builds voices and sample buffers from the sounds of a bank. A one-shot resolves the name,
 * derives a small detune and volume change from a seed, and then either attaches envelopes and
 * tables to a voice or resamples a sound file by a pitch ratio. Sustained voices skip the
 * variation and come with a handle that controls them while they play. Each step that can fail
 * passes its PlayerError straight to the caller.
 */
#include <tunesmith/synth/note_voices.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include <tunesmith/song/note.hpp>
#include <tunesmith/song/tuning.hpp>
#include <tunesmith/synth/note_tables.hpp>
#include <tunesmith/synth/seed_mix.hpp>

namespace tunesmith::track::player::voices {

// Voices and samples draw from this one counter. The atomic add gives each caller a different
// seed, even across threads, until the 32-bit count wraps.
std::atomic<std::uint32_t> ONESHOT_SEED{0};

namespace {

// The frequency of pitch 0 for sustained sounds; pitch 12 has a ratio of 2 and gives 880.
constexpr float default_root = 440.0f;

PlayerError unknown_sound(std::string_view name) {
    return PlayerError(PlayerError::UnknownSound{std::string(name)});
}

// Whole seconds and the remaining nanoseconds are converted apart, because a large nanosecond
// count does not fit a double exactly. The result is cut to whole samples: 1.5 ms gives 66.15 and
// so 66.
std::uint64_t samples_of(std::chrono::nanoseconds duration) {
    if (duration.count() <= 0) {
        return 0;
    }
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
    const double seconds =
        static_cast<double>(whole.count()) + static_cast<double>((duration - whole).count()) * 1e-9;
    return static_cast<std::uint64_t>(seconds * 44100.0);
}

} // namespace

// The same seed gives the same result, so a one-shot can be repeated exactly. The second number is
// mixed from the first, which gets two values out of one seed. With detune and vol_jitter at 0 the
// result is an offset of 0 and a factor of 1.
Variation variation(std::uint32_t seed, float detune, float vol_jitter) {
    const std::uint32_t z1 = synth::seed_mix(seed + 0x9E3779B9u);
    const std::uint32_t z2 = synth::seed_mix(z1 + 0x9E3779B9u);
    return Variation{synth::seed_unit(z1) * detune, 1.0f + synth::seed_unit(z2) * vol_jitter};
}

// Splits q into octaves, whole steps and a fraction, using floor so that negative pitches work
// too: q = -5 becomes octave -1 and step 7, giving 0.5 * 2^(7/12), about 0.749. A tiny negative q
// can round rest up to 12, which still gives 0.5 * 2 = 1.
float pitch_ratio(float q) {
    const float octave = std::floor(q / 12.0f);
    const float rest = q - 12.0f * octave;
    const float step = std::floor(rest);
    const float frac = rest - step;
    const float here = std::exp2(step / 12.0f);
    float ratio = std::exp2(octave) * here;
    if (frac != 0.0f) {
        // The fraction moves geometrically from this step to the next. After step 11 the next one
        // is the octave, written as exactly 2.
        const float next = step >= 11.0f ? 2.0f : std::exp2((step + 1.0f) / 12.0f);
        ratio *= std::pow(next / here, frac);
    }
    return ratio;
}

std::expected<LfoTables, PlayerError> lfo_tables(const SoundBank &bank, const song::sound::Sound &sound) {
    LfoTables tables;
    // An LFO without a shape name uses the sine table.
    const auto table_of = [&](const song::sound::Lfo &lfo) {
        return resolve_table(bank,
                             lfo.shape.empty() ? std::string_view("sine") : std::string_view(lfo.shape));
    };
    // A table is looked up only for an LFO with a positive depth, so an unknown shape on an unused
    // LFO is no error and its table stays empty.
    if (sound.vibrato.depth > 0.0f) {
        auto table = table_of(sound.vibrato);
        if (!table) {
            return std::unexpected(std::move(table.error()));
        }
        tables.vibrato = std::move(*table);
    }
    if (sound.tremolo.depth > 0.0f) {
        auto table = table_of(sound.tremolo);
        if (!table) {
            return std::unexpected(std::move(table.error()));
        }
        tables.tremolo = std::move(*table);
    }
    return tables;
}

namespace {

// The voice with every table of its sound.
std::expected<synth::Voice, PlayerError> with_all_tables(const SoundBank &bank, synth::Voice built) {
    auto harmonics = resolve_waves(built.played_sound().harmonics, bank);
    if (!harmonics) {
        return std::unexpected(std::move(harmonics.error()));
    }
    auto lfo = lfo_tables(bank, built.played_sound());
    if (!lfo) {
        return std::unexpected(std::move(lfo.error()));
    }
    // The voice is moved only here, after both lookups have read the sound it holds.
    return std::move(built)
        .with_tables(std::move(*harmonics))
        .with_lfo_tables(std::move(lfo->vibrato), std::move(lfo->tremolo));
}

} // namespace

// Takes the frequency as given and applies no variation, so the voice keeps the constant curves
// set by its constructor.
std::expected<synth::Voice, PlayerError> voice(const SoundBank &bank, const song::sound::Sound &sound,
                                               float frequency, std::chrono::nanoseconds duration) {
    return with_all_tables(bank, synth::Voice(sound, frequency, duration));
}

std::expected<synth::Voice, PlayerError> sound_oneshot(const SoundBank &bank, std::string_view name,
                                                       float pitch, std::chrono::nanoseconds duration,
                                                       std::uint32_t seed) {
    auto sound = resolve_sound(bank, name);
    if (!sound) {
        return std::unexpected(std::move(sound.error()));
    }
    // Without harmonics or noise a voice has nothing to play, so a sound made only of samples is
    // reported as unknown here; sample_oneshot handles that kind.
    if (sound->harmonics.empty() && sound->noise == 0.0f) {
        return std::unexpected(unknown_sound(name));
    }
    const Variation varied = variation(seed, sound->detune, sound->vol_jitter);
    // This note exists only to feed the envelope functions; fields other than the name and the
    // pitch keep their defaults.
    song::note::Note note;
    note.sound = std::string(name);
    note.pitch = pitch;
    auto frequency = frequency_envelope(note, song::Tuning(), default_root, varied.detune);
    auto volume = volume_envelope(note, varied.volume);
    // The envelope holds at least one point even when the note has no pitch curve, so front() is
    // valid.
    const float start_frequency = frequency.front().y;
    // The sound is moved from here on, so the variation had to be read from it earlier.
    auto built = with_all_tables(bank, synth::Voice(std::move(*sound), start_frequency, duration));
    if (!built) {
        return built;
    }
    return std::move(*built).with_curves(std::move(frequency), std::move(volume));
}

std::expected<synth::Voice, PlayerError> sound_oneshot_varied(const SoundBank &bank, std::string_view name,
                                                              float pitch,
                                                              std::chrono::nanoseconds duration) {
    // The seed is drawn before the name is looked up, so a failed call uses one up as well.
    return sound_oneshot(bank, name, pitch, duration, ONESHOT_SEED.fetch_add(1));
}

std::expected<SampleBuffer, PlayerError>
sample_oneshot(const SoundBank &bank, std::string_view name, float pitch,
               const std::optional<std::filesystem::path> &document_dir, std::uint32_t seed) {
    auto sound = resolve_sound(bank, name);
    if (!sound) {
        return std::unexpected(std::move(sound.error()));
    }
    if (sound->samples.empty()) {
        return std::unexpected(unknown_sound(name));
    }
    const Variation varied = variation(seed, sound->detune, sound->vol_jitter);

    // The zone holding the pitch, else the one whose nearer bound is closest; earlier zones win ties.
    const song::sound::SampleZone *zone = nullptr;
    for (const auto &candidate : sound->samples) {
        if (candidate.low <= pitch && pitch <= candidate.high) {
            zone = &candidate;
            break;
        }
    }
    if (zone == nullptr) {
        float best = std::numeric_limits<float>::infinity();
        for (const auto &candidate : sound->samples) {
            const float distance =
                std::min(std::fabs(candidate.low - pitch), std::fabs(candidate.high - pitch));
            // The null test takes the first zone whatever its distance, so zone is set after the
            // loop even if the distances are NaN. With zones 0 to 10 and 20 to 30, pitch 14 has
            // distances 4 and 6 and takes the first.
            if (zone == nullptr || distance < best) {
                zone = &candidate;
                best = distance;
            }
        }
    }

    SampleCache cache;
    auto source = load_sample(resolve_path(document_dir, zone->file), cache);
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    SampleBuffer out;
    // The number of source frames passed per output sample. Pitch 0 without detune plays the file
    // at its own speed, and pitch 12 plays it at double speed and half length; the zone only
    // chooses the file.
    const float rate = pitch_ratio(pitch + varied.detune);
    const std::vector<float> &frames = **source;
    // A zero, NaN or infinite rate, or a file without frames, gives an empty buffer and no error.
    // This also keeps the division and count - 1 below valid.
    if (!(rate > 0.0f) || frames.empty() || !std::isfinite(rate)) {
        return out;
    }
    const std::size_t count = frames.size();
    const double length = std::floor(static_cast<double>(count) / static_cast<double>(rate));
    // Very low pitches stretch a sample; keep that within a sane bound (about ten minutes).
    const std::size_t total = static_cast<std::size_t>(std::clamp(length, 1.0, 44100.0 * 600.0));
    out.samples.resize(total);
    // No voice processes this buffer, so the sound's own volume has to be applied here.
    const float gain = varied.volume * sound->volume;
    for (std::size_t k = 0; k < total; ++k) {
        const double at = static_cast<double>(k) * static_cast<double>(rate);
        // Stretching can step past the last frame: 100 frames at rate 0.5 give 200 samples, and
        // the last one wants position 99.5. It is held at 99, where i and j are both 99 and t is
        // 0.
        const double held = std::min(at, static_cast<double>(count - 1));
        const auto i = static_cast<std::size_t>(held);
        const std::size_t j = std::min(i + 1, count - 1);
        const auto t = static_cast<float>(held - static_cast<double>(i));
        out.samples[k] = (frames[i] + (frames[j] - frames[i]) * t) * gain;
    }
    return out;
}

std::expected<SampleBuffer, PlayerError>
sample_oneshot_varied(const SoundBank &bank, std::string_view name, float pitch,
                      const std::optional<std::filesystem::path> &document_dir) {
    return sample_oneshot(bank, name, pitch, document_dir, ONESHOT_SEED.fetch_add(1));
}

std::expected<std::pair<synth::Voice, synth::VoiceHandle>, PlayerError>
voice_sustained(const SoundBank &bank, const song::sound::Sound &sound, float frequency) {
    // The tables are resolved first, so a failed lookup returns before a voice or a handle exists.
    auto harmonics = resolve_waves(sound.harmonics, bank);
    if (!harmonics) {
        return std::unexpected(std::move(harmonics.error()));
    }
    auto lfo = lfo_tables(bank, sound);
    if (!lfo) {
        return std::unexpected(std::move(lfo.error()));
    }
    // The voice and the handle share their control state through shared pointers, so moving the
    // voice afterwards does not break the link.
    auto [built, handle] = synth::Voice::sustained(sound, frequency);
    auto ready = std::move(built)
                     .with_tables(std::move(*harmonics))
                     .with_lfo_tables(std::move(lfo->vibrato), std::move(lfo->tremolo));
    return std::pair<synth::Voice, synth::VoiceHandle>(std::move(ready), std::move(handle));
}

std::expected<std::pair<synth::Voice, synth::VoiceHandle>, PlayerError>
sound_sustained(const SoundBank &bank, std::string_view name, float pitch) {
    auto sound = resolve_sound(bank, name);
    if (!sound) {
        return std::unexpected(std::move(sound.error()));
    }
    if (sound->harmonics.empty() && sound->noise == 0.0f) {
        return std::unexpected(unknown_sound(name));
    }
    return voice_sustained(bank, *sound, default_root * pitch_ratio(pitch));
}

std::expected<SampleBuffer, PlayerError> wave_oscillator(const SoundBank &bank, std::string_view wave,
                                                         float frequency, std::chrono::nanoseconds duration) {
    auto table = resolve_table(bank, wave);
    if (!table) {
        return std::unexpected(std::move(table.error()));
    }
    // A plain wave is for short checks of a shape; its length is held to an hour.
    const std::uint64_t n = std::min<std::uint64_t>(samples_of(duration), 44100ull * 3600ull);
    SampleBuffer out;
    out.samples.resize(static_cast<std::size_t>(n));
    const std::size_t size = table->size();
    // Phase counts cycles and not radians: 441 Hz gives a step of 0.01, or 100 samples per cycle.
    const float step = frequency / 44100.0f;
    float phase = 0.0f;
    // Both ends ramp over 220 samples, about 5 ms. A shorter buffer uses half its length, so 100
    // samples rise over 50 and fall over 50.
    const double fade = std::min(static_cast<double>(n) / 2.0, 220.0);
    for (std::uint64_t k = 0; k < n; ++k) {
        float value = 0.0f;
        if (size != 0) {
            const float pos = phase * static_cast<float>(size);
            const float whole = std::floor(pos);
            // Rounding can bring pos up to size itself, so the index is held to the last entry.
            // The neighbour j wraps to 0, which joins the end of the cycle to its start.
            const auto i = static_cast<std::size_t>(std::clamp(whole, 0.0f, static_cast<float>(size - 1)));
            const std::size_t j = (i + 1) % size;
            value = (*table)[i] + ((*table)[j] - (*table)[i]) * (pos - whole);
        }
        // A single sample is left unfaded, since the ramp starts at gain 0 and would silence it.
        if (n >= 2) {
            const double kd = static_cast<double>(k);
            const double gain = std::min({kd / fade, (static_cast<double>(n) - kd) / fade, 1.0});
            value *= static_cast<float>(gain);
        }
        out.samples[static_cast<std::size_t>(k)] = value;
        phase += step;
        // Subtracting the floor also wraps a negative phase upwards, so negative frequencies work.
        phase -= std::floor(phase);
        // An infinite or NaN frequency would otherwise spread into the samples; resetting the
        // phase repeats the first table entry instead.
        if (!std::isfinite(phase)) {
            phase = 0.0f;
        }
    }
    return out;
}

} // namespace tunesmith::track::player::voices
