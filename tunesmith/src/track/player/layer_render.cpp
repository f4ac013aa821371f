/*
 * Renders one layer into an interleaved stereo buffer, one note per step, so a caller can pause
 * between notes. The first step also sets up the pan, the loop length and the flattened note list.
 * Each note is played from a sample, synthesized, or both, into a mono scratch buffer that is then
 * panned and added to the output. Notes whose sound has a voice preset are set aside, and the
 * finishing step fails if there were any; otherwise it pads a looping layer to its full length.
 */
#include <tunesmith/track/player/render.hpp>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>

#include <tallyn/saturate.hpp>
#include <tunesmith/synth/note_voices.hpp>
#include <tunesmith/synth/seed_mix.hpp>
#include <tunesmith/synth/voice.hpp>

namespace tunesmith::track::player {

namespace {

// The longest sounding time handed to a voice; no frame past `max_render_frames` is kept anyway.
constexpr double max_note_seconds = static_cast<double>(max_render_frames) / render_rate;

// 32-bit FNV-1a. The cast to unsigned char matters: where char is signed, a byte above 127 would
// be sign-extended and the hash would differ between platforms.
std::uint32_t fnv1a32(std::string_view text) {
    std::uint32_t h = 0x811C9DC5u;
    for (const char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

// Detune offset and volume factor of a note: the same for the same sound, start and pitch every time.
struct NoteVariation {
    float detune = 0.0f;
    float jitter = 1.0f;
};

NoteVariation note_variation(const song::note::Note &note, const song::sound::Sound &sound) {
    const std::uint32_t h = fnv1a32(note.sound);
    // Works on the bit patterns of pitch and start. Without the rotation, a note with equal pitch
    // and start, such as 4 and 4, would cancel in the XOR and leave just the sound's hash. The
    // start already includes placement offsets, so a motif placed twice varies from one placement
    // to the other.
    const std::uint32_t x = (std::rotl(std::bit_cast<std::uint32_t>(note.pitch), 16) ^
                             std::bit_cast<std::uint32_t>(note.start) ^ h) +
                            0x9E3779B9u;
    const std::uint32_t a = synth::seed_mix(x);
    const std::uint32_t b = synth::seed_mix(a + 0x9E3779B9u);
    return NoteVariation{synth::seed_unit(a) * sound.detune, 1.0f + synth::seed_unit(b) * sound.vol_jitter};
}

// The zone holding the pitch; else the only zone, or the one whose nearer edge is closest (earlier on ties).
const song::sound::SampleZone &zone_for(const std::vector<song::sound::SampleZone> &zones, float pitch) {
    for (const auto &zone : zones) {
        if (zone.low <= pitch && pitch <= zone.high) {
            return zone;
        }
    }
    // Needs at least one zone, which `render_note` checks. With zones 0..10 and 20..30, pitch 14
    // is 4 from the first and 6 from the second, so the first wins; at 15 both are 5 away and the
    // strict comparison keeps the earlier one.
    const song::sound::SampleZone *best = &zones.front();
    float best_distance = std::numeric_limits<float>::infinity();
    for (const auto &zone : zones) {
        const float distance = std::min(std::fabs(zone.low - pitch), std::fabs(zone.high - pitch));
        if (distance < best_distance) {
            best = &zone;
            best_distance = distance;
        }
    }
    return *best;
}

} // namespace

std::uint64_t frame_at_seconds(float seconds) {
    // Multiplied in double because a float holds whole numbers exactly only up to 16,777,216;
    // later frames would be rounded.
    return tallyn::saturating_cast<std::uint64_t>(static_cast<double>(seconds) * render_rate);
}

std::uint64_t song_end_frame(const song::Tempo &tempo, float beat) {
    return frame_at_seconds(tempo.seconds_at(beat));
}

// Does no rendering work and keeps pointers to `layer` and `bank`, so both must outlive this
// object.
LayerRender::LayerRender(const song::note::Layer &layer, const SoundBank &bank,
                         std::optional<std::filesystem::path> base_dir, song::Tempo tempo)
    : layer_(&layer), bank_(&bank), base_dir_(std::move(base_dir)), tempo_(tempo) {}

std::expected<void, PlayerError> LayerRender::set_up() {
    const song::Tuning *tuning = layer_->tuning ? bank_->tuning(*layer_->tuning) : nullptr;
    voicing_ = Voicing{tuning != nullptr ? tuning : &default_tuning(), layer_->root};

    // fmax drops a NaN, so a pan without a value becomes -1, fully left.
    const float p = std::fmin(std::fmax(layer_->pan, -1.0f), 1.0f);
    // Maps -1..1 to an angle of 0..π/2. Cosine and sine then keep left² + right² at 1, so loudness
    // holds across the pan: the centre gives about 0.707 on both sides, -1 gives 1 and 0.
    const float theta = (p + 1.0f) * 0.7853982f;
    pan_left = std::cos(theta);
    pan_right = std::sin(theta);

    if (layer_->loop_length) {
        loop_frames = std::min(song_end_frame(tempo_, *layer_->loop_length), max_render_frames);
    }
    std::vector<std::string> chain;
    auto flattened =
        flatten_into(*layer_, 0.0f, 0.0f, std::nullopt, voicing_, nullptr, *bank_, chain, placed_);
    set_up_ = true;
    if (flattened) {
        reserve_buffer();
    }
    return flattened;
}

// Room for the furthest note end and its release, so the buffer grows without moving; only the
// capacity changes, never what is written.
void LayerRender::reserve_buffer() {
    const std::uint64_t limit = loop_frames.value_or(max_render_frames);
    std::uint64_t furthest = 0;
    for (const auto &placed : placed_) {
        const song::sound::Sound *sound = bank_->sound(placed.note.sound);
        const float release = sound != nullptr ? std::fmax(sound->release.seconds, 0.0f) : 0.0f;
        const float end = tempo_.seconds_at(placed.note.start + placed.note.duration()) + release;
        // The extra frame covers the fraction lost in truncation, and the limit keeps a very late
        // end from reserving more than can be written. Too low an estimate costs just a
        // reallocation in `add_at`.
        furthest = std::max(furthest, std::min(frame_at_seconds(end) + 1, limit));
    }
    buffer.reserve(static_cast<std::size_t>(2 * furthest));
}

// Returns false after handling one note and true once the layer is done, then stays true.
// Voice-preset notes are queued without ending the step. Three ordinary notes take four calls:
// false, false, false, true.
std::expected<bool, PlayerError> LayerRender::step() {
    if (finished) {
        return true;
    }
    if (!set_up_) {
        if (auto ready = set_up(); !ready) {
            return std::unexpected(std::move(ready.error()));
        }
    }
    while (next_note < placed_.size()) {
        // Advanced before rendering, so a note that fails is not tried again by a later call.
        const std::size_t index = next_note++;
        const PlacedNote &placed = placed_[index];
        const song::sound::Sound *own = bank_->sound(placed.note.sound);
        if (own != nullptr && !own->voice_preset.empty()) {
            voice_notes.push_back(index);
            continue;
        }
        if (auto rendered = render_note(placed); !rendered) {
            return std::unexpected(std::move(rendered.error()));
        }
        return false;
    }
    return finish();
}

std::expected<void, PlayerError> LayerRender::render_note(const PlacedNote &placed) {
    auto resolved = resolve_sound(*bank_, placed.note.sound);
    if (!resolved) {
        return std::unexpected(std::move(resolved.error()));
    }
    song::sound::Sound &sound = *resolved;
    // `resolved` is this note's own copy, so swapping the arpeggio does not reach other notes with
    // the same sound.
    if (!placed.note.arpeggio.offsets.empty()) {
        sound.arpeggio = placed.note.arpeggio;
    }
    // A note without a defined sounding time (negative, or NaN from a tempo ramp) plays nothing, and so
    // does one whose pitch, start or length is not a finite number.
    const float length = placed.note.duration();
    if (!std::isfinite(placed.note.pitch) || !std::isfinite(placed.note.start) || !std::isfinite(length)) {
        return {};
    }
    const float seconds = tempo_.span_seconds(placed.note.start, length);
    // Negated on purpose: NaN fails every comparison, so `seconds < 0.0f` would let it through.
    if (!(seconds >= 0.0f)) {
        return {};
    }
    const NoteVariation varied = note_variation(placed.note, sound);
    const std::uint64_t start_frame = song_end_frame(tempo_, placed.note.start);
    // Both playing methods subtract `start_frame` from this limit in unsigned arithmetic. Without
    // this check a late note would wrap to an enormous room.
    if (start_frame >= loop_frames.value_or(max_render_frames)) {
        return {};
    }
    // Not an either-or: a sound with samples as well as harmonics or noise gets both, added
    // together from the same start frame.
    if (!sound.samples.empty()) {
        if (auto played = play_sample(placed, sound, varied.detune, varied.jitter, start_frame); !played) {
            return played;
        }
    }
    if (!sound.harmonics.empty() || sound.noise != 0.0f) {
        return synthesize(placed, sound, varied.detune, varied.jitter, start_frame, seconds);
    }
    return {};
}

std::expected<void, PlayerError> LayerRender::play_sample(const PlacedNote &placed,
                                                          const song::sound::Sound &sound, float detune,
                                                          float jitter, std::uint64_t start_frame) {
    const song::sound::SampleZone &zone = zone_for(sound.samples, placed.note.pitch);
    auto loaded = load_sample(resolve_path(base_dir_, zone.file), sample_cache);
    if (!loaded) {
        return std::unexpected(std::move(loaded.error()));
    }
    const std::vector<float> &samples = **loaded;
    const song::Tuning &tuning = *placed.voicing.tuning;
    const float root = placed.voicing.root;
    // For ordinary values the root cancels out, leaving the ratio of the detuned pitch over that
    // of pitch 0; a ratio of 2 plays the sample twice as fast and half as long. A root of 0 gives
    // NaN, which the check below turns into silence.
    const float speed = (root * tuning.ratio(placed.note.pitch + detune)) / (root * tuning.ratio(0.0f));
    const std::vector<song::WavePoint> volume = volume_envelope(placed.note, jitter);
    if (!(speed > 0.0f) || !std::isfinite(speed) || samples.empty()) {
        return {};
    }
    const std::size_t count = samples.size();
    const double room = static_cast<double>(loop_frames.value_or(max_render_frames) - start_frame);
    // The length follows from the sample and the speed, not from the note's duration: 1000 samples
    // at speed 1.5 give 666 frames. Very short samples still give one.
    const double whole = std::max(1.0, std::floor(static_cast<double>(count) / static_cast<double>(speed)));
    const auto n = static_cast<std::size_t>(whole);
    // Samples past the end of the layer are never written; don't compute them.
    const auto kept = static_cast<std::size_t>(std::min(whole, room));
    scratch_.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        // Each position is multiplied out afresh, so rounding errors don't pile up. Frame 3 at
        // speed 1.5 reads position 4.5, halfway between samples 4 and 5. At the end `next` is held
        // to the last sample.
        const double q = static_cast<double>(i) * static_cast<double>(speed);
        const std::size_t k = std::min(static_cast<std::size_t>(q), count - 1);
        const float here = samples[k];
        const float next = samples[std::min(k + 1, count - 1)];
        const float s = std::fma(next - here, static_cast<float>(q - static_cast<double>(k)), here);
        // Divided by the full length `n`, not `kept`, so a sample cut off by the layer's end keeps
        // its envelope shape instead of squeezing it.
        const auto x = static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
        scratch_[i] = s * song::sample_envelope(volume, x) * sound.volume;
    }
    add_at(start_frame, scratch_);
    return {};
}

std::expected<void, PlayerError> LayerRender::synthesize(const PlacedNote &placed,
                                                         const song::sound::Sound &sound, float detune,
                                                         float jitter, std::uint64_t start_frame,
                                                         float seconds) {
    // Keyed by sound name alone: the tables come from the harmonics, which a note's own arpeggio
    // does not change.
    auto cached = table_cache.find(placed.note.sound);
    if (cached == table_cache.end()) {
        auto tables = resolve_waves(sound.harmonics, *bank_);
        if (!tables) {
            return std::unexpected(std::move(tables.error()));
        }
        cached =
            table_cache
                .insert_or_assign(placed.note.sound,
                                  std::make_shared<const std::vector<std::vector<float>>>(std::move(*tables)))
                .first;
    }
    auto lfo = voices::lfo_tables(*bank_, sound);
    if (!lfo) {
        return std::unexpected(std::move(lfo.error()));
    }
    auto frequency = frequency_envelope(placed.note, *placed.voicing.tuning, placed.voicing.root, detune);
    auto volume = volume_envelope(placed.note, jitter);

    // Capped before the conversion, since a huge number of seconds would overflow the integer
    // nanosecond count.
    const double held = std::min(static_cast<double>(seconds), max_note_seconds);
    const auto duration =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(held));
    // Read here because `frequency` is moved into the voice below.
    const float start_frequency = frequency.front().y;
    synth::Voice voice = synth::Voice(sound, start_frequency, duration)
                             .with_tables(*cached->second)
                             .with_lfo_tables(std::move(lfo->vibrato), std::move(lfo->tremolo))
                             .with_curves(std::move(frequency), std::move(volume));

    // Cannot wrap, as `render_note` has turned away later starts. The sum below saturates for a
    // like reason: a wrapped total would come out small and cut the note short.
    const std::uint64_t room = loop_frames.value_or(max_render_frames) - start_frame;
    // A timed voice gives exactly its note and its release.
    const std::uint64_t sounding =
        voice.total() > std::numeric_limits<std::uint64_t>::max() - voice.release_total()
            ? std::numeric_limits<std::uint64_t>::max()
            : voice.total() + voice.release_total();
    scratch_.resize(static_cast<std::size_t>(std::min(sounding, room)));
    // Trimmed to what the voice filled, because the reused buffer may still hold the previous note
    // past that point.
    scratch_.resize(voice.fill(scratch_));
    add_at(start_frame, scratch_);
    return {};
}

void LayerRender::add_at(std::uint64_t frame, std::span<const float> mono) {
    const std::uint64_t limit = loop_frames.value_or(max_render_frames);
    if (mono.empty() || frame >= limit) {
        return;
    }
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(mono.size(), limit - frame));
    // Two floats per frame: 50 samples at frame 100 need 300 floats. Growth is filled with zeros,
    // and notes are added rather than stored, so overlapping ones sum without any limit on level.
    const std::size_t needed = 2 * (static_cast<std::size_t>(frame) + count);
    if (buffer.size() < needed) {
        buffer.resize(needed, 0.0f);
    }
    float *out = buffer.data() + 2 * frame;
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] += pan_left * mono[i];
        out[2 * i + 1] += pan_right * mono[i];
    }
}

std::expected<bool, PlayerError> LayerRender::finish() {
    // Reported after the other notes have rendered, so an error in one of those comes first.
    if (!voice_notes.empty()) {
        return std::unexpected(PlayerError::SpeechDisabled{placed_[voice_notes.front()].note.sound});
    }
    if (loop_frames) {
        // `add_at` writes nothing past the loop length, so this just adds silence up to the exact
        // loop end. A layer without a loop stops at its last written frame.
        buffer.resize(static_cast<std::size_t>(2 * *loop_frames), 0.0f);
    }
    finished = true;
    return true;
}

std::expected<std::vector<float>, PlayerError>
render_layer(const song::note::Layer &layer, const SoundBank &bank,
             const std::optional<std::filesystem::path> &base_dir, const song::Tempo &tempo) {
    LayerRender render(layer, bank, base_dir, tempo);
    while (true) {
        auto done = render.step();
        if (!done) {
            return std::unexpected(std::move(done.error()));
        }
        if (*done) {
            return render.take_buffer();
        }
    }
}

} // namespace tunesmith::track::player
