/*
 * Expands a layer into one flat list of placed notes. The layer's own notes go in first, then
 * those of its motifs, then its subtracks by recursion, all appended to the same output. Offsets
 * and transposes add up on the way down, while a sound or tuning given nearer the notes replaces
 * the one from further out. Unknown motifs or layers, cycles, too much nesting and too many notes
 * end the expansion with an error, leaving the notes placed so far in the output.
 */
#include <tunesmith/track/player/render.hpp>

#include <algorithm>

#include <fmt/format.h>

namespace tunesmith::track::player {

namespace {

PlayerError too_many_notes(const song::note::Layer &layer) {
    return PlayerError::LayerTooLarge{layer.name, fmt::format("more than {} placed notes", max_placed_notes)};
}

// The voicing a placement's tuning gives: that tuning at `root` when the bank knows it, else `inherited`.
Voicing placement_voicing(const SoundBank &bank, const std::optional<std::string> &tuning, float root,
                          const Voicing &inherited) {
    if (tuning) {
        if (const song::Tuning *found = bank.tuning(*tuning)) {
            return Voicing{found, root};
        }
    }
    return inherited;
}

} // namespace

const song::Tuning &default_tuning() {
    // One object that lives until the program ends, so a Voicing can hold a pointer to it.
    static const song::Tuning tuning;
    return tuning;
}

// `i` counts positions in the source list, before trimming or skipping drops anything, so trims
// and overrides refer to the notes as written. The override is applied first and the placement's
// sound, transpose and offset after it: a note that starts at beat 2 under offset 8 lands on beat
// 10.
void push_placed_notes(std::span<const song::note::Note> notes, float offset, float transpose,
                       std::optional<std::string_view> sound, const Voicing &voicing,
                       const Placement *placement, std::vector<PlacedNote> &out) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const song::note::NoteOverride *override_line = nullptr;
        if (placement != nullptr) {
            if (placement->trim && !placement->trim->contains(i)) {
                continue;
            }
            override_line = song::note::first_override(placement->overrides, i);
            if (override_line != nullptr && override_line->skip) {
                continue;
            }
        }
        PlacedNote placed{notes[i].apply_override(override_line), voicing};
        if (sound) {
            placed.note.sound = std::string(*sound);
        }
        placed.note.pitch += transpose;
        placed.note.start += offset;
        out.push_back(std::move(placed));
    }
}

std::expected<void, PlayerError> flatten_into(const song::note::Layer &layer, float offset, float transpose,
                                              std::optional<std::string_view> sound, const Voicing &voicing,
                                              const Placement *placement, const SoundBank &bank,
                                              std::vector<std::string> &chain, std::vector<PlacedNote> &out) {
    // `placement` reaches only this layer's own notes; motifs and subtracks below bring their own
    // trims and overrides.
    push_placed_notes(layer.notes, offset, transpose, sound, voicing, placement, out);
    // The limit counts the whole shared list, and is tested after each batch because nesting
    // multiplies: three levels that each place the next one 10 times already give 1000 copies.
    if (out.size() > max_placed_notes) {
        return std::unexpected(too_many_notes(layer));
    }

    for (const auto &motif : layer.motifs) {
        const std::vector<song::note::Note> *notes = bank.motif(motif.motif);
        if (notes == nullptr) {
            return std::unexpected(PlayerError::UnknownMotif{motif.motif});
        }
        // A motif has no root of its own and is tuned at the root of the layer that places it; a
        // subtrack below uses the inner layer's root.
        const Voicing motif_voicing = placement_voicing(bank, motif.tuning, layer.root, voicing);
        const Placement motif_placement{motif.overrides, motif.trim};
        // The motif's own sound is passed, so a sound inherited from an enclosing subtrack does
        // not reach motif notes.
        push_placed_notes(*notes, offset + motif.start, transpose + motif.transpose,
                          std::string_view(motif.sound), motif_voicing, &motif_placement, out);
        if (out.size() > max_placed_notes) {
            return std::unexpected(too_many_notes(layer));
        }
    }

    for (const auto &subtrack : layer.subtracks) {
        // `chain` holds the subtracks open on the current path. `LayerRender` starts it empty,
        // without the outermost layer, so a layer that places itself is expanded once and caught
        // the second time.
        if (std::find(chain.begin(), chain.end(), subtrack.layer) != chain.end()) {
            return std::unexpected(PlayerError::CyclicSubtrack{subtrack.layer});
        }
        const song::note::Layer *inner = bank.layer(subtrack.layer);
        if (inner == nullptr) {
            return std::unexpected(PlayerError::UnknownLayer{subtrack.layer});
        }
        if (chain.size() >= max_subtrack_depth) {
            return std::unexpected(PlayerError::LayerTooLarge{
                subtrack.layer, fmt::format("subtracks nested deeper than {}", max_subtrack_depth)});
        }
        const std::optional<std::string_view> inner_sound =
            subtrack.sound ? std::optional<std::string_view>(*subtrack.sound) : sound;
        const Voicing inner_voicing = placement_voicing(bank, subtrack.tuning, inner->root, voicing);
        const Placement inner_placement{subtrack.overrides, subtrack.trim};
        chain.push_back(subtrack.layer);
        auto expanded = flatten_into(*inner, offset + subtrack.start, transpose + subtrack.transpose,
                                     inner_sound, inner_voicing, &inner_placement, bank, chain, out);
        // Popped before the result is checked, so the chain stays balanced on failure. It also
        // lets siblings place the same layer again: only a layer inside itself counts as a cycle.
        chain.pop_back();
        if (!expanded) {
            return expanded;
        }
    }
    return {};
}

} // namespace tunesmith::track::player
