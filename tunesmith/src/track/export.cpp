/*
 * Renders a song's layers and mixes them into one buffer of samples. The layers are resolved,
 * rendered into separate buffers, scaled by their volumes and summed, and the sum is soft-clipped
 * last. An error from resolving or rendering is returned at once, without a partial mix.
 */
#include <tunesmith/track/export.hpp>

#include <tunesmith/track/player/soft_clip.hpp>
#include <tunesmith/track/player/song_layers.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace tunesmith::track::export_ {

std::expected<std::vector<float>, player::PlayerError>
render_song_stereo(const graph::SongProgram &program, std::string_view song,
                   const std::optional<std::filesystem::path> &base_dir) {
    return render_song_stereo_with(program, song, base_dir, true);
}

std::expected<std::vector<float>, player::PlayerError>
render_song_stereo_with(const graph::SongProgram &program, std::string_view song,
                        const std::optional<std::filesystem::path> &base_dir, bool honor_mute_solo) {
    const auto &sections = program.document.sections;
    auto resolved = player::resolve_song_layers(sections, song);
    if (!resolved) {
        return std::unexpected(std::move(resolved.error()));
    }
    const player::DocumentBank bank(sections);
    auto buffers = player::render_layers_threaded(resolved->layers, bank, honor_mute_solo, base_dir,
                                                  resolved->tempo, resolved->params);
    if (!buffers) {
        return std::unexpected(std::move(buffers.error()));
    }
    std::vector<float> mix;
    for (std::size_t i = 0; i < buffers->size(); ++i) {
        // Buffers and layers share the index i, so a layer without a buffer is skipped but keeps
        // its place.
        const auto &buffer = (*buffers)[i];
        if (!buffer) {
            continue;
        }
        // The mix grows to the longest buffer: lengths 4 and then 6 give 6, and the first layer
        // adds nothing to the last two samples.
        if (mix.size() < buffer->size()) {
            mix.resize(buffer->size(), 0.0f);
        }
        const float volume = resolved->layers[i]->volume;
        for (std::size_t k = 0; k < buffer->size(); ++k) {
            mix[k] += (*buffer)[k] * volume;
        }
    }
    // Done on the finished sum, since modest layers can add up to a large one: 0.7 and 0.6 make
    // 1.3.
    for (float &sample : mix) {
        sample = player::soft_clip(sample);
    }
    return mix;
}

} // namespace tunesmith::track::export_
