/*
 * Reads a layer's text lines into lists of notes, motif and subtrack placements and effects, and
 * writes them back as text. Parsing goes line by line and remembers the last clip line, because
 * indented lines modify the clip above them. Notes are sorted by start once the lines are read,
 * and the writer uses the same sort key, so both agree on the order. Renaming runs over a parsed
 * layer and changes the names by which it refers to other entries.
 */
#include <tunesmith/song/layer.hpp>

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include <tunesmith/track/format/clips.hpp>
#include <tunesmith/track/format/effects.hpp>
#include <tunesmith/track/format/layer_directive.hpp>
#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/multisong/layer_body_error.hpp>
#include <tunesmith/track/multisong/rename.hpp>

namespace tunesmith::song::note {

namespace {

namespace tf = track::format;
using track::multisong::layer::LayerBodyError;

// A key whose unsigned order is the IEEE total order of 32-bit floats.
std::uint32_t total_order_key(float value) {
    // Inverting a negative reverses its order, as a larger magnitude must sort lower; setting the
    // top bit puts positives above. So -1.0 gives 0x407FFFFF, -0.0 gives 0x7FFFFFFF and +0.0 gives
    // 0x80000000.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// Stable by start. Notes are large records: sorts (key, line index) pairs, then moves every note into
// place along the permutation's cycles, with no second buffer of notes.
void sort_notes(std::vector<Note> &notes) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
    order.reserve(notes.size());
    bool sorted = true;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        order.emplace_back(total_order_key(notes[i].start), static_cast<std::uint32_t>(i));
        // Equal neighbours count as sorted, so input already in order returns without moving a
        // note.
        sorted = sorted && (i == 0 || order[i - 1].first <= order[i].first);
    }
    if (sorted) {
        return;
    }
    // Comparing pairs breaks ties by the original index, which is what makes this otherwise
    // unstable sort keep equal starts in line order.
    std::ranges::sort(order);
    std::vector<bool> placed(notes.size(), false);
    for (std::size_t start = 0; start < notes.size(); ++start) {
        if (placed[start]) {
            continue;
        }
        // Each pass closes one cycle, and the held note frees the first slot. With sources 2, 0,
        // 1, slot 0 takes note 2, slot 2 takes note 1, and slot 1 gets the held note 0. Slots are
        // marked as placed so that a later start does not move them again.
        Note held = std::move(notes[start]);
        std::size_t target = start;
        while (true) {
            placed[target] = true;
            const std::size_t source = order[target].second;
            if (source == start) {
                notes[target] = std::move(held);
                break;
            }
            notes[target] = std::move(notes[source]);
            target = source;
        }
    }
}

bool is_indented(std::string_view line) {
    return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

// The clip that indented lines attach to: the last clip line's, by its place in the layer's lists.
struct CurrentClip {
    // Empty until the first clip line, so an indented line before it matches no kind and is
    // rejected.
    std::optional<tf::ClipKind> kind;
    // A position rather than a pointer, since the lists may reallocate as they grow.
    std::size_t index = 0;
};

template <class E> sectdoc::ParseError at(std::size_t line, E cause) {
    return sectdoc::ParseError::section_at(line, std::move(cause));
}

// Handles one line, testing in a fixed order: blank, directive, indented, then clip line. The
// directive test comes before the indentation test, so an indented '@' line is still a directive,
// and neither blank lines nor directives change the current clip. The first error ends the line;
// directives applied before it on the same line stay in the layer, which parse then discards.
std::expected<void, sectdoc::ParseError> read_line(Layer &layer, CurrentClip &current, std::string_view raw,
                                                   std::size_t line) {
    const bool indented = is_indented(raw);
    const std::string_view text = tf::trim(raw);
    if (text.empty()) {
        return {};
    }
    if (text.front() == '@') {
        for (const auto directive : tf::split_directives(text)) {
            const auto [name, argument] = tf::split_first_whitespace(directive);
            if (auto applied = tf::apply_layer_directive(layer, name, argument, line); !applied) {
                return std::unexpected(at(line, std::move(applied.error())));
            }
        }
        return {};
    }
    if (indented) {
        // Must be tested before the overrides: a curve line belongs to a note, while other
        // indented lines belong to a motif or subtrack placement.
        if (tf::is_note_curve_line(text)) {
            if (current.kind != tf::ClipKind::Note) {
                return std::unexpected(at(line, LayerBodyError::CurveWithoutNote));
            }
            if (auto applied = tf::apply_note_curve(layer.notes[current.index], text, line); !applied) {
                return std::unexpected(at(line, std::move(applied.error())));
            }
            return {};
        }
        std::expected<void, tf::ParseError> applied;
        if (current.kind == tf::ClipKind::Motif) {
            applied = tf::clips::apply_motif_override(layer.motifs[current.index], text, line);
        } else if (current.kind == tf::ClipKind::Subtrack) {
            applied = tf::clips::apply_subtrack_override(layer.subtracks[current.index], text, line);
        } else {
            return std::unexpected(at(line, LayerBodyError::OverrideWithoutPlacement));
        }
        if (!applied) {
            return std::unexpected(at(line, std::move(applied.error())));
        }
        return {};
    }
    // On success the returned kind selects the list that the new clip went to. The size() - 1
    // below relies on that list having just grown at its end.
    auto kind = tf::add_clip_line(layer, text, line);
    if (!kind) {
        return std::unexpected(at(line, std::move(kind.error())));
    }
    current.kind = *kind;
    switch (*kind) {
    case tf::ClipKind::Note:
        current.index = layer.notes.size() - 1;
        break;
    case tf::ClipKind::Motif:
        current.index = layer.motifs.size() - 1;
        break;
    case tf::ClipKind::Subtrack:
        current.index = layer.subtracks.size() - 1;
        break;
    }
    return {};
}

} // namespace

std::expected<Layer, sectdoc::ParseError> Layer::parse(std::span<const std::string> lines) {
    Layer layer;
    // Every clip line may be a note: one allocation instead of a growth of large records.
    std::size_t clip_lines = 0;
    // Uses the same tests as read_line to count the lines that reach add_clip_line. Motif and
    // subtrack lines are counted too, so this is an upper bound for the notes.
    for (const auto &line : lines) {
        const std::string_view text = tf::trim(line);
        clip_lines += !text.empty() && text.front() != '@' && !is_indented(line) ? 1 : 0;
    }
    layer.notes.reserve(clip_lines);
    CurrentClip current;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // Line numbers count from 1 within the section, hence index + 1.
        if (auto read = read_line(layer, current, lines[index], index + 1); !read) {
            return std::unexpected(std::move(read.error()));
        }
    }
    // Must wait until the last line is read: current.index is a position in file order, and
    // sorting earlier could attach a curve line to a different note.
    sort_notes(layer.notes);
    return layer;
}

std::expected<Layer, sectdoc::ParseError> Layer::parse_nested(const sectdoc::Instance &block) {
    auto layer = sectdoc::default_parse_nested<Layer>(block);
    if (layer) {
        // The name comes from the enclosing block and is set only after the body has parsed.
        layer->name = block.name;
    }
    return layer;
}

// Applies the rename map to the layer's own name and to the tunings, sounds, motifs and layers it
// refers to. Optional names are touched only when present.
void Layer::rename_references(const sectdoc::RenameMap &renames) {
    using track::multisong::rename;
    const auto rename_optional = [&](std::optional<std::string> &name) {
        if (name) {
            rename(*name, renames);
        }
    };
    rename(name, renames);
    rename_optional(tuning);
    for (auto &note : notes) {
        rename(note.sound, renames);
    }
    for (auto &placement : motifs) {
        rename(placement.motif, renames);
        rename(placement.sound, renames);
        rename_optional(placement.tuning);
    }
    for (auto &placement : subtracks) {
        rename(placement.layer, renames);
        rename_optional(placement.sound);
        rename_optional(placement.tuning);
    }
    for (auto &effect : effects) {
        // Among the effect kinds, only a named reverb has its name changed here.
        if (auto *named = std::get_if<Effect::NamedReverb>(&effect.kind)) {
            rename(named->preset, renames);
        }
    }
}

// Appends to out without clearing it. Values equal to the defaults compared here are left out, so
// a layer with default settings and no clips or effects writes nothing. Directives come first,
// then notes, motif placements and subtrack placements.
void Layer::serialize(std::string &out) const {
    using tf::format_number;
    // About a short note line per note, and a few lines per placement.
    out.reserve(out.size() + 40 * notes.size() + 80 * (motifs.size() + subtracks.size()));
    // A binding leaves the plain volume as it was: the plain one goes first so that reading back keeps
    // both.
    if (volume != 1.0f) {
        out += fmt::format("@volume {}\n", format_number(volume));
    }
    if (volume_binding) {
        if (volume_binding->scale != 1.0f) {
            out += fmt::format("@volume param {} {}\n", volume_binding->param,
                               format_number(volume_binding->scale));
        } else {
            out += fmt::format("@volume param {}\n", volume_binding->param);
        }
    }
    if (pan != 0.0f) {
        out += fmt::format("@pan {}\n", format_number(pan));
    }
    if (mute) {
        out += "@mute true\n";
    }
    if (solo) {
        out += "@solo true\n";
    }
    if (loop_length) {
        // The skip is an argument of the loop line, so it is written only when a loop length is
        // set.
        if (loop_skip != 0.0f) {
            out += fmt::format("@loop {} skip {}\n", format_number(*loop_length), format_number(loop_skip));
        } else {
            out += fmt::format("@loop {}\n", format_number(*loop_length));
        }
    }
    if (tuning) {
        out += fmt::format("@tuning {}\n", *tuning);
    }
    if (root != 440.0f) {
        out += fmt::format("@root {}\n", format_number(root));
    }
    for (const auto &effect : effects) {
        out += "@effect " + tf::write_effect(effect) + "\n";
    }
    // The method is const, so it sorts pointers and leaves the notes where they are. The sort is
    // stable and uses the key from parse, so notes with equal starts keep their relative order.
    std::vector<const Note *> sorted;
    sorted.reserve(notes.size());
    for (const auto &note : notes) {
        sorted.push_back(&note);
    }
    std::ranges::stable_sort(sorted, {}, [](const Note *n) { return total_order_key(n->start); });
    for (const Note *note : sorted) {
        tf::write_note(out, *note, true);
    }
    for (const auto &placement : motifs) {
        tf::write_motif_instance(out, placement);
    }
    for (const auto &placement : subtracks) {
        tf::write_subtrack_instance(out, placement);
    }
}

} // namespace tunesmith::song::note
