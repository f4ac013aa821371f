/*
 * Drives a song forward through repeated calls to update. One call sets bound layer volumes and
 * speed, fires a due mid-song jump, and near the end picks the successor and later switches to it.
 * The pending choice lives in next, which moves from Rendering to Queued, or starts as Enter or
 * End, and is acted on once the end is reached. Render errors are returned from update.
 */
#include <chrono>
#include <cmath>
#include <thread>

#include <tunesmith/track/player/live_player.hpp>

namespace tunesmith::track::player::song_player {

// Uses the same order as eval_volume_binding: params hides song_params, and an unknown name reads
// as 0.
float SongPlayer::param_value(std::string_view name) const {
    if (auto it = params.find(name); it != params.end()) {
        return it->second;
    }
    if (auto it = song_params.find(name); it != song_params.end()) {
        return it->second;
    }
    return 0.0f;
}

std::optional<float> SongPlayer::start_tempo_of(const multisong::Jump &jump) const {
    if (!jump.tempo) {
        return std::nullopt;
    }
    if (jump.tempo->mode == multisong::JumpTempo::Mode::Absolute) {
        return jump.tempo->value;
    }
    // A relative tempo scales the speed at which the current song ends, not its starting speed:
    // value 2 with bpm 120 and end ratio 0.5 gives 120.
    return jump.tempo->value * bpm * end_ratio;
}

// An empty outer optional means that no jump was taken; otherwise it holds the result of entering
// the target.
std::optional<std::expected<void, PlayerError>> SongPlayer::fire_jump_at(const system::SoundSystem &system) {
    const auto document = playback->document;
    const multisong::Song *song = document->sections.songs.get(playback->song);
    if (song == nullptr) {
        return std::nullopt;
    }
    const float now = shared ? seconds_of(shared->position()) : 0.0f;
    const float beat = clock_beat_at(tempo(), now);
    const auto found = playback->plays.find(playback->song);
    const std::uint32_t count = found == playback->plays.end() ? 0 : found->second;
    const ParamMap first = params;
    const ParamMap second = song_params;
    for (std::size_t i = 0; i < song->jump_ats.size() && i < playback->fired.size(); ++i) {
        if (playback->fired[i]) {
            continue;
        }
        const auto &jump = song->jump_ats[i];
        const auto at = jump.position.beat_in(song->markers);
        // A position that can't be resolved, such as a missing marker, leaves the jump unfired.
        if (!at || *at > beat) {
            continue;
        }
        // Set before the condition is tested, so a due jump gets one chance: if its condition
        // fails, later updates pass over it.
        playback->fired[i] = true;
        if (jump.condition && !playback->test_condition(*jump.condition, count, first, second)) {
            continue;
        }
        if (document->sections.songs.get(jump.target) == nullptr) {
            continue;
        }
        return enter_song(system, jump.target, jump.skip, start_tempo_of(jump));
    }
    return std::nullopt;
}

NextSong SongPlayer::choose_successor() {
    // Counting here includes the play that is ending, so after a first play the conditions below
    // see 1, where fire_jump_at saw 0 earlier in that play.
    const std::uint32_t count = ++playback->plays[playback->song];
    const auto &sections = playback->document->sections;
    const multisong::Song *song = sections.songs.get(playback->song);
    if (song == nullptr) {
        return {NextSong::End{}};
    }
    const ParamMap first = params;
    const ParamMap second = song_params;
    for (const auto &jump : song->jumps) {
        if (jump.condition && !playback->test_condition(*jump.condition, count, first, second)) {
            continue;
        }
        // The first jump whose condition holds decides. If its target is missing the song ends,
        // and later jumps are not tried.
        if (sections.songs.get(jump.target) == nullptr) {
            return {NextSong::End{}};
        }
        Successor successor{jump.target, jump.transition, start_tempo_of(jump), jump.skip};
        if (!mixer_tx) {
            return {NextSong::Enter{std::move(successor)}};
        }
        auto [send, receive] = sync::channel<RenderResult>();
        // Has to come before the successor is moved into the returned value.
        prepare_next_song(std::move(send), successor);
        return {NextSong::Rendering{std::move(receive), std::move(successor)}};
    }
    return {NextSong::End{}};
}

std::expected<void, PlayerError> SongPlayer::update(const system::SoundSystem &system) {
    for (std::size_t i = 0; i < volume_bindings.size(); ++i) {
        if (!volume_bindings[i] || i >= layer_slots.size() || !shared || !layer_slots[i] ||
            *layer_slots[i] >= shared->layer_count()) {
            continue;
        }
        shared->set_layer_volume(*layer_slots[i],
                                 eval_volume_binding(*volume_bindings[i], params, song_params));
    }
    if (tempo_binding) {
        set_speed(std::fmax(param_value(tempo_binding->name) * tempo_binding->scale, 0.0f));
    }
    if (!playback) {
        return {};
    }
    // A fired jump ends this update, so the end-of-song steps below don't run for the song just
    // left.
    if (auto fired = fire_jump_at(system)) {
        return *fired;
    }
    if (!playback->end) {
        return {};
    }
    const system::Seconds now = shared ? shared->position() : system::Seconds(0.0);
    // Choosing half a second early leaves time to render: with an end at 60 s it happens on the
    // first update at 59.5 s or later. Testing next keeps the play count from being raised again
    // on each update.
    if (!next && *playback->end <= now + system::Seconds(0.5)) {
        next = choose_successor();
    }
    const bool reached = *playback->end <= now;
    if (next) {
        if (auto *rendering = std::get_if<NextSong::Rendering>(&next->kind)) {
            std::optional<RenderResult> result = rendering->result.try_recv();
            // The render thread always sends; at the end its result is waited for.
            while (reached && !result) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                result = rendering->result.try_recv();
            }
            if (result) {
                if (!*result) {
                    // Without an end, later updates return before the successor logic, so the
                    // failure is reported once and no new render is started.
                    playback->end.reset();
                    if (shared) {
                        shared->set_expects_follower(false);
                    }
                    next.reset();
                    return std::unexpected(std::move(result->error()));
                }
                // rendering points into next, so the successor is moved out before next is
                // overwritten.
                Successor successor = std::move(rendering->successor);
                next = build_follower(std::move(**result), std::move(successor));
            }
        }
    }
    if (!reached || !next) {
        return {};
    }
    NextSong taken = std::move(*next);
    // Cleared before the switch, so the old choice can't be taken a second time.
    next.reset();
    if (std::holds_alternative<NextSong::Rendering>(taken.kind)) {
        next = std::move(taken);
        return {};
    }
    if (auto *queued = std::get_if<NextSong::Queued>(&taken.kind)) {
        return switch_to(std::move(*queued));
    }
    if (auto *enter = std::get_if<NextSong::Enter>(&taken.kind)) {
        return enter_successor(system, std::move(enter->successor));
    }
    // Just the End case gets here. Dropping the playback makes later updates return right after
    // the volume and speed bindings.
    if (shared) {
        shared->set_expects_follower(false);
    }
    playback.reset();
    return {};
}

} // namespace tunesmith::track::player::song_player
