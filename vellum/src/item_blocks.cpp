/*
 * Parses the line-based bodies of text, group, image, pattern and gradient blocks, and renders the
 * errors those bodies can raise. Each parse function runs one shared loop that splits a line into
 * keyword and value and passes it to the reader for that block, which fills an item in place or
 * answers an error of the block's own kind. The loop stops at the first error and attaches the
 * line's position. A repeated keyword replaces what the earlier line set, except for gradient
 * stops, which accumulate. Absent keywords leave the item's defaults, and only a gradient is
 * refused for something missing.
 */
#include <vellum/item_blocks.hpp>

#include <sectline/text.hpp>

#include "block_lines.hpp"
#include <vellum/number.hpp>
#include <vellum/path_block.hpp>

namespace vellum::sections {

namespace {

// Inherits the call operator of each lambda so that std::visit can pick one by the type held. An
// error kind that no lambda accepts stops the build instead of failing at run time.
template <class... F> struct Overloaded : F... { using F::operator()...; };

using detail::KeyedLine;
using detail::one_name;
using detail::tokens;

// Reads every non-blank line with `read`, which answers an error of the block kind; the first one
// fails at its 1-based line index.
template <class T, class Read>
std::expected<T, sectdoc::ParseError> read_lines(T item, std::span<const std::string> lines, Read read) {
    // The index counts skipped blank lines too, so the position refers to the block as written:
    // for an empty line, a good line and a bad one, the error is placed at 3.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto line = detail::keyed_line(lines[i]);
        if (!line) {
            continue;
        }
        // The reader changes the item directly. On failure the half-filled item is dropped and
        // only the error leaves, so callers don't see partial results.
        if (auto result = read(item, *line); !result) {
            return std::unexpected(sectdoc::ParseError::section_at(i + 1, std::move(result.error())));
        }
    }
    return item;
}

// The error type must be named by the caller, since it appears only in the return type. It needs a
// Name kind built from keyword and value, which lets one kind serve several keywords.
template <class E>
std::expected<void, E> name_into(std::optional<std::string> &field, const KeyedLine &line) {
    // The field is assigned only after the name has been accepted, so a bad line leaves an earlier
    // value in place.
    auto name = one_name(line.value);
    if (!name) {
        return std::unexpected(typename E::Name{std::string(line.keyword), std::string(line.value)});
    }
    field = std::move(*name);
    return {};
}

// Splits the value and accepts it only when the number of words is N: "a b c" passes for 3 and
// gives nothing for 2 or 4. What the words say is not checked.
template <std::size_t N> std::optional<std::array<std::string, N>> exactly(std::string_view value) {
    auto words = tokens(value);
    if (words.size() != N) {
        return std::nullopt;
    }
    // The words are copied into strings that the array owns, so the result does not depend on the
    // lifetime of the value.
    std::array<std::string, N> out;
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = std::string(words[i]);
    }
    return out;
}

// Keywords are compared exactly and each branch returns, so reaching the end means that no keyword
// matched.
std::expected<void, TextError> read_text_line(Text &text, const KeyedLine &line) {
    if (line.keyword == "group") {
        return name_into<TextError>(text.group, line);
    }
    if (line.keyword == "at") {
        return name_into<TextError>(text.at, line);
    }
    if (line.keyword == "content") {
        // Content is taken as it stands, empty or with inner spaces, and has no failing case here.
        text.content = std::string(line.value);
        return {};
    }
    if (line.keyword == "font") {
        // The size is the last word, so a family may contain spaces: "Some Serif 12" gives the
        // family "Some Serif" and the size 12.
        auto split = detail::split_last_space(line.value);
        std::optional<float> size;
        std::string_view family;
        if (split) {
            family = sectline::trim(split->first);
            size = parse::number(sectline::trim(split->second));
        }
        // One check covers three failures: no space to split at, as in a lone "12", nothing left
        // for the family, or a last word that is not a number. The family and size are declared
        // outside the split for this reason.
        if (!split || family.empty() || !size) {
            return std::unexpected(TextError::Font{std::string(line.value)});
        }
        text.font = FontSpec{std::string(family), *size};
        return {};
    }
    if (line.keyword == "fill") {
        // Whatever paint_of makes of the value is stored; this branch has no error of its own.
        text.fill = detail::paint_of(line.value);
        return {};
    }
    if (line.keyword == "align") {
        // The accepted words are the rows of the alignment table in keywords.cpp. The error found
        // there is dropped in favour of the text block's own kind.
        auto align = from_word<TextAlign>(line.value);
        if (!align) {
            return std::unexpected(TextError::Align{std::string(line.value)});
        }
        text.align = *align;
        return {};
    }
    // Carries the whole line and not just the keyword, so the message shows what was written.
    return std::unexpected(TextError::Unknown{std::string(line.line)});
}

// Parent, clip and mask share one naming rule and one error kind, told apart by the keyword stored
// in it. Blur and shadow are converted at once, while opacity stays text.
std::expected<void, GroupError> read_group_line(Group &group, const KeyedLine &line) {
    if (line.keyword == "opacity") {
        // Only an empty value is refused. The text is not converted to a number here, so code that
        // uses the opacity has to interpret it.
        if (line.value.empty()) {
            return std::unexpected(GroupError::Opacity{std::string()});
        }
        group.opacity = std::string(line.value);
        return {};
    }
    if (line.keyword == "parent") {
        return name_into<GroupError>(group.parent, line);
    }
    if (line.keyword == "clip") {
        return name_into<GroupError>(group.clip, line);
    }
    if (line.keyword == "mask") {
        return name_into<GroupError>(group.mask, line);
    }
    if (line.keyword == "blur") {
        auto blur = parse::number(line.value);
        if (!blur) {
            return std::unexpected(GroupError::Blur{std::string(line.value)});
        }
        group.blur = *blur;
        return {};
    }
    if (line.keyword == "shadow") {
        // The shadow's own syntax is left to parse_shadow; a failure there is reported with the
        // full value.
        auto shadow = parse_shadow(line.value);
        if (!shadow) {
            return std::unexpected(GroupError::Shadow{std::string(line.value)});
        }
        group.shadow = *shadow;
        return {};
    }
    return std::unexpected(GroupError::Unknown{std::string(line.line)});
}

// Handles the group, source and corner lines of an image. A source may be any text, while corners
// need four words, kept in the order written.
std::expected<void, ImageError> read_image_line(Image &image, const KeyedLine &line) {
    if (line.keyword == "group") {
        // ImageError has no Name kind, so name_into cannot be used here and a bad name is reported
        // through Group.
        auto name = one_name(line.value);
        if (!name) {
            return std::unexpected(ImageError::Group{std::string(line.value)});
        }
        image.group = std::move(*name);
        return {};
    }
    if (line.keyword == "source") {
        image.source = std::string(line.value);
        return {};
    }
    if (line.keyword == "corners") {
        auto corners = exactly<4>(line.value);
        if (!corners) {
            return std::unexpected(ImageError::Corners{std::string(line.value)});
        }
        image.corners = std::move(*corners);
        return {};
    }
    return std::unexpected(ImageError::Unknown{std::string(line.line)});
}

// Takes a tile line of one or more names and a repeat line of exactly three. Whether these names
// exist is not checked while reading.
std::expected<void, PatternError> read_pattern_line(Pattern &pattern, const KeyedLine &line) {
    if (line.keyword == "tile") {
        auto words = tokens(line.value);
        if (words.empty()) {
            return std::unexpected(PatternError::Tile{std::string(line.value)});
        }
        // Builds a fresh list each time, so a second tile line replaces the first one's names and
        // does not extend them.
        pattern.tiles = std::vector<std::string>(words.begin(), words.end());
        return {};
    }
    if (line.keyword == "repeat") {
        auto repeat = exactly<3>(line.value);
        if (!repeat) {
            return std::unexpected(PatternError::Repeat{std::string(line.value)});
        }
        pattern.repeat = std::move(*repeat);
        return {};
    }
    return std::unexpected(PatternError::Unknown{std::string(line.line)});
}

// The gradient's kind is optional while its lines are read.
struct GradientDraft {
    // Stays empty until a linear or radial line is read, which is how Gradient::parse notices that
    // neither came. With several such lines the last one counts.
    std::optional<GradientKind> kind;
    // Kept in the order of the lines; nothing here sorts them by offset.
    std::vector<GradientStop> stops;
};

// The linear, radial and stop lines share one Invalid kind, so the error carries the full line to
// show which of them failed.
std::expected<void, GradientError> read_gradient_line(GradientDraft &gradient, const KeyedLine &line) {
    auto invalid = [&] { return std::unexpected(GradientError::Invalid{std::string(line.line)}); };
    if (line.keyword == "linear") {
        auto points = exactly<2>(line.value);
        if (!points) {
            return invalid();
        }
        // The points array is local and not used again, so both names can be moved out of it.
        gradient.kind = GradientKind{GradientKind::Linear{std::move((*points)[0]), std::move((*points)[1])}};
        return {};
    }
    if (line.keyword == "radial") {
        // A radial line is a name followed by two numbers: "radial c 40 10" gives the name "c", a
        // radius of 40 and a focal value of 10.
        auto words = exactly<3>(line.value);
        if (!words) {
            return invalid();
        }
        auto radius = parse::number((*words)[1]);
        auto focal = parse::number((*words)[2]);
        if (!radius || !focal) {
            return invalid();
        }
        gradient.kind = GradientKind{GradientKind::Radial{std::move((*words)[0]), *radius, *focal}};
        return {};
    }
    if (line.keyword == "stop") {
        // Splits at the first space, so the offset is a single word and all the rest, once
        // trimmed, is the colour. The offset must be a number, but its range is not checked here.
        auto split = detail::split_first_space(line.value);
        if (!split) {
            return invalid();
        }
        auto offset = parse::number(split->first);
        auto color = tincture::Color::from_str(sectline::trim(split->second));
        if (!offset || !color) {
            return invalid();
        }
        gradient.stops.push_back(GradientStop{*offset, *color});
        return {};
    }
    return std::unexpected(GradientError::Unknown{std::string(line.line)});
}

} // namespace

// The Name message prints the stored keyword, so one lambda words both the group and the at
// errors, as in "invalid at 'a b'".
std::string to_string(const TextError &error) {
    using E = TextError;
    return std::visit(Overloaded{
                          [](const E::Font &e) {
                              return fmt::format("invalid font '{}' (expected a family and a size)", e.value);
                          },
                          [](const E::Align &e) { return fmt::format("invalid alignment '{}'", e.value); },
                          [](const E::Name &e) { return fmt::format("invalid {} '{}'", e.keyword, e.value); },
                          [](const E::Unknown &e) { return fmt::format("unknown text line '{}'", e.line); },
                      },
                      error.kind());
}

// The Opacity kind is raised only for an empty value, so its message ends in an empty pair of
// quotes.
std::string to_string(const GroupError &error) {
    using E = GroupError;
    return std::visit(Overloaded{
                          [](const E::Opacity &e) { return fmt::format("invalid opacity '{}'", e.value); },
                          [](const E::Blur &e) { return fmt::format("invalid blur '{}'", e.value); },
                          [](const E::Shadow &e) { return fmt::format("invalid shadow '{}'", e.value); },
                          [](const E::Name &e) { return fmt::format("invalid {} '{}'", e.keyword, e.value); },
                          [](const E::Unknown &e) { return fmt::format("unknown group line '{}'", e.line); },
                      },
                      error.kind());
}

// The message asks for four names because the reader calls exactly with 4; the two must change
// together.
std::string to_string(const ImageError &error) {
    using E = ImageError;
    return std::visit(Overloaded{
                          [](const E::Corners &e) {
                              return fmt::format("invalid corners '{}' (expected four point names)", e.value);
                          },
                          [](const E::Group &e) { return fmt::format("invalid group '{}'", e.value); },
                          [](const E::Unknown &e) { return fmt::format("unknown image line '{}'", e.line); },
                      },
                      error.kind());
}

// Both hints mirror the reader's rules, at least one word for a tile and three for a repeat, and
// need updating along with them.
std::string to_string(const PatternError &error) {
    using E = PatternError;
    return std::visit(
        Overloaded{
            [](const E::Tile &e) {
                return fmt::format("invalid tile '{}' (expected one or more path or group names)", e.value);
            },
            [](const E::Repeat &e) {
                return fmt::format("invalid repeat '{}' (expected three point names)", e.value);
            },
            [](const E::Unknown &e) { return fmt::format("unknown pattern line '{}'", e.line); },
        },
        error.kind());
}

// NoKind has no text to format, yet its lambda must build a std::string, because std::visit
// requires the same return type from every lambda.
std::string to_string(const GradientError &error) {
    using E = GradientError;
    return std::visit(
        Overloaded{
            [](const E::Invalid &e) { return fmt::format("invalid gradient '{}'", e.line); },
            [](const E::NoKind &) { return std::string("gradient has no kind line"); },
            [](const E::Unknown &e) { return fmt::format("unknown gradient line '{}'", e.line); },
        },
        error.kind());
}

// Starts from a default Text, so an empty span, or one of blank lines only, succeeds and gives
// that default.
std::expected<Text, sectdoc::ParseError> Text::parse(std::span<const std::string> lines) {
    return read_lines(Text{}, lines, read_text_line);
}
// Leaves the nested form to the sectdoc default, with the type argument saying which block to
// build.
std::expected<Text, sectdoc::ParseError> Text::parse_nested(const sectdoc::Instance &block) {
    return sectdoc::default_parse_nested<Text>(block);
}

std::expected<Group, sectdoc::ParseError> Group::parse(std::span<const std::string> lines) {
    return read_lines(Group{}, lines, read_group_line);
}
std::expected<Group, sectdoc::ParseError> Group::parse_nested(const sectdoc::Instance &block) {
    return sectdoc::default_parse_nested<Group>(block);
}

std::expected<Image, sectdoc::ParseError> Image::parse(std::span<const std::string> lines) {
    return read_lines(Image{}, lines, read_image_line);
}
std::expected<Image, sectdoc::ParseError> Image::parse_nested(const sectdoc::Instance &block) {
    return sectdoc::default_parse_nested<Image>(block);
}

// A pattern with no tile or repeat line still parses. Code that needs either one has to check for
// it.
std::expected<Pattern, sectdoc::ParseError> Pattern::parse(std::span<const std::string> lines) {
    return read_lines(Pattern{}, lines, read_pattern_line);
}
std::expected<Pattern, sectdoc::ParseError> Pattern::parse_nested(const sectdoc::Instance &block) {
    return sectdoc::default_parse_nested<Pattern>(block);
}

// Reads into a draft first, because whether a kind was given is known only after the last line.
// The finished Gradient is therefore built with a kind every time.
std::expected<Gradient, sectdoc::ParseError> Gradient::parse(std::span<const std::string> lines) {
    auto draft = read_lines(GradientDraft{}, lines, read_gradient_line);
    if (!draft) {
        return std::unexpected(std::move(draft.error()));
    }
    if (!draft->kind) {
        return std::unexpected(sectdoc::ParseError::section_at(1, GradientError(GradientError::NoKind{})));
    }
    return Gradient{std::move(*draft->kind), std::move(draft->stops)};
}
std::expected<Gradient, sectdoc::ParseError> Gradient::parse_nested(const sectdoc::Instance &block) {
    return sectdoc::default_parse_nested<Gradient>(block);
}

} // namespace vellum::sections
