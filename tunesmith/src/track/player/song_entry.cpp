#include <algorithm>
#include <cmath>

#include <tunesmith/track/multisong/lookups.hpp>
#include <tunesmith/track/player/live_player.hpp>
#include <tunesmith/track/player/mixer_setup.hpp>
#include <tunesmith/track/player/render.hpp>
#include <tunesmith/track/player/song_layers.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace tunesmith::track::player::song_player {

std::expected<void, PlayerError> SongPlayer::play(const system::SoundSystem &system,
                                                  graph::SongProgram program) {
    return play_at(system, std::move(program), 0.0f);
}

std::expected<void, PlayerError> SongPlayer::play_at(const system::SoundSystem &system,
                                                     graph::SongProgram program, float start_beat) {
    stop();
    master_volume = 1.0f;
    output_latency = system.output_latency();
    Playback fresh;
    fresh.song = program.entry;
    fresh.base_dir = std::move(program.base_dir);
    fresh.document = std::make_shared<const multisong::TrackDocument>(std::move(program.document));
    playback = std::move(fresh);
    const std::string entry = playback->song;
    return enter_song(system, entry, start_beat, std::nullopt);
}

std::expected<void, PlayerError> SongPlayer::enter_song(const system::SoundSystem &system,
                                                        std::string_view name, float start_beat,
                                                        std::optional<float> start_tempo) {
    if (!playback) {
        return {};
    }
    const auto document = playback->document;
    const multisong::Song *song = document->sections.songs.get(name);
    if (song == nullptr) {
        return std::unexpected(PlayerError::UnknownSong{std::string(name)});
    }
    playback->song = std::string(name);
    playback->fired.assign(song->jump_ats.size(), false);
    if (song->seed) {
        playback->rng = *song->seed;
    }
    auto layers = resolve_layers(document->sections, *song);
    if (!layers) {
        return std::unexpected(std::move(layers.error()));
    }
    const DocumentBank bank(document->sections);
    const float song_len = song_length(bank, *song, *layers);
    const bool self_loop = loops_in_mixer(*song, name, song_len);
    return start_song(system, *song, name, start_beat, start_tempo, song_len, self_loop);
}

std::expected<void, PlayerError> SongPlayer::start_song(const system::SoundSystem &system,
                                                        const multisong::Song &song, std::string_view name,
                                                        float start_beat, std::optional<float> start_tempo,
                                                        float song_len, bool self_loop) {
    const auto document = playback->document;
    const auto &sections = document->sections;
    auto layers = resolve_layers(sections, song);
    if (!layers) {
        return std::unexpected(std::move(layers.error()));
    }
    const ParamMap declared(song.params.begin(), song.params.end());
    const ParamMap effective = effective_params(declared, params);
    const song::Tempo clamped{std::fmax(start_tempo.value_or(song.bpm), 1.0f),
                              std::fmax(song.end_ratio, 0.001f), std::fmax(song_len, min_song_length)};
    const std::uint64_t start_frame = song_end_frame(clamped, start_beat);
    // Only honoured renders leave layers out, so the solo flag matters only then.
    const DocumentBank bank(sections);
    auto buffers =
        render_layers_threaded(*layers, bank, honor_mute_solo, playback->base_dir, clamped, effective);
    if (!buffers) {
        return std::unexpected(std::move(buffers.error()));
    }
    MixerSetup setup = build_mixer_from(*layers, std::move(*buffers), declared, clamped, start_frame, params);

    SongControls controls;
    controls.song_params = declared;
    for (const auto *layer : *layers) {
        controls.volume_bindings.push_back(layer->volume_binding);
    }
    controls.tempo_binding = song.tempo_param;
    if (const auto *track = multisong::resolve_subtitles(sections, name)) {
        controls.subtitles = *track;
    }
    const std::uint64_t end_frame = song_end_frame(clamped, clamped.length);

    // The old song is heard up to here.
    if (player) {
        player->stop();
        player.reset();
    }
    stinger_tx.reset();
    mixer_tx.reset();
    next.reset();
    shared.reset();

    layer_slots = std::move(setup.slots);
    volume_bindings = std::move(controls.volume_bindings);
    subtitles = std::move(controls.subtitles);
    tempo_binding = std::move(controls.tempo_binding);
    song_params = std::move(controls.song_params);
    tempo_override = start_tempo;
    bpm = clamped.bpm;
    end_ratio = clamped.end_ratio;
    length = clamped.length;
    beats_per_bar = song.beats_per_bar == 0 ? 1.0f : static_cast<float>(song.beats_per_bar);

    bool installed = false;
    if (!setup.layers.empty()) {
        auto mix_shared = std::make_shared<mixer::SharedMix>(setup.gains, master_volume);
        if (auto sink = system.create_sink()) {
            auto [stingers_send, stingers_recv] = sync::channel<mixer::PendingStinger>();
            auto [follower_send, follower_recv] = sync::channel<std::unique_ptr<mixer::MasterMix>>();
            std::optional<mixer::LoopSpan> loop;
            if (self_loop) {
                loop = mixer::LoopSpan{song_end_frame(clamped, std::fmax(song.jumps.front().skip, 0.0f)),
                                       end_frame};
            }
            auto mix = std::make_unique<mixer::MasterMix>(
                std::move(setup.layers), mix_shared, start_frame, loop,
                self_loop ? std::nullopt : std::optional<std::uint64_t>(end_frame), std::move(stingers_recv),
                std::move(follower_recv));
            sink->append(std::move(mix));
            player = std::move(*sink);
            shared = std::move(mix_shared);
            stinger_tx = std::move(stingers_send);
            mixer_tx = std::move(follower_send);
            installed = true;
        }
    }
    if (self_loop) {
        playback->end = std::nullopt;
    } else if (installed) {
        playback->end = system::Seconds(static_cast<double>(end_frame) / 44100.0);
        shared->set_expects_follower(true);
    } else {
        playback->end = system::Seconds(0.0);
    }
    return {};
}

} // namespace tunesmith::track::player::song_player
