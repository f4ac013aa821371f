#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <tunesmith/song/arpeggio.hpp>
#include <tunesmith/song/curve.hpp>

namespace tunesmith::song::note {

// One segment of a note's pitch trajectory: `delta` steps over `length` beats; a length of 0 is a jump.
struct NoteSegment {
    float delta = 0.0f;
    float length = 0.0f;
    Curve curve = Curve::ease();

    bool operator==(const NoteSegment &) const = default;
};

// A pitch trajectory: the segments before the last one, and the last one (every note has one).
struct Trajectory {
    std::vector<NoteSegment> segments;
    NoteSegment last_segment;
};

// Builds a trajectory from breakpoints (x a fraction of the note, y a pitch offset) over `length` beats.
Trajectory trajectory_from_curve(std::span<const WavePoint> points, float length);

// One "note" override line of a placement; the fields that are set replace the placed note's.
struct NoteOverride {
    std::uint32_t index = 0;
    bool skip = false;
    std::optional<float> pitch;
    std::optional<float> start;
    std::optional<float> duration;
    std::optional<float> glide;
    std::optional<float> volume;
    std::optional<std::string> text;
    std::optional<std::vector<WavePoint>> pitch_curve;

    bool operator==(const NoteOverride &) const = default;
};

// Only notes whose index i satisfies first <= i < first + count are placed.
struct Trim {
    std::uint32_t first = 0;
    std::uint32_t count = 0;

    bool contains(std::size_t index) const { return index >= first && index - first < count; }
    bool operator==(const Trim &) const = default;
};

// The override a placement uses for a note: the first one for its index, or null.
const NoteOverride *first_override(std::span<const NoteOverride> overrides, std::size_t index);

struct Note {
    std::string sound;
    float start = 0.0f;
    float pitch = 0.0f;
    std::vector<NoteSegment> segments;
    NoteSegment last_segment;
    float volume = 1.0f;
    // x is the fraction of the note, y a gain factor.
    std::vector<WavePoint> volume_curve;
    // 0 and 1 both mean once.
    std::uint32_t pitch_repeat = 0;
    std::uint32_t volume_repeat = 0;
    sound::Arpeggio arpeggio;
    std::string text;
    bool text_marked = false;

    // The sum of the segment lengths.
    float duration() const;
    // Replaces the motion by the breakpoints laid over the note's current duration.
    void set_pitch_curve(std::span<const WavePoint> points);
    // The motion as breakpoints; none for a flat note.
    std::vector<WavePoint> pitch_curve() const;
    // A copy of the note with the override's fields applied; the note itself when there is none.
    Note apply_override(const NoteOverride *override_line) const;

    bool operator==(const Note &) const = default;
};

// One "motif" line: a motif's notes placed at `start`, all played by `sound`.
struct MotifInstance {
    std::string motif;
    float start = 0.0f;
    std::string sound;
    float transpose = 0.0f;
    std::optional<std::string> tuning;
    std::optional<Trim> trim;
    std::vector<NoteOverride> overrides;

    bool operator==(const MotifInstance &) const = default;
};

// One "subtrack" line: another layer's notes placed at `start`; `sound` replaces theirs when set.
struct SubtrackInstance {
    std::string layer;
    float start = 0.0f;
    std::optional<std::string> sound;
    float transpose = 0.0f;
    std::optional<std::string> tuning;
    std::optional<Trim> trim;
    std::vector<NoteOverride> overrides;

    bool operator==(const SubtrackInstance &) const = default;
};

} // namespace tunesmith::song::note
