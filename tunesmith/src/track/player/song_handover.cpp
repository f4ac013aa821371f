/*
 * Carries playback from one song to the next without a gap where it can. prepare_next_song renders
 * the successor's layers in the background and sends the result through a channel. build_follower
 * turns those buffers into a mixer and queues it with the one now playing, and switch_to then
 * adopts the queued song's state. When no follower can be queued, the successor comes back as
 * NextSong::Enter, and enter_successor starts it as a fresh song.
 */
#include <cmath>
#include <system_error>
#include <thread>

#include <tunesmith/track/multisong/lookups.hpp>
#include <tunesmith/track/player/live_player.hpp>
#include <tunesmith/track/player/mixer_setup.hpp>
#include <tunesmith/track/player/render.hpp>
#include <tunesmith/track/player/song_layers.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace tunesmith::track::player::song_player {

namespace {

// `song` points into the document's sections, so a setup must not outlive the document.
struct SongSetup {
    const multisong::Song *song = nullptr;
    std::vector<const song::note::Layer *> layers;
    song::Tempo tempo;
};

// Uses the same lower bounds as starting_tempo for a song entered directly. Render, mixer and
// clock all take their tempo from here at a handover, so their frames agree.
std::expected<SongSetup, PlayerError> set_up_song(const multisong::TrackSections &sections,
                                                  std::string_view name, std::optional<float> start_tempo) {
    SongSetup setup;
    setup.song = sections.songs.get(name);
    if (setup.song == nullptr) {
        return std::unexpected(PlayerError::UnknownSong{std::string(name)});
    }
    auto layers = resolve_layers(sections, *setup.song);
    if (!layers) {
        return std::unexpected(std::move(layers.error()));
    }
    setup.layers = std::move(*layers);
    const DocumentBank bank(sections);
    setup.tempo.length = std::fmax(song_length(bank, *setup.song, setup.layers), min_song_length);
    setup.tempo.bpm = std::fmax(start_tempo.value_or(setup.song->bpm), 1.0f);
    setup.tempo.end_ratio = std::fmax(setup.song->end_ratio, 0.001f);
    return setup;
}

} // namespace

// Needs `playback` to be set. The work may outlast this player, so the lambda takes copies of the
// settings and parameters and shares the document.
void SongPlayer::prepare_next_song(sync::Sender<RenderResult> result, const Successor &successor) const {
    auto render = [result = std::move(result), target = successor.target, base_dir = playback->base_dir,
                   start_tempo = successor.start_tempo, document = playback->document, params = params,
                   honor = honor_mute_solo] {
        auto setup = set_up_song(document->sections, target, start_tempo);
        if (!setup) {
            // Errors travel through the same channel as buffers, so the receiver learns of them
            // when it looks for the result.
            result.send(std::unexpected(std::move(setup.error())));
            return;
        }
        const ParamMap declared(setup->song->params.begin(), setup->song->params.end());
        const DocumentBank bank(document->sections);
        result.send(render_layers_threaded(setup->layers, bank, honor, base_dir, setup->tempo,
                                           effective_params(declared, params)));
    };
    try {
        // The thread gets a copy; the original stays here for the fallback.
        std::thread(render).detach();
    } catch (const std::system_error &) {
        render(); // no thread to be had: the result is waiting when update next looks
    }
}

NextSong SongPlayer::build_follower(Buffers buffers, Successor successor) {
    auto setup = set_up_song(playback->document->sections, successor.target, successor.start_tempo);
    if (!setup) {
        return {NextSong::Enter{std::move(successor)}};
    }
    const ParamMap declared(setup->song->params.begin(), setup->song->params.end());
    const std::uint64_t start_frame = song_end_frame(setup->tempo, successor.skip);
    // The buffers were rendered with the parameters of the time of preparation; the mixer is built
    // with those of now.
    MixerSetup mix =
        build_mixer_from(setup->layers, std::move(buffers), declared, setup->tempo, start_frame, params);
    // With no layers or no channel to a playing mixer there is nothing to queue, so the song must
    // be entered the ordinary way.
    if (mix.layers.empty() || !mixer_tx) {
        return {NextSong::Enter{std::move(successor)}};
    }
    const bool self_loop = loops_in_mixer(*setup->song, successor.target, setup->tempo.length);
    const std::uint64_t end_frame = song_end_frame(setup->tempo, setup->tempo.length);
    std::optional<system::Seconds> end;
    if (!self_loop) {
        end = system::Seconds(static_cast<double>(end_frame) / 44100.0);
    }
    auto follower_shared = std::make_shared<mixer::SharedMix>(mix.gains, master_volume);
    // A song that loops by itself expects no follower; any other does, so that the chain can go
    // on.
    follower_shared->set_expects_follower(!self_loop);
    auto [stingers_send, stingers_recv] = sync::channel<mixer::PendingStinger>();
    auto [follower_send, follower_recv] = sync::channel<std::unique_ptr<mixer::MasterMix>>();
    std::optional<mixer::LoopSpan> loop;
    if (self_loop) {
        loop = mixer::LoopSpan{song_end_frame(setup->tempo, std::fmax(setup->song->jumps.front().skip, 0.0f)),
                               end_frame};
    }
    auto follower =
        std::make_unique<mixer::MasterMix>(std::move(mix.layers), follower_shared, start_frame, loop,
                                           self_loop ? std::nullopt : std::optional<std::uint64_t>(end_frame),
                                           std::move(stingers_recv), std::move(follower_recv));
    // send() gives a true value when the follower could not be delivered.
    if (mixer_tx->send(std::move(follower))) {
        // The playing mixer is gone.
        return {NextSong::Enter{std::move(successor)}};
    }
    // These sending ends belong to the follower's own channels and wait here until switch_to makes
    // them the player's.
    return {NextSong::Queued{std::move(stingers_send), std::move(follower_send), std::move(successor),
                             std::move(mix.slots), end, std::move(follower_shared)}};
}

std::expected<void, PlayerError> SongPlayer::enter_successor(const system::SoundSystem &system,
                                                             Successor successor) {
    // As at a switch, the transition is heard over the start of the song it leads to; without a device
    // nothing would play it.
    std::vector<float> transition;
    // Rendered before enter_song replaces the old song's tempo; a failure returns while the old
    // song is still in place.
    if (successor.transition && system.has_backend()) {
        auto rendered = render_transition(*successor.transition);
        if (!rendered) {
            return std::unexpected(std::move(rendered.error()));
        }
        transition = std::move(*rendered);
    }
    if (auto entered = enter_song(system, successor.target, successor.skip, successor.start_tempo);
        !entered) {
        return entered;
    }
    // Sent only now, because enter_song has just replaced the stinger channel.
    send_stinger_now(std::move(transition));
    return {};
}

std::expected<void, PlayerError> SongPlayer::switch_to(NextSong::Queued queued) {
    // Rendered with the tempo of the song that ends, and sent to the follower once its channels are
    // adopted: the mixer that was playing has usually handed over already and dropped its receiver.
    std::vector<float> transition;
    if (queued.successor.transition && playback && stinger_tx && shared) {
        auto rendered = render_transition(*queued.successor.transition);
        if (!rendered) {
            return std::unexpected(std::move(rendered.error()));
        }
        transition = std::move(*rendered);
    }
    // The volume may have changed since the follower was built, and set_master_volume reaches only
    // the mix in `shared`.
    queued.shared->set_master_volume(master_volume);
    shared = std::move(queued.shared);
    layer_slots = std::move(queued.layer_slots);
    stinger_tx = std::move(queued.stinger_tx);
    mixer_tx = std::move(queued.mixer_tx);
    send_stinger_now(std::move(transition));
    tempo_override = queued.successor.start_tempo;
    // From here the clock, jumps and subtitles must describe the follower, so the song's fields
    // are replaced one by one, much as start_song does for a new mixer.
    playback->song = queued.successor.target;
    playback->end = queued.end;
    const auto &sections = playback->document->sections;
    const multisong::Song *song = sections.songs.get(queued.successor.target);
    if (song == nullptr) {
        return {};
    }
    playback->fired.assign(song->jump_ats.size(), false);
    song_params = ParamMap(song->params.begin(), song->params.end());
    tempo_binding = song->tempo_param;
    subtitles.clear();
    if (const auto *track = multisong::resolve_subtitles(sections, queued.successor.target)) {
        subtitles = *track;
    }
    beats_per_bar = song->beats_per_bar == 0 ? 1.0f : static_cast<float>(song->beats_per_bar);
    // Works the tempo out again from the same successor, which gives the values the follower was
    // built with. If it fails, the earlier tempo and volume bindings stay.
    if (auto setup = set_up_song(sections, queued.successor.target, queued.successor.start_tempo)) {
        volume_bindings.clear();
        for (const auto *layer : setup->layers) {
            volume_bindings.push_back(layer->volume_binding);
        }
        bpm = setup->tempo.bpm;
        end_ratio = setup->tempo.end_ratio;
        length = setup->tempo.length;
    }
    return {};
}

} // namespace tunesmith::track::player::song_player
