/*
 * Parses one modifier line, such as "array 5 step 10 0", into a Modifier. The line is split into
 * tokens, the first selects a reader, and the readers advance one shared index as they consume the
 * rest. Point names become positions in the point map, and amounts are read against the
 * parameters. Once a reader succeeds, parse_modifier checks that no token is left over, so readers
 * need not reject trailing words themselves.
 */
#include <vellum/modifier_lines.hpp>

#include <vellum/expressions.hpp>
#include <vellum/modifier_error.hpp>

namespace vellum::modifiers {

namespace {

using Points = NameMap<quadrel::vector::Vector>;

// Rebuilds a line for error messages with single spaces, so the original spacing is not preserved.
std::string joined(std::span<const std::string> tokens) {
    std::string out;
    for (const auto &token : tokens) {
        if (!out.empty()) {
            out += ' ';
        }
        out += token;
    }
    return out;
}

Error invalid(std::string_view text) {
    return to_error(ModifierError::Invalid{std::string(text)});
}

// Holds views and references only, so the tokens, maps and index must outlive it. Each method
// expects the index at its first unread token and leaves it just past what it consumed.
struct LineReader {
    std::string_view line;
    std::span<const std::string> tokens;
    // A reference, so that parse_modifier sees how far the readers got.
    std::size_t &index;
    const Points &points;
    const NameMap<float> &parameters;
    std::string_view path;

    bool at_end() const { return index >= tokens.size(); }

    std::expected<values::Value, Error> value() { return parse::take_value(tokens, index, parameters, path); }

    // Answers the point's position in the map, not its name. A missing token is an invalid line,
    // while an unmatched name gets its own error with the path.
    std::expected<std::size_t, Error> point() {
        if (at_end()) {
            return std::unexpected(invalid(line));
        }
        // The index moves on before the lookup. A failure ends the whole parse, so it is not moved
        // back.
        const std::string &name = tokens[index++];
        if (auto found = index_of(points, name)) {
            return *found;
        }
        return std::unexpected(Error::UnknownPoint{name, std::string(path)});
    }

    // Reads "mirror x" or "mirror y", optionally followed by "about" and a point name.
    std::expected<Modifier, Error> mirror() {
        if (at_end() || (tokens[index] != "x" && tokens[index] != "y")) {
            return std::unexpected(invalid(line));
        }
        Modifier::Mirror mirror{tokens[index] == "x" ? Axis::X : Axis::Y, std::nullopt};
        ++index;
        // Any other word here is left unread and is then refused by the check for leftovers in
        // parse_modifier.
        if (!at_end() && tokens[index] == "about") {
            ++index;
            auto about = point();
            if (!about) {
                return std::unexpected(std::move(about.error()));
            }
            mirror.about = *about;
        }
        return Modifier{mirror};
    }

    // Both forms begin with the count, and the word after it decides: "array 5 step 10 0" reads
    // two offsets, "array 6 around c 60" a point and an angle.
    std::expected<Modifier, Error> array() {
        auto count = value();
        if (!count) {
            return std::unexpected(std::move(count.error()));
        }
        if (at_end()) {
            return std::unexpected(invalid(line));
        }
        const std::string &word = tokens[index];
        if (word == "step") {
            ++index;
            auto x = value();
            if (!x) {
                return std::unexpected(std::move(x.error()));
            }
            auto y = value();
            if (!y) {
                return std::unexpected(std::move(y.error()));
            }
            return Modifier{Modifier::Array{std::move(*count), std::move(*x), std::move(*y)}};
        }
        if (word == "around") {
            ++index;
            auto center = point();
            if (!center) {
                return std::unexpected(std::move(center.error()));
            }
            // The angle starts out absent. Left so, Stacking::array_around spreads the copies over
            // a full turn.
            Modifier::ArrayAround around{std::move(*count), *center, std::nullopt};
            if (!at_end()) {
                auto angle = value();
                if (!angle) {
                    return std::unexpected(std::move(angle.error()));
                }
                around.angle = std::move(*angle);
            }
            return Modifier{std::move(around)};
        }
        return std::unexpected(invalid(line));
    }

    // A bare "subdivide" means the same as "subdivide 1".
    std::expected<Modifier, Error> subdivide() {
        if (at_end()) {
            return Modifier{Modifier::Subdivide{values::Value::number(1.0f)}};
        }
        auto count = value();
        if (!count) {
            return std::unexpected(std::move(count.error()));
        }
        return Modifier{Modifier::Subdivide{std::move(*count)}};
    }

    // Selects the reader by the modifier's first word, with the index already past it.
    std::expected<Modifier, Error> rest(std::string_view word) {
        if (word == "array") {
            return array();
        }
        if (word == "mirror") {
            return mirror();
        }
        if (word == "smooth") {
            // Takes no arguments, so "smooth 2" succeeds here and fails on the leftover token in
            // parse_modifier.
            return Modifier{Modifier::Smooth{}};
        }
        if (word == "jitter") {
            return procedural::parse_jitter(tokens, index, parameters, path);
        }
        if (word == "scatter") {
            return procedural::parse_scatter(tokens, index, parameters, path);
        }
        if (word == "subdivide") {
            return subdivide();
        }
        return std::unexpected(invalid(line));
    }
};

} // namespace

// Steps over the expected word, or fails without moving the index. The end of the tokens counts as
// a mismatch.
std::expected<void, Error> keyword(std::span<const std::string> tokens, std::size_t &index,
                                   std::string_view word) {
    if (index < tokens.size() && tokens[index] == word) {
        ++index;
        return {};
    }
    // Only tokens are at hand here, so the error shows them joined again and not the line as
    // typed.
    return std::unexpected(invalid(joined(tokens)));
}

// A blank line is an error here, so callers have to skip such lines beforehand.
std::expected<Modifier, Error> parse_modifier(std::string_view line, const Points &points,
                                              const NameMap<float> &parameters, std::string_view path) {
    const std::vector<std::string> tokens = parse::split_tokens(line);
    if (tokens.empty()) {
        return std::unexpected(invalid(line));
    }
    // Starts at 1 because token 0, the modifier's word, is passed to the reader directly.
    std::size_t index = 1;
    LineReader reader{line, tokens, index, points, parameters, path};
    auto modifier = reader.rest(tokens[0]);
    if (!modifier) {
        return modifier;
    }
    // Every token must be used: "mirror x y" is refused because the reader stops after "x".
    if (index != tokens.size()) {
        return std::unexpected(invalid(line));
    }
    return modifier;
}

namespace procedural {

// Reads an amount, the word "seed" and a seed, as in "jitter 2 seed 7". Signs and ranges are not
// checked at this stage.
std::expected<Modifier, Error> parse_jitter(std::span<const std::string> tokens, std::size_t &index,
                                            const NameMap<float> &parameters, std::string_view path) {
    auto amount = parse::take_value(tokens, index, parameters, path);
    if (!amount) {
        return std::unexpected(std::move(amount.error()));
    }
    if (auto seed_word = keyword(tokens, index, "seed"); !seed_word) {
        return std::unexpected(std::move(seed_word.error()));
    }
    auto seed = parse::take_value(tokens, index, parameters, path);
    if (!seed) {
        return std::unexpected(std::move(seed.error()));
    }
    return Modifier{Modifier::Jitter{std::move(*amount), std::move(*seed)}};
}

// Reads four parts in fixed order, as in "scatter 50 seed 3 within r spacing 4". None of them may
// be left out.
std::expected<Modifier, Error> parse_scatter(std::span<const std::string> tokens, std::size_t &index,
                                             const NameMap<float> &parameters, std::string_view path) {
    auto count = parse::take_value(tokens, index, parameters, path);
    if (!count) {
        return std::unexpected(std::move(count.error()));
    }
    if (auto word = keyword(tokens, index, "seed"); !word) {
        return std::unexpected(std::move(word.error()));
    }
    auto seed = parse::take_value(tokens, index, parameters, path);
    if (!seed) {
        return std::unexpected(std::move(seed.error()));
    }
    if (auto word = keyword(tokens, index, "within"); !word) {
        return std::unexpected(std::move(word.error()));
    }
    // The region is one token taken whole; past the end it is empty and the next word fails.
    std::string region = index < tokens.size() ? tokens[index] : std::string();
    // Moves on even when no token was left. The index then lies beyond the end, which keyword
    // handles by comparing with less-than, so the line fails on the missing "spacing".
    ++index;
    if (auto word = keyword(tokens, index, "spacing"); !word) {
        return std::unexpected(std::move(word.error()));
    }
    auto spacing = parse::take_value(tokens, index, parameters, path);
    if (!spacing) {
        return std::unexpected(std::move(spacing.error()));
    }
    // The region is stored as bare text; unlike the points of mirror and array, it is not looked
    // up here.
    return Modifier{
        Modifier::Scatter{std::move(*count), std::move(*seed), std::move(region), std::move(*spacing)}};
}

} // namespace procedural

} // namespace vellum::modifiers
