/*
 * Reads the nested frame blocks of an animation into durations, easings and raw overrides. Each
 * child block becomes one frame, and each of its non-blank lines is classified by its first word
 * and its word count. Names and frame numbers are kept as text here, since checking them takes the
 * assembled document, which finalize_animation has. The first bad line ends the whole animation
 * with an error.
 */
#include <vellum/animation_block.hpp>

#include <sectline/text.hpp>

#include <vellum/number.hpp>

namespace vellum::sections {

namespace {

// Merges several lambdas into one overload set for std::visit, so an error alternative without a
// matching lambda fails to compile.
template <class... F> struct Overloaded : F... { using F::operator()...; };

// Reads one non-blank frame line into the frame; `easing_seen` tells whether an easing line came.
std::expected<void, AnimationError> read_frame_line(AnimationFrame &frame, std::string_view line,
                                                    bool &duration_seen, bool &easing_seen) {
    // The caller has skipped blank lines, so there is at least one word and words[0] exists.
    auto words = sectline::split_words(line);
    // This word claims the line at any length, so it is tested before the override forms, which
    // would otherwise take "duration 2" as a value override.
    if (words[0] == "duration") {
        if (words.size() < 2) {
            return std::unexpected(AnimationError::Duration{std::string(line)});
        }
        auto duration = parse::number(words[1]);
        if (!duration) {
            return std::unexpected(AnimationError::Duration{std::string(words[1])});
        }
        frame.duration = *duration;
        duration_seen = true;
        return {};
    }
    // The word count is part of the test: "easing 10 20" falls through and is read as a position
    // for a point named "easing".
    if (words[0] == "easing" && words.size() == 2) {
        auto easing = from_word<vellum::Easing>(words[1]);
        // A second easing line is an error even when its word is valid.
        if (!easing || easing_seen) {
            return std::unexpected(AnimationError::Easing{std::string(line)});
        }
        frame.easing = *easing;
        easing_seen = true;
        return {};
    }
    // The value stays text because only finalize_frame can tell a parameter from a colour slot.
    if (words.size() == 2) {
        frame.values.push_back(ValueOverride{std::string(words[0]), std::string(words[1])});
        return {};
    }
    // A one-word line leaves both coordinates empty and so ends in the same error as an unreadable
    // coordinate.
    std::optional<parse::Coordinate> x;
    std::optional<parse::Coordinate> y;
    if (words.size() >= 3) {
        x = parse::coordinate(words[1], false);
        y = parse::coordinate(words[2], true);
    }
    if (!x || !y) {
        return std::unexpected(AnimationError::Line{std::string(line)});
    }
    // The edges are stored beside the offsets so that finalize_frame can compare them with the
    // point's own anchors.
    frame.points.push_back(PointOverride{std::string(words[0]), x->offset, y->offset, x->edge, y->edge});
    return {};
}

} // namespace

std::string to_string(const AnimationError &error) {
    using E = AnimationError;
    return std::visit(
        Overloaded{
            [](const E::MissingDuration &) { return std::string("frame has no 'duration' line"); },
            [](const E::Duration &e) { return fmt::format("invalid duration '{}'", e.text); },
            [](const E::Easing &e) { return fmt::format("invalid easing '{}'", e.line); },
            [](const E::Line &e) { return fmt::format("invalid frame line '{}'", e.line); },
        },
        error.kind());
}

// Errors are placed at the block's own line, not at the frame line that failed; the message text
// identifies the latter.
std::expected<AnimationFrame, sectdoc::ParseError> parse_frame(const sectdoc::Instance &block) {
    AnimationFrame frame;
    frame.number = block.name;
    bool duration_seen = false;
    bool easing_seen = false;
    for (const auto &raw : block.lines) {
        std::string_view line = sectline::trim(raw);
        if (line.empty()) {
            continue;
        }
        if (auto read = read_frame_line(frame, line, duration_seen, easing_seen); !read) {
            return std::unexpected(sectdoc::ParseError::section_at(block.line, std::move(read.error())));
        }
    }
    // The flag, not the stored value, shows that a duration was given; an absent easing simply
    // keeps the frame's default.
    if (!duration_seen) {
        return std::unexpected(
            sectdoc::ParseError::section_at(block.line, AnimationError(AnimationError::MissingDuration{})));
    }
    return frame;
}

// Ignores its lines and gives an animation without frames; the frames come from parse_nested,
// which reads the child blocks.
std::expected<Animation, sectdoc::ParseError> Animation::parse(std::span<const std::string>) {
    return Animation{};
}

// Frames keep the order of the child blocks, and finalize_animation later compares that order with
// their written numbers.
std::expected<Animation, sectdoc::ParseError> Animation::parse_nested(const sectdoc::Instance &block) {
    Animation animation;
    animation.frames.reserve(block.children.size());
    for (const auto &child : block.children) {
        auto frame = parse_frame(child);
        if (!frame) {
            return std::unexpected(std::move(frame.error()));
        }
        animation.frames.push_back(std::move(*frame));
    }
    return animation;
}

} // namespace vellum::sections
