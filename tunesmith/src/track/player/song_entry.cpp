/*
 * Starts songs, either from a program or from a PreparedSong whose layers are already rendering in
 * the background. Both ways pass through start_playback, which stops the old song and sets up
 * `playback`, then enter_song, which looks up the song and its layers, and start_song, which
 * renders, builds the mixer and hands it to a sink. Jumps also use enter_song, with the old song
 * still playing until the new buffers are ready. The mixer and the player stay linked through a
 * shared mix state and two channels.
 */
#include <algorithm>
#include <cmath>
#include <system_error>

#include <tunesmith/track/multisong/lookups.hpp>
#include <tunesmith/track/player/live_player.hpp>
#include <tunesmith/track/player/mixer_setup.hpp>
#include <tunesmith/track/player/render.hpp>
#include <tunesmith/track/player/song_layers.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace tunesmith::track::player::song_player {

namespace {

// The tempo a song starts with: its own or the given one, its length at least the least there is.
song::Tempo starting_tempo(const multisong::Song &song, std::optional<float> start_tempo, float song_len) {
    // fmax also replaces NaN by the lower bound, so a tempo of 0 or NaN becomes 1 bpm and later
    // divisions by tempo or length stay defined.
    return {std::fmax(start_tempo.value_or(song.bpm), 1.0f), std::fmax(song.end_ratio, 0.001f),
            std::fmax(song_len, min_song_length)};
}

// The entry song's layers as a fresh player renders them when it enters the song at its own tempo.
RenderResult render_entry(const multisong::TrackDocument &document, const std::string &entry,
                          const std::optional<std::filesystem::path> &base_dir) {
    const multisong::Song *song = document.sections.songs.get(entry);
    if (song == nullptr) {
        return std::unexpected(PlayerError::UnknownSong{entry});
    }
    auto layers = resolve_layers(document.sections, *song);
    if (!layers) {
        return std::unexpected(std::move(layers.error()));
    }
    const DocumentBank bank(document.sections);
    const song::Tempo tempo = starting_tempo(*song, std::nullopt, song_length(bank, *song, *layers));
    const ParamMap declared(song->params.begin(), song->params.end());
    // Mute and solo are not honoured and no player parameters are applied. start_song uses this
    // render only under those same conditions.
    return render_layers_threaded(*layers, bank, false, base_dir, tempo, effective_params(declared, {}));
}

} // namespace

PreparedSong::PreparedSong(graph::SongProgram program)
    : entry(std::move(program.entry)), base_dir(std::move(program.base_dir)),
      document(std::make_shared<const multisong::TrackDocument>(std::move(program.document))) {
    // The lambda owns copies and shares the document, so the PreparedSong can be moved while the
    // render runs.
    const auto render = [document = document, entry = entry, base_dir = base_dir] {
        return render_entry(*document, entry, base_dir);
    };
    try {
        // A future from std::async waits in its destructor, so dropping a song whose render is
        // under way blocks until that render ends.
        rendered = std::async(std::launch::async, render);
    } catch (const std::system_error &) {
        rendered = std::async(std::launch::deferred, render); // no thread to be had: rendered when played
    }
}

std::expected<void, PlayerError> SongPlayer::play_prepared(const system::SoundSystem &system,
                                                           PreparedSong prepared) {
    // Set before start_playback so that start_song finds it; the same document pointer is passed
    // along because start_song compares it.
    prepared_ = std::move(prepared);
    auto entered = start_playback(system, prepared_->entry, prepared_->base_dir, prepared_->document, 0.0f);
    prepared_.reset(); // a song that was not entered leaves its render unused
    return entered;
}

std::expected<void, PlayerError> SongPlayer::play(const system::SoundSystem &system,
                                                  graph::SongProgram program) {
    return play_at(system, std::move(program), 0.0f);
}

std::expected<void, PlayerError> SongPlayer::play_at(const system::SoundSystem &system,
                                                     graph::SongProgram program, float start_beat) {
    return start_playback(system, std::move(program.entry), std::move(program.base_dir),
                          std::make_shared<const multisong::TrackDocument>(std::move(program.document)),
                          start_beat);
}

std::expected<void, PlayerError>
SongPlayer::start_playback(const system::SoundSystem &system, std::string entry,
                           std::optional<std::filesystem::path> base_dir,
                           std::shared_ptr<const multisong::TrackDocument> document, float start_beat) {
    // Stopping comes first because stop() also resets `playback`, which is filled again below.
    stop();
    output_latency = system.output_latency();
    Playback fresh;
    fresh.song = std::move(entry);
    fresh.base_dir = std::move(base_dir);
    fresh.document = std::move(document);
    playback = std::move(fresh);
    // A copy, because enter_song assigns `playback->song` and goes on using the name it was given;
    // a view into that string would dangle.
    const std::string song = playback->song;
    return enter_song(system, song, start_beat, std::nullopt);
}

std::expected<void, PlayerError> SongPlayer::enter_song(const system::SoundSystem &system,
                                                        std::string_view name, float start_beat,
                                                        std::optional<float> start_tempo) {
    if (!playback) {
        return {};
    }
    // Holding the document here keeps `song` and the layers valid for the whole call.
    const auto document = playback->document;
    const multisong::Song *song = document->sections.songs.get(name);
    if (song == nullptr) {
        return std::unexpected(PlayerError::UnknownSong{std::string(name)});
    }
    playback->song = std::string(name);
    // One flag per entry of `jump_ats`, all cleared on each entry into the song.
    playback->fired.assign(song->jump_ats.size(), false);
    // A seeded song restarts its random sequence at each entry; without a seed the sequence runs
    // on from the song before.
    if (song->seed) {
        playback->rng = *song->seed;
    }
    auto layers = resolve_layers(document->sections, *song);
    if (!layers) {
        return std::unexpected(std::move(layers.error()));
    }
    const DocumentBank bank(document->sections);
    const float song_len = song_length(bank, *song, *layers);
    // A song that only jumps back to itself is looped inside the mixer, so it needs no follower.
    const bool self_loop = loops_in_mixer(*song, name, song_len);
    return start_song(system, *song, name, start_beat, start_tempo, song_len, self_loop);
}

// The slow steps and those that return an error come first, while the old song is still playing.
// Only then is the old player dropped and the new state installed.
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
    const song::Tempo clamped = starting_tempo(song, start_tempo, song_len);
    // Gives the frame at which the start beat falls under this tempo, despite the function's name;
    // the layers are still rendered whole.
    const std::uint64_t start_frame = song_end_frame(clamped, start_beat);
    // Only honoured renders leave layers out, so the solo flag matters only then.
    const DocumentBank bank(sections);
    // The prepared render is what this one would give when the song, its tempo and the player's
    // settings are those it was made with.
    const bool prepared = prepared_ && prepared_->document == document && prepared_->entry == name &&
                          !start_tempo && !honor_mute_solo && params.empty();
    // get() waits for a background render, runs a deferred one right here, and rethrows an
    // exception the render ended with. Without a matching prepared song the layers are rendered
    // now.
    auto buffers =
        prepared ? prepared_->rendered.get()
                 : render_layers_threaded(*layers, bank, honor_mute_solo, playback->base_dir, clamped, effective);
    prepared_.reset();
    if (!buffers) {
        return std::unexpected(std::move(buffers.error()));
    }
    // Declared values and the player's own parameters are passed separately, while the render
    // above took them merged.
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
    // Kept as it was given, before the clamp to 1 bpm, and empty when the song uses its own tempo.
    tempo_override = start_tempo;
    bpm = clamped.bpm;
    end_ratio = clamped.end_ratio;
    length = clamped.length;
    // A bar of 0 beats counts as 1, so that bar lengths are never 0.
    beats_per_bar = song.beats_per_bar == 0 ? 1.0f : static_cast<float>(song.beats_per_bar);

    bool installed = false;
    // With no layers or no sink the song still counts as entered, but `player` and `shared` stay
    // empty.
    if (!setup.layers.empty()) {
        auto mix_shared = std::make_shared<mixer::SharedMix>(setup.gains, master_volume);
        if (auto sink = system.create_sink()) {
            // The sending ends stay with the player and the receiving ends move into the mixer:
            // one channel brings stingers, the other the mixer of the next song.
            auto [stingers_send, stingers_recv] = sync::channel<mixer::PendingStinger>();
            auto [follower_send, follower_recv] = sync::channel<std::unique_ptr<mixer::MasterMix>>();
            std::optional<mixer::LoopSpan> loop;
            if (self_loop) {
                // The loop runs from the jump's skip to the song's end: a skip of 4 in a song of
                // 16 beats repeats beats 4 to 16. A negative skip counts as 0.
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
        // Frames become seconds at 44100 per second, so 441000 frames end at 10 s. The mix is told
        // to expect a follower because this song does not loop by itself.
        playback->end = system::Seconds(static_cast<double>(end_frame) / 44100.0);
        shared->set_expects_follower(true);
    } else {
        // Nothing is playing, so the end is put at 0 and there is no sound to wait for.
        playback->end = system::Seconds(0.0);
    }
    return {};
}

} // namespace tunesmith::track::player::song_player
