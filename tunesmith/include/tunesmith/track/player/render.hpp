#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/note.hpp>
#include <tunesmith/song/tempo.hpp>
#include <tunesmith/song/tuning.hpp>
#include <tunesmith/synth/note_tables.hpp>
#include <tunesmith/track/multisong/song.hpp>
#include <tunesmith/track/player/player_error.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

// One layer rendered in full into interleaved stereo at 44100 frames per second.
namespace tunesmith::track::player {

inline constexpr std::uint32_t render_rate = 44100;

// A layer render never writes at or past this frame (one hour); later samples are dropped.
inline constexpr std::uint64_t max_render_frames = 44100ull * 3600ull;
// Bounds of one layer's expansion; beyond them the render fails with `LayerTooLarge`.
inline constexpr std::size_t max_placed_notes = 1u << 18;
inline constexpr std::size_t max_subtrack_depth = 4096;

// How a placed note's pitch becomes a frequency: `root` × the tuning's ratio of the pitch.
struct Voicing {
    const song::Tuning *tuning = nullptr;
    float root = 440.0f;
};

// The twelve-step equal tuning that layers without a known tuning play in.
const song::Tuning &default_tuning();

// A note of the document moved, transposed and overridden by its placements.
struct PlacedNote {
    song::note::Note note;
    Voicing voicing;
};

// What a motif or subtrack placement imposes on the notes it places.
struct Placement {
    std::span<const song::note::NoteOverride> overrides;
    std::optional<song::note::Trim> trim;
};

// The frame of a time in seconds: truncated, negative and NaN give 0, saturating at 2^64 - 1.
std::uint64_t frame_at_seconds(float seconds);
// The frame of a beat under a tempo; the player's song end and skip positions.
std::uint64_t song_end_frame(const song::Tempo &tempo, float beat);

// Appends one list of notes: trim, first override per index, sound, transposition and offset.
void push_placed_notes(std::span<const song::note::Note> notes, float offset, float transpose,
                       std::optional<std::string_view> sound, const Voicing &voicing,
                       const Placement *placement, std::vector<PlacedNote> &out);

// Appends the layer's notes, then its motif and subtrack placements expanded, to `out`. `chain` holds the
// layers being expanded by subtrack placements (the cycle guard).
std::expected<void, PlayerError> flatten_into(const song::note::Layer &layer, float offset, float transpose,
                                              std::optional<std::string_view> sound, const Voicing &voicing,
                                              const Placement *placement, const SoundBank &bank,
                                              std::vector<std::string> &chain, std::vector<PlacedNote> &out);

// A layer's render, one placed note per step. Owns its buffer and caches; borrows the layer and bank.
class LayerRender {
public:
    LayerRender(const song::note::Layer &layer, const SoundBank &bank,
                std::optional<std::filesystem::path> base_dir, song::Tempo tempo);

    // Renders the next placed note, or finishes; true once the render is done.
    std::expected<bool, PlayerError> step();
    // The finished buffer (left, right, left, …).
    std::vector<float> take_buffer() { return std::move(buffer); }

    std::vector<float> buffer;
    std::size_t next_note = 0;
    std::vector<std::size_t> voice_notes;
    SampleCache sample_cache;
    std::map<std::string, std::shared_ptr<const std::vector<std::vector<float>>>, std::less<>> table_cache;
    bool finished = false;
    std::optional<std::uint64_t> loop_frames;
    float pan_left = 0.0f;
    float pan_right = 0.0f;

private:
    std::expected<void, PlayerError> set_up();
    void reserve_buffer();
    std::expected<void, PlayerError> render_note(const PlacedNote &placed);
    std::expected<void, PlayerError> play_sample(const PlacedNote &placed, const song::sound::Sound &sound,
                                                 float detune, float jitter, std::uint64_t start_frame);
    // `seconds` is the note's sounding time, already known to be defined.
    std::expected<void, PlayerError> synthesize(const PlacedNote &placed, const song::sound::Sound &sound,
                                                float detune, float jitter, std::uint64_t start_frame,
                                                float seconds);
    // Adds mono samples at a frame with the pan gains, growing the buffer; cut at the loop end.
    void add_at(std::uint64_t frame, std::span<const float> mono);
    std::expected<bool, PlayerError> finish();

    const song::note::Layer *layer_;
    const SoundBank *bank_;
    std::optional<std::filesystem::path> base_dir_;
    song::Tempo tempo_;
    bool set_up_ = false;
    Voicing voicing_;
    std::vector<PlacedNote> placed_;
    std::vector<float> scratch_;
};

// The layer's stereo buffer; its effects and volume are applied by the caller.
std::expected<std::vector<float>, PlayerError>
render_layer(const song::note::Layer &layer, const SoundBank &bank,
             const std::optional<std::filesystem::path> &base_dir, const song::Tempo &tempo);

// The beat at which a layer's content ends: own notes, motif and subtrack placements, recursively.
float layer_content_end_recursive(const SoundBank &bank, const song::note::Layer &layer,
                                  std::vector<std::string> &chain);
// The song's "@length", else the largest content end of its layers (at least 0).
float song_length(const SoundBank &bank, const multisong::Song &song,
                  std::span<const song::note::Layer *const> layers);

} // namespace tunesmith::track::player
