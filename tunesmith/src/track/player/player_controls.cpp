/*
 * Passes transport calls to the audio player, and volumes and level meters to the mix state held
 * in `shared`. Most calls first check that the object they need exists, so with no song playing
 * they do nothing or return a neutral value. Beat and subtitle queries start from position(),
 * which allows for the output latency, and convert it to beats with the current tempo. A manual
 * jump plays its transition first and then goes through enter_song.
 */
#include <algorithm>
#include <cmath>

#include <tunesmith/track/multisong/lookups.hpp>
#include <tunesmith/track/player/live_player.hpp>

namespace tunesmith::track::player::song_player {

// Drops everything tied to the playing song. The parameters and the master volume stay for the
// next one, and so does `prepared_`, which play_prepared fills just before start_playback calls
// this.
void SongPlayer::stop() {
    if (player) {
        player->stop();
        player.reset();
    }
    shared.reset();
    layer_slots.clear();
    subtitles.clear();
    playback.reset();
    stinger_tx.reset();
    mixer_tx.reset();
    next.reset();
}

void SongPlayer::pause() {
    if (player) {
        player->pause();
    }
}

void SongPlayer::resume() {
    if (player) {
        player->play();
    }
}

bool SongPlayer::is_paused() const {
    return player && player->is_paused();
}

bool SongPlayer::is_playing() const {
    return player && !player->empty();
}

std::expected<void, system::SeekError> SongPlayer::seek(system::Seconds time) {
    if (!player) {
        return {};
    }
    return player->try_seek(time);
}

system::Seconds SongPlayer::position() const {
    if (!shared) {
        return system::Seconds(0.0);
    }
    // What is heard lags the mixer by the output latency. With 0.05 s mixed and a latency of 0.2 s
    // the result is 0, not a negative time.
    return std::max(shared->position() - output_latency, system::Seconds(0.0));
}

void SongPlayer::set_speed(float speed) {
    if (player) {
        player->set_speed(speed);
    }
}

void SongPlayer::set_master_volume(float volume) {
    // fmax turns a negative or NaN volume into 0. The value is also kept here because later songs
    // build their mix with it.
    master_volume = std::fmax(volume, 0.0f);
    if (shared) {
        shared->set_master_volume(master_volume);
    }
}

void SongPlayer::set_layer_volume(std::size_t layer, float volume) {
    // `layer` counts the song's layers, while the slot stored for it counts the layers of the mix.
    // A layer without a slot is ignored.
    if (layer >= layer_slots.size() || !shared || !layer_slots[layer] ||
        *layer_slots[layer] >= shared->layer_count()) {
        return;
    }
    shared->set_layer_volume(*layer_slots[layer], std::fmax(volume, 0.0f));
}

std::vector<mixer::Levels> SongPlayer::layer_levels() const {
    std::vector<mixer::Levels> levels;
    if (!shared) {
        return levels;
    }
    // One entry per layer, in the order set_layer_volume uses; a layer without a slot reports
    // default levels so that the indexes still match.
    for (const auto &slot : layer_slots) {
        levels.push_back(slot && *slot < shared->layer_count() ? shared->layer_levels(*slot)
                                                               : mixer::Levels{});
    }
    return levels;
}

mixer::Levels SongPlayer::master_levels() const {
    return shared ? shared->master_levels() : mixer::Levels{};
}

std::expected<void, PlayerError> SongPlayer::trigger_jump(const system::SoundSystem &system,
                                                          std::size_t index) {
    if (!playback) {
        return {};
    }
    const multisong::Song *song = playback->document->sections.songs.get(playback->song);
    if (song == nullptr) {
        return std::unexpected(PlayerError::UnknownSong{playback->song});
    }
    if (index >= song->jumps.size()) {
        return std::unexpected(PlayerError::NoJump{index});
    }
    const multisong::Jump jump = song->jumps[index];
    if (jump.transition) {
        // A transition that fails returns here, before enter_song has touched the current song.
        if (auto played = fire_transition(*jump.transition); !played) {
            return played;
        }
    }
    return enter_song(system, jump.target, jump.skip, start_tempo_of(jump));
}

bool SongPlayer::apply_snapshot(std::string_view name) {
    if (!playback) {
        return false;
    }
    const auto *snapshot = multisong::resolve_snapshot(playback->document->sections, name);
    if (snapshot == nullptr) {
        return false;
    }
    // Overwrites the parameters the snapshot names and leaves the others as they are.
    for (const auto &[param, value] : snapshot->values) {
        params.insert_or_assign(param, value);
    }
    return true;
}

std::optional<float> SongPlayer::current_song_beat() const {
    if (!playback) {
        return std::nullopt;
    }
    return clock_beat_at(tempo(), seconds_of(position()));
}

std::optional<std::string> SongPlayer::current_subtitle() const {
    const float beat = clock_beat_at(tempo(), seconds_of(position()));
    // The search runs from the back, so the last entry already reached wins. An entry with empty
    // text ends the one before it: with texts at beats 0 and 4, the second empty, beat 5 shows
    // nothing.
    for (auto it = subtitles.rbegin(); it != subtitles.rend(); ++it) {
        if (it->beat <= beat) {
            if (it->text.empty()) {
                return std::nullopt;
            }
            return it->text;
        }
    }
    return std::nullopt;
}

} // namespace tunesmith::track::player::song_player
