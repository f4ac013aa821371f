/*
 * Writes notes and motif or subtrack placements as lines of text. Each takes a head line, followed
 * where needed by lines indented by two spaces for curves, overrides and a trim. Plain values,
 * such as a volume of 1 or a transpose of 0, are left out, and a pitch or volume curve of a simple
 * enough shape is put on the head line in a short form. The note and placement writers append to
 * the caller's string, while write_points and write_override return pieces without a line break.
 */
#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include <tunesmith/track/format/clips.hpp>
#include <tunesmith/track/format/curves.hpp>

namespace tunesmith::track::format {

namespace {

using song::note::Note;

// Appends the number as `format_number` writes it, without a temporary string.
void append_number(std::string &out, float value) {
    fmt::format_to(std::back_inserter(out), "{}", value);
}

// A glide from the start pitch: one segment that moves.
bool is_glide(const Note &note) {
    return note.segments.empty() && note.last_segment.delta != 0.0f;
}

bool is_flat(const Note &note) {
    return note.segments.empty() && note.last_segment.delta == 0.0f;
}

// (0, 1, curve), (1, factor, linear) with a factor other than 1: what "vol-ramp" makes.
bool is_volume_ramp(const std::vector<song::WavePoint> &curve) {
    // The second point's curve has to be linear because the short form names only the first
    // point's curve, and any other would be lost. A curve with a factor of 1 is written in full on
    // a volume line.
    return curve.size() == 2 && curve[0].x == 0.0f && curve[0].y == 1.0f && curve[1].x == 1.0f &&
           curve[1].y != 1.0f && curve[1].curve == song::Curve::linear();
}

void append_placement_tail(std::string &out, float transpose, const std::optional<std::string> &tuning,
                           const std::vector<song::note::NoteOverride> &overrides,
                           const std::optional<song::note::Trim> &trim) {
    if (transpose != 0.0f) {
        out += fmt::format(" transpose {}", format_number(transpose));
    }
    if (tuning) {
        out += fmt::format(" tuning {}", *tuning);
    }
    // Ends the head line that the caller began, so callers leave the line open and add no break of
    // their own.
    out += '\n';
    for (const auto &override_line : overrides) {
        out += "  " + write_override(override_line) + "\n";
    }
    if (trim) {
        out += fmt::format("  trim {} {}\n", trim->first, trim->count);
    }
}

} // namespace

namespace {
void append_points(std::string &out, std::span<const song::WavePoint> points) {
    bool first = true;
    for (const auto &point : points) {
        if (!first) {
            out += ", ";
        }
        first = false;
        append_number(out, point.x);
        out += ' ';
        append_number(out, point.y);
        // Ease is the unwritten default: the point (0.25, 0.5) with ease becomes "0.25 0.5", and
        // another curve adds its word after that.
        if (point.curve != song::Curve::ease()) {
            out += ' ';
            out += sounds::curve_word(point.curve);
        }
    }
}
} // namespace

std::string write_points(std::span<const song::WavePoint> points) {
    std::string out;
    append_points(out, points);
    return out;
}

void write_note(std::string &out, const Note &note, bool with_sound) {
    if (with_sound) {
        out += note.sound;
        out += ' ';
    }
    fmt::format_to(std::back_inserter(out), "{} {} {}", note.start, note.pitch, note.duration());
    // A marked note is written even when its text is empty, so the mark is kept: the quotes then
    // hold a lone apostrophe.
    if (!note.text.empty() || note.text_marked) {
        out += fmt::format(" \"{}{}\"", note.text_marked ? "'" : "", note.text);
    }
    if (is_glide(note)) {
        fmt::format_to(std::back_inserter(out), " glide {} {}", note.last_segment.delta,
                       sounds::curve_word(note.last_segment.curve));
    }
    if (note.volume != 1.0f) {
        fmt::format_to(std::back_inserter(out), " volume {}", note.volume);
    }
    const bool ramp = is_volume_ramp(note.volume_curve);
    if (ramp) {
        // The word comes from the first point, whose curve shapes the way to the second.
        out += fmt::format(" vol-ramp {} {}", format_number(note.volume_curve[1].y),
                           sounds::curve_word(note.volume_curve[0].curve));
    }
    if (!note.arpeggio.offsets.empty()) {
        out += " arpeggio";
        for (const float offset : note.arpeggio.offsets) {
            out += ' ' + format_number(offset);
        }
        out += " rate " + format_number(note.arpeggio.rate);
    }
    if (const auto repeat = std::max(note.pitch_repeat, note.volume_repeat); repeat >= 2) {
        out += fmt::format(" repeat {}", repeat);
    }
    out += '\n';
    // A glide is already on the head line and a flat note needs no more than its pitch, so this
    // line is for notes with segments.
    if (!is_glide(note) && !is_flat(note)) {
        out += "  pitch ";
        append_points(out, note.pitch_curve());
        out += '\n';
    }
    // A ramp already stands on the head line as vol-ramp; writing it here too would give the curve
    // twice.
    if (!ramp && !note.volume_curve.empty()) {
        out += "  volume ";
        append_points(out, note.volume_curve);
        out += '\n';
    }
}

std::string write_override(const song::note::NoteOverride &o) {
    std::string out = fmt::format("note {}", o.index);
    if (o.skip) {
        out += " skip";
    }
    const auto field = [&](std::string_view name, const std::optional<float> &value) {
        // Tests whether a value is present, not what it is, so an override to 0 is still written.
        if (value) {
            out += fmt::format(" {} {}", name, format_number(*value));
        }
    };
    field("pitch", o.pitch);
    field("start", o.start);
    field("duration", o.duration);
    field("glide", o.glide);
    field("volume", o.volume);
    if (o.text) {
        out += fmt::format(" text \"{}\"", *o.text);
    }
    if (o.pitch_curve) {
        out += " pitch-curve " + write_points(*o.pitch_curve);
    }
    return out;
}

void write_motif_instance(std::string &out, const song::note::MotifInstance &placement) {
    out += fmt::format("motif {} {} {}", placement.motif, format_number(placement.start), placement.sound);
    append_placement_tail(out, placement.transpose, placement.tuning, placement.overrides, placement.trim);
}

void write_subtrack_instance(std::string &out, const song::note::SubtrackInstance &placement) {
    out += fmt::format("subtrack {} {}", placement.layer, format_number(placement.start));
    // Unlike a motif placement, a subtrack may come without a sound; the head line then runs from
    // the start directly into the tail.
    if (placement.sound) {
        out += ' ' + *placement.sound;
    }
    append_placement_tail(out, placement.transpose, placement.tuning, placement.overrides, placement.trim);
}

} // namespace tunesmith::track::format
