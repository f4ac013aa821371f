/*
 * Plays short one-off motifs over the running song. A motif is wrapped in a temporary
 * one-placement layer, rendered at the song's tempo, and sent to the mixer with the frame where it
 * should start. Transitions start at the current position, while play_stinger can also wait for
 * the next beat or bar. With no stinger channel or shared state the sending calls do nothing and
 * report success.
 */
#include <cmath>

#include <tunesmith/track/player/live_player.hpp>
#include <tunesmith/track/player/render.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace tunesmith::track::player::song_player {

namespace {

// A nameless layer holding one motif placement at beat 0.
song::note::Layer stinger_layer(std::string_view motif, std::string_view sound, float semitones) {
    song::note::Layer layer{std::string()};
    song::note::MotifInstance placement;
    placement.motif = std::string(motif);
    placement.sound = std::string(sound);
    placement.transpose = semitones;
    layer.motifs.push_back(std::move(placement));
    return layer;
}

} // namespace

std::expected<std::vector<float>, PlayerError>
SongPlayer::render_transition(const song::JumpTransition &transition) const {
    if (!playback) {
        // Gives success with an empty buffer, which send_stinger_now then drops.
        return {};
    }
    const auto document = playback->document;
    const DocumentBank bank(document->sections);
    return render_layer(stinger_layer(transition.motif, transition.sound, 0.0f), bank, playback->base_dir,
                        tempo());
}

void SongPlayer::send_stinger_now(std::vector<float> samples) {
    if (!stinger_tx || !shared || samples.empty()) {
        return;
    }
    // A closed channel (the mixer is gone) drops the samples.
    (void)stinger_tx->send(mixer::PendingStinger{std::move(samples), shared->position_frames()});
}

std::expected<void, PlayerError> SongPlayer::fire_transition(const song::JumpTransition &transition) {
    // Tested before rendering so that no work is spent on samples that could not be sent.
    if (!playback || !stinger_tx || !shared) {
        return {};
    }
    auto samples = render_transition(transition);
    if (!samples) {
        return std::unexpected(std::move(samples.error()));
    }
    send_stinger_now(std::move(*samples));
    return {};
}

std::expected<void, PlayerError>
SongPlayer::play_stinger(const multisong::TrackSections &sections, std::string_view motif,
                         std::string_view sound, StingerTiming timing,
                         const std::optional<std::filesystem::path> &base_dir) {
    return play_stinger_transposed(sections, motif, sound, timing, base_dir, 0.0f);
}

std::expected<void, PlayerError>
SongPlayer::play_stinger_transposed(const multisong::TrackSections &sections, std::string_view motif,
                                    std::string_view sound, StingerTiming timing,
                                    const std::optional<std::filesystem::path> &base_dir, float semitones) {
    if (!stinger_tx || !shared) {
        return {};
    }
    const DocumentBank bank(sections);
    auto samples = render_layer(stinger_layer(motif, sound, semitones), bank, base_dir, tempo());
    if (!samples) {
        return std::unexpected(std::move(samples.error()));
    }
    if (samples->empty()) {
        return {};
    }
    // Read after rendering, so the time spent rendering doesn't leave the start frame behind the
    // playing position.
    const std::uint64_t position = shared->position_frames();
    const float beat =
        clock_beat_at(tempo(), seconds_of(system::Seconds(static_cast<double>(position) / 44100.0)));
    std::uint64_t start = position;
    if (timing == StingerTiming::NextBeat) {
        // Adding 1 to the floor always picks a later beat: 3.7 gives 4, and exactly 3.0 also gives
        // 4 instead of starting at once.
        start = song_end_frame(tempo(), std::floor(beat) + 1.0f);
    } else if (timing == StingerTiming::NextBar) {
        // Keeps the division below from meeting zero.
        const float bar = std::fmax(beats_per_bar, 1.0f);
        // With 4 beats per bar and beat 9.5, the floor of 2.375 is 2, so the start is beat 3 * 4 =
        // 12.
        start = song_end_frame(tempo(), (std::floor(beat / bar) + 1.0f) * bar);
    }
    (void)stinger_tx->send(mixer::PendingStinger{std::move(*samples), start});
    return {};
}

} // namespace tunesmith::track::player::song_player
