#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sectdoc/block.hpp>
#include <sectdoc/parse_error.hpp>
#include <sectdoc/section.hpp>

#include <tunesmith/song/effect.hpp>
#include <tunesmith/song/note.hpp>

namespace tunesmith::song::note {

// A layer's gain taken from a song parameter times `scale`, never below 0.
struct VolumeBinding {
    std::string param;
    float scale = 1.0f;

    bool operator==(const VolumeBinding &) const = default;
};

// One voice of a song: notes, motif and subtrack placements, and the settings of its mix.
struct Layer {
    std::string name;
    // Sorted by start (stable) once a block is read.
    std::vector<Note> notes;
    std::vector<MotifInstance> motifs;
    std::vector<SubtrackInstance> subtracks;
    std::vector<Effect> effects;
    float volume = 1.0f;
    // When set, takes the place of `volume`.
    std::optional<VolumeBinding> volume_binding;
    float pan = 0.0f;
    bool mute = false;
    bool solo = false;
    // Beats of the rendered loop; none for a layer that does not loop.
    std::optional<float> loop_length;
    float loop_skip = 0.0f;
    std::optional<std::string> tuning;
    float root = 440.0f;

    Layer() = default;
    explicit Layer(std::string layer_name) : name(std::move(layer_name)) {}

    // Reads a block's lines; a failing line is a line error with its index within the block.
    static std::expected<Layer, sectdoc::ParseError> parse(std::span<const std::string> lines);
    // `parse` of the block's lines, named after the block, errors moved to document lines.
    static std::expected<Layer, sectdoc::ParseError> parse_nested(const sectdoc::Instance &block);

    // Renames the layer, its tuning, note sounds, placements and named reverbs.
    void rename_references(const sectdoc::RenameMap &renames);

    // Appends the block body: directives, notes with their curves, then the placements.
    void serialize(std::string &out) const;

    bool operator==(const Layer &) const = default;
};

} // namespace tunesmith::song::note
