/*
 * Turns the '@' directives of a song block into a Song and writes a Song back as directives.
 * Song::read() splits each line, has the format layer parse it and lets the Apply visitor change
 * the song, so directives take effect in written order. Markers are sorted by beat at the end,
 * while layers and jumps keep their order. Song::parse() wraps the same reading with the section
 * error type, and serialize() leaves out some settings that equal their defaults.
 */
#include <tunesmith/track/multisong/song.hpp>

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include <tunesmith/track/format/lexical.hpp>
#include <tunesmith/track/format/song_directive.hpp>

namespace tunesmith::track::multisong {

namespace {

// A key whose unsigned order is the IEEE total order of 32-bit floats.
std::uint32_t total_order_key(float value) {
    // Negative values have their bits inverted, positive ones get the top bit set. So -1.0
    // (0xbf800000) gives 0x407fffff and 1.0 (0x3f800000) gives 0xbf800000, while -0.0 comes just
    // below 0.0. NaN gets a place as well, which plain < could not give it.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// The gap between 1.0f and the next larger float; a ratio or scale this close to 1 is written as
// if it were 1.
constexpr float ratio_epsilon = 1.1920929e-07f;

// Visitor for one parsed directive. It holds a reference to the song being built and is made anew
// for each line, whose number goes into its errors.
struct Apply {
    Song &song;
    std::size_t line;

    std::expected<void, format::ParseError> operator()(const format::SongDirective::FixedTempo &t) {
        song.bpm = t.bpm;
        song.end_ratio = t.end_ratio;
        // A fixed tempo cancels an earlier binding, but a binding leaves bpm and end_ratio alone.
        // '@tempo 90' followed by '@tempo param x' keeps both; in the reverse order the binding is
        // gone.
        song.tempo_param.reset();
        return {};
    }
    std::expected<void, format::ParseError> operator()(const format::SongDirective::TempoBinding &t) {
        song.tempo_param = TempoParam{t.param, t.scale};
        return {};
    }
    std::expected<void, format::ParseError> operator()(const format::SongDirective::Length &l) {
        song.length = l.beats;
        return {};
    }
    std::expected<void, format::ParseError> operator()(const format::SongDirective::Layer &l) {
        song.layers.push_back(l.name);
        return {};
    }
    std::expected<void, format::ParseError> operator()(const Marker &m) {
        // Names must be unique within a song because jump positions find a marker by name. Two
        // markers may still share a beat.
        const bool taken = std::ranges::any_of(
            song.markers, [&](const Marker &existing) { return existing.name == m.name; });
        if (taken) {
            return std::unexpected(
                format::err(line, fmt::format("marker '{}' is defined twice in this song", m.name)));
        }
        song.markers.push_back(m);
        return {};
    }
    std::expected<void, format::ParseError> operator()(const format::SongDirective::Signature &s) {
        song.beats_per_bar = s.beats_per_bar;
        song.beat_unit = s.beat_unit;
        return {};
    }
    std::expected<void, format::ParseError> operator()(const format::SongDirective::Param &p) {
        // Declaring a parameter again replaces its default value instead of failing.
        song.params.insert_or_assign(p.name, p.default_value);
        return {};
    }
    std::expected<void, format::ParseError> operator()(const format::SongDirective::Seed &s) {
        song.seed = s.seed;
        return {};
    }
    std::expected<void, format::ParseError> operator()(const Jump &j) {
        song.jumps.push_back(j);
        return {};
    }
    std::expected<void, format::ParseError> operator()(const JumpAt &j) {
        song.jump_ats.push_back(j);
        return {};
    }
    std::expected<void, format::ParseError> operator()(const format::SongDirective::Import &) {
        return std::unexpected(
            format::err(line, "'@import' belongs in the document header, not inside a song"));
    }
};

} // namespace

std::expected<Song, format::ParseError> Song::read(std::span<const std::string> lines) {
    Song song;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t line = index + 1;
        const std::string_view text = format::trim(lines[index]);
        if (text.empty()) {
            continue;
        }
        const auto [head, rest] = format::split_first_whitespace(text);
        if (head.empty() || head.front() != '@') {
            return std::unexpected(
                format::err(line, fmt::format("expected an '@' directive, got '{}'", head)));
        }
        const std::string_view name = head.substr(1);
        // Taken before the directive parser so that the whole rest of the line becomes the layer
        // name, inner spaces included.
        if (name == "layer") {
            song.layers.emplace_back(rest);
            continue;
        }
        auto directive = format::parse_song_directive(name, rest, line);
        if (!directive) {
            return std::unexpected(directive.error());
        }
        auto applied = std::visit(Apply{song, line}, directive->kind);
        if (!applied) {
            return std::unexpected(applied.error());
        }
    }
    // The stable sort keeps markers on the same beat in written order. The key gives a valid
    // ordering even for a NaN beat, where comparing floats with < would break the sort's
    // precondition.
    std::ranges::stable_sort(song.markers, {}, [](const Marker &m) { return total_order_key(m.beat); });
    return song;
}

std::expected<Song, sectdoc::ParseError> Song::parse(std::span<const std::string> lines) {
    auto song = read(lines);
    if (!song) {
        return std::unexpected(sectdoc::ParseError::section(std::move(song.error())));
    }
    return std::move(*song);
}

// One map serves layers, jump targets and the motifs and sounds of transitions alike, so a name is
// replaced in whichever of these roles it appears. Marker names and jump positions are left alone.
void Song::rename_references(const RenameMap &renames) {
    for (auto &layer : layers) {
        rename(layer, renames);
    }
    const auto rename_jump = [&](Jump &jump) {
        rename(jump.target, renames);
        if (jump.transition) {
            rename(jump.transition->motif, renames);
            rename(jump.transition->sound, renames);
        }
    };
    std::ranges::for_each(jumps, rename_jump);
    // A JumpAt binds to Jump&, so the same lambda covers both lists.
    std::ranges::for_each(jump_ats, rename_jump);
}

void Song::serialize(std::string &out) const {
    using format::format_number;
    // A binding leaves the fixed tempo in place, and rendering still starts from it: write a fixed tempo
    // other than the default before the binding so that reading the block back keeps it.
    const bool ramped = std::fabs(end_ratio - 1.0f) > ratio_epsilon;
    // Without a binding a tempo line is always written, even for the default of 120. With a
    // binding it appears only for another tempo or a ramp.
    if (!tempo_param || bpm != 120.0f || ramped) {
        if (ramped) {
            // The text holds the end tempo and not the ratio: bpm 120 with end_ratio 1.5 gives
            // '@tempo 120 180'.
            out += fmt::format("@tempo {} {}\n", format_number(bpm), format_number(bpm * end_ratio));
        } else {
            out += fmt::format("@tempo {}\n", format_number(bpm));
        }
    }
    if (tempo_param) {
        if (std::fabs(tempo_param->scale - 1.0f) > ratio_epsilon) {
            out += fmt::format("@tempo param {} {}\n", tempo_param->name, format_number(tempo_param->scale));
        } else {
            out += fmt::format("@tempo param {}\n", tempo_param->name);
        }
    }
    // 4/4 is left out as the default signature.
    if (beats_per_bar != 4 || beat_unit != 4) {
        out += fmt::format("@signature {} {}\n", beats_per_bar, beat_unit);
    }
    if (seed) {
        out += fmt::format("@seed {}\n", *seed);
    }
    for (const auto &[name, value] : params) {
        out += fmt::format("@param {} {}\n", name, format_number(value));
    }
    if (length) {
        out += fmt::format("@length {}\n", format_number(*length));
    }
    for (const auto &layer : layers) {
        out += fmt::format("@layer {}\n", layer);
    }
    for (const auto &marker : markers) {
        out += fmt::format("@marker {} {}\n", format_number(marker.beat), marker.name);
    }
    for (const auto &jump : jumps) {
        out += fmt::format("@jump {}", jump.target);
        // The clauses start with their own space, so none is added after the target.
        append_jump_clauses(out, jump);
        out += '\n';
    }
    for (const auto &jump : jump_ats) {
        out += fmt::format("@jump-at {} {}", to_string(jump.position), jump.target);
        append_jump_clauses(out, jump);
        out += '\n';
    }
}

} // namespace tunesmith::track::multisong
