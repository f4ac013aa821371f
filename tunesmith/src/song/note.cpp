/*
 * Converts a note's pitch shape between two forms and applies placement overrides. A point list
 * holds positions as fractions of the note with pitch offsets from its start; a segment chain
 * holds lengths and relative pitch changes, with the last segment kept apart. Overrides work on a
 * copy and rebuild the chain from points whenever shape or duration changes.
 */
#include <tunesmith/song/note.hpp>

namespace tunesmith::song::note {

// For length 4, the points (0, 0) and (0.5, 2) give one segment rising 2 over length 2, then a
// flat last segment of length 2.
Trajectory trajectory_from_curve(std::span<const WavePoint> points, float length) {
    Trajectory trajectory;
    if (points.empty()) {
        trajectory.last_segment = NoteSegment{0.0f, length, Curve::ease()};
        return trajectory;
    }
    // The segment made last is held back: it becomes `last_segment`, the ones before it `segments`.
    std::optional<NoteSegment> held;
    const auto emit = [&](NoteSegment segment) {
        if (held) {
            trajectory.segments.push_back(*held);
        }
        held = segment;
    };
    const WavePoint &first = points.front();
    // A curve that starts off pitch becomes a zero-length segment, an instant jump at the start.
    if (first.y != 0.0f) {
        emit(NoteSegment{first.y, 0.0f, Curve::linear()});
    }
    if (first.x * length > 0.0f) {
        emit(NoteSegment{0.0f, first.x * length, Curve::ease()});
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const WavePoint &previous = points[i - 1];
        emit(NoteSegment{points[i].y - previous.y, (points[i].x - previous.x) * length, previous.curve});
    }
    const float reached = points.back().x * length;
    // The !held case covers a single point at (0, 0) with length 0: nothing has been emitted by
    // then, and the dereference below needs a segment.
    if (length > reached || !held) {
        emit(NoteSegment{0.0f, length - reached, Curve::ease()});
    }
    trajectory.last_segment = *held;
    return trajectory;
}

// The first match wins among duplicates; null means no override, which apply_override accepts.
const NoteOverride *first_override(std::span<const NoteOverride> overrides, std::size_t index) {
    for (const auto &candidate : overrides) {
        if (candidate.index == index) {
            return &candidate;
        }
    }
    return nullptr;
}

float Note::duration() const {
    float total = 0.0f;
    for (const auto &segment : segments) {
        total += segment.length;
    }
    return total + last_segment.length;
}

void Note::set_pitch_curve(std::span<const WavePoint> points) {
    // The duration is read from the old segments before they are replaced.
    auto trajectory = trajectory_from_curve(points, duration());
    segments = std::move(trajectory.segments);
    last_segment = trajectory.last_segment;
}

std::vector<WavePoint> Note::pitch_curve() const {
    // A flat note gives an empty list, which trajectory_from_curve turns back into one flat
    // segment.
    if (segments.empty() && last_segment.delta == 0.0f) {
        return {};
    }
    const float total_length = duration();
    const auto fraction = [&](float t) { return total_length > 0.0f ? t / total_length : 0.0f; };
    std::vector<WavePoint> points;
    points.reserve(segments.size() + 2);
    float t = 0.0f;
    float p = 0.0f;
    const auto visit = [&](const NoteSegment &segment) {
        points.push_back(WavePoint{fraction(t), p, segment.curve});
        t += segment.length;
        p += segment.delta;
    };
    for (const auto &segment : segments) {
        visit(segment);
    }
    visit(last_segment);
    points.push_back(WavePoint{fraction(t), p, Curve::linear()});
    // A zero-length first segment puts two points at 0; dropping the first makes the list start at
    // the pitch jumped to.
    if (points.size() >= 2 && points[1].x == 0.0f) {
        points.erase(points.begin());
    }
    return points;
}

Note Note::apply_override(const NoteOverride *override_line) const {
    Note placed = *this;
    if (override_line == nullptr) {
        return placed;
    }
    const NoteOverride &o = *override_line;
    const float length = o.duration.value_or(duration());
    const auto rebuild = [&](std::span<const WavePoint> points) {
        auto trajectory = trajectory_from_curve(points, length);
        placed.segments = std::move(trajectory.segments);
        placed.last_segment = trajectory.last_segment;
    };
    // An explicit curve wins over a glide, and either one uses the new length. A duration alone
    // stretches the existing shape: going from 2 to 4, a bend that ended at 1 ends at 2. A glide
    // of 0 gives an empty ramp and so a flat note.
    if (o.pitch_curve) {
        rebuild(*o.pitch_curve);
    } else if (o.glide) {
        rebuild(ramp_curve(*o.glide, Curve::ease()));
    } else if (o.duration) {
        rebuild(pitch_curve());
    }
    if (o.pitch) {
        placed.pitch = *o.pitch;
    }
    if (o.start) {
        placed.start = *o.start;
    }
    if (o.volume) {
        placed.volume = *o.volume;
    }
    if (o.text) {
        placed.text = *o.text;
    }
    return placed;
}

} // namespace tunesmith::song::note
