#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <tunesmith/song/jump_transition.hpp>
#include <tunesmith/song/layer.hpp>
#include <tunesmith/song/subtitle.hpp>
#include <tunesmith/song/tempo.hpp>
#include <tunesmith/sync/channel.hpp>
#include <tunesmith/system/sink.hpp>
#include <tunesmith/system/sound_system.hpp>
#include <tunesmith/track/graph/song_program.hpp>
#include <tunesmith/track/mixer/master_mix.hpp>
#include <tunesmith/track/mixer/shared_mix.hpp>
#include <tunesmith/track/multisong/jump.hpp>
#include <tunesmith/track/multisong/song.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>
#include <tunesmith/track/player/player_error.hpp>
#include <tunesmith/track/player/song_player.hpp>

// A song program played live on the audio output, one song at a time, with gapless hand-over.
namespace tunesmith::track::player::song_player {

inline constexpr float min_song_length = 1.1920929e-07f;
inline constexpr std::uint32_t rng_seed = 0x2545F491u;

using Buffers = std::vector<std::optional<std::vector<float>>>;
using RenderResult = std::expected<Buffers, PlayerError>;

// The program being played.
struct Playback {
    std::string song;
    std::vector<bool> fired;
    std::optional<std::filesystem::path> base_dir;
    std::optional<system::Seconds> end;
    std::shared_ptr<const multisong::TrackDocument> document;
    std::map<std::string, std::uint32_t, std::less<>> plays;
    std::uint32_t rng = rng_seed;

    // Evaluates a condition; a "random" source advances the generator.
    bool test_condition(const multisong::JumpCondition &condition, std::uint32_t plays_count,
                        const ParamMap &first, const ParamMap &second);
};

// What a chosen jump carries to its target.
struct Successor {
    std::string target;
    std::optional<song::JumpTransition> transition;
    std::optional<float> start_tempo;
    float skip = 0.0f;
};

struct NextSong {
    struct Rendering {
        sync::Receiver<RenderResult> result;
        Successor successor;
    };
    struct Queued {
        mixer::StingerSender stinger_tx;
        mixer::FollowerSender mixer_tx;
        Successor successor;
        std::vector<std::optional<std::size_t>> layer_slots;
        std::optional<system::Seconds> end;
        std::shared_ptr<mixer::SharedMix> shared;
    };
    struct Enter {
        Successor successor;
    };
    struct End {};

    std::variant<Rendering, Queued, Enter, End> kind;
};

// The per-song controls a song start installs.
struct SongControls {
    std::vector<std::optional<song::note::VolumeBinding>> volume_bindings;
    std::vector<song::Subtitle> subtitles;
    std::optional<multisong::TempoParam> tempo_binding;
    ParamMap song_params;
};

// A copy of the song's declared parameters with every player parameter written over it.
ParamMap effective_params(const ParamMap &declared, const ParamMap &params);

// The beat reached after `seconds` under the song clock (start tempo, end ratio, length).
float clock_beat_at(const song::Tempo &tempo, float seconds);
// A duration as 32-bit float seconds (whole seconds plus nanoseconds).
float seconds_of(system::Seconds time);

// Whether a song loops inside its own mixer: its only jump is an unconditional one to itself, without a
// tempo clause, skipping to a beat below its length.
bool loops_in_mixer(const multisong::Song &song, std::string_view name, float length);

// A program's entry song rendered ahead, on a thread of its own, as a player with no parameters set and
// mute and solo not honoured renders it; `SongPlayer::play_prepared` then plays it as `play` plays the
// program, without rendering it again. Dropped unplayed, it waits for its render to end.
class PreparedSong {
public:
    explicit PreparedSong(graph::SongProgram program);

private:
    friend class SongPlayer;
    std::string entry;
    std::optional<std::filesystem::path> base_dir;
    std::shared_ptr<const multisong::TrackDocument> document;
    std::future<RenderResult> rendered;
};

// When a stinger starts.
enum class StingerTiming { Now = 0, NextBeat = 1, NextBar = 2 };

class SongPlayer {
public:
    SongPlayer() = default;
    SongPlayer(SongPlayer &&) noexcept = default;
    SongPlayer &operator=(SongPlayer &&) noexcept = default;
    ~SongPlayer() { stop(); }

    // The master volume set before `play` holds from the song's first frame on: a song meant to fade in
    // starts silent.
    std::expected<void, PlayerError> play(const system::SoundSystem &system, graph::SongProgram program);
    std::expected<void, PlayerError> play_at(const system::SoundSystem &system, graph::SongProgram program,
                                             float start_beat);
    // As `play` of the prepared program; a player with parameters set or mute and solo honoured
    // renders the song anew.
    std::expected<void, PlayerError> play_prepared(const system::SoundSystem &system, PreparedSong prepared);
    std::expected<void, PlayerError> update(const system::SoundSystem &system);
    void stop();
    void pause();
    void resume();
    bool is_paused() const;
    bool is_playing() const;
    std::expected<void, system::SeekError> seek(system::Seconds time);
    system::Seconds position() const;
    void set_speed(float speed);
    void set_master_volume(float volume);
    void set_layer_volume(std::size_t layer, float volume);
    std::vector<mixer::Levels> layer_levels() const;
    mixer::Levels master_levels() const;

    std::expected<void, PlayerError> trigger_jump(const system::SoundSystem &system, std::size_t index);
    bool apply_snapshot(std::string_view name);
    // Plays a transition's motif on top of the playing song, now.
    std::expected<void, PlayerError> fire_transition(const song::JumpTransition &transition);
    std::expected<void, PlayerError> play_stinger(const multisong::TrackSections &sections,
                                                  std::string_view motif, std::string_view sound,
                                                  StingerTiming timing,
                                                  const std::optional<std::filesystem::path> &base_dir);
    std::expected<void, PlayerError>
    play_stinger_transposed(const multisong::TrackSections &sections, std::string_view motif,
                            std::string_view sound, StingerTiming timing,
                            const std::optional<std::filesystem::path> &base_dir, float semitones);
    std::optional<std::string> current_subtitle() const;
    std::optional<float> current_song_beat() const;

    std::expected<void, PlayerError> enter_song(const system::SoundSystem &system, std::string_view name,
                                                float start_beat, std::optional<float> start_tempo);

    std::optional<mixer::StingerSender> stinger_tx;
    std::optional<mixer::FollowerSender> mixer_tx;
    std::optional<NextSong> next;
    std::vector<std::optional<std::size_t>> layer_slots;
    std::vector<std::optional<song::note::VolumeBinding>> volume_bindings;
    std::vector<song::Subtitle> subtitles;
    std::optional<multisong::TempoParam> tempo_binding;
    std::optional<Playback> playback;
    std::optional<float> tempo_override;
    system::Seconds output_latency{0.0};
    std::optional<system::Sink> player;
    std::shared_ptr<mixer::SharedMix> shared;
    ParamMap song_params;
    ParamMap params;
    float master_volume = 1.0f;
    float bpm = 120.0f;
    float end_ratio = 1.0f;
    float length = min_song_length;
    float beats_per_bar = 4.0f;
    bool honor_mute_solo = false;

private:
    // The render of the next song entered, when it is the prepared one.
    std::optional<PreparedSong> prepared_;

    std::expected<void, PlayerError> start_playback(const system::SoundSystem &system, std::string entry,
                                                    std::optional<std::filesystem::path> base_dir,
                                                    std::shared_ptr<const multisong::TrackDocument> document,
                                                    float start_beat);
    song::Tempo tempo() const { return {bpm, end_ratio, length}; }
    float param_value(std::string_view name) const;
    std::expected<void, PlayerError> start_song(const system::SoundSystem &system,
                                                const multisong::Song &song, std::string_view name,
                                                float start_beat, std::optional<float> start_tempo,
                                                float song_len, bool self_loop);
    std::optional<std::expected<void, PlayerError>> fire_jump_at(const system::SoundSystem &system);
    NextSong choose_successor();
    void prepare_next_song(sync::Sender<RenderResult> result, const Successor &successor) const;
    NextSong build_follower(Buffers buffers, Successor successor);
    std::expected<void, PlayerError> switch_to(NextSong::Queued queued);
    // A transition's motif rendered with the playing song's tempo; empty without playback.
    std::expected<std::vector<float>, PlayerError>
    render_transition(const song::JumpTransition &transition) const;
    // Hands samples to the mixer of `stinger_tx` at its current position; nothing without one.
    void send_stinger_now(std::vector<float> samples);
    // The Enter successor reached: its transition rendered first, the target entered, then the
    // transition sent to the target's mixer.
    std::expected<void, PlayerError> enter_successor(const system::SoundSystem &system, Successor successor);
    std::optional<float> start_tempo_of(const multisong::Jump &jump) const;
};

} // namespace tunesmith::track::player::song_player
