/*
 * Finds the beat at which a song's content ends, from its notes, motif placements and nested
 * subtracks. Both public functions start a ContentEnd walk; song_length shares one walk across its
 * layers, so a layer used in several places is normally measured once. The chain of names being
 * walked stops cyclic nesting.
 */
#include <tunesmith/track/player/render.hpp>

#include <algorithm>
#include <unordered_map>

namespace tunesmith::track::player {

namespace {

// The larger of the two; a NaN candidate is ignored.
float larger(float best, float candidate) {
    return candidate > best ? candidate : best;
}

float notes_end(std::span<const song::note::Note> notes) {
    float end = 0.0f;
    for (const auto &note : notes) {
        end = larger(end, note.start + note.duration());
    }
    return end;
}

struct ContentEnd {
    const SoundBank &bank;
    // Ends that no cycle guard shortened hold for every chain, so each layer is walked once.
    std::unordered_map<const song::note::Layer *, float> known;

    // The end, and whether the chain cut something short below the layer.
    std::pair<float, bool> of(const song::note::Layer &layer, std::vector<std::string> &chain) {
        if (const auto found = known.find(&layer); found != known.end()) {
            return {found->second, false};
        }
        float end = notes_end(layer.notes);
        bool cut = false;
        for (const auto &motif : layer.motifs) {
            const std::vector<song::note::Note> *notes = bank.motif(motif.motif);
            // An unknown motif still counts with its start beat, while an unknown subtrack layer
            // further down adds nothing.
            end = larger(end, motif.start + (notes != nullptr ? notes_end(*notes) : 0.0f));
        }
        for (const auto &subtrack : layer.subtracks) {
            // The starting layer's own name is not put in the chain by song_length, so a layer
            // that nests itself is entered once more. With notes up to beat 2 and itself placed at
            // 4, the inner walk is cut at 2 and the outer one gives 6.
            if (std::find(chain.begin(), chain.end(), subtrack.layer) != chain.end() ||
                chain.size() >= max_subtrack_depth) {
                cut = true;
                continue;
            }
            const song::note::Layer *inner = bank.layer(subtrack.layer);
            if (inner == nullptr) {
                continue;
            }
            chain.push_back(subtrack.layer);
            const auto [inner_end, inner_cut] = of(*inner, chain);
            chain.pop_back();
            cut = cut || inner_cut;
            end = larger(end, subtrack.start + inner_end);
        }
        // A shortened end depends on which names were above this layer, so keeping it would give
        // wrong ends when the layer is reached by another chain.
        if (!cut) {
            known.emplace(&layer, end);
        }
        return {end, cut};
    }
};

} // namespace

float layer_content_end_recursive(const SoundBank &bank, const song::note::Layer &layer,
                                  std::vector<std::string> &chain) {
    ContentEnd walk{bank, {}};
    return walk.of(layer, chain).first;
}

float song_length(const SoundBank &bank, const multisong::Song &song,
                  std::span<const song::note::Layer *const> layers) {
    // A written length wins even when content runs past it.
    if (song.length) {
        return *song.length;
    }
    ContentEnd walk{bank, {}};
    float length = 0.0f;
    for (const song::note::Layer *layer : layers) {
        std::vector<std::string> chain;
        length = larger(length, walk.of(*layer, chain).first);
    }
    return length;
}

} // namespace tunesmith::track::player
