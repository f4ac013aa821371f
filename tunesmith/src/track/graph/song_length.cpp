/*
 * Finds a song by name in the program's document, gathers its layers and lets the player code work
 * out the length; an unknown song gives nullopt.
 */
#include <tunesmith/track/graph/song_program.hpp>

#include <tunesmith/track/player/render.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace tunesmith::track::graph {

std::optional<float> SongProgram::song_length(std::string_view song) const {
    const auto &sections = document.sections;
    const multisong::Song *found = sections.songs.get(song);
    if (found == nullptr) {
        return std::nullopt;
    }
    std::vector<const song::note::Layer *> layers;
    for (const auto &name : found->layers) {
        // Layer names without a definition are skipped, so they do not make the call fail.
        if (const song::note::Layer *layer = sections.layers.get(name)) {
            layers.push_back(layer);
        }
    }
    return player::song_length(player::DocumentBank(sections), *found, layers);
}

} // namespace tunesmith::track::graph
