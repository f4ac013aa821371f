// The lines of the Parameters, Colors and Points sections.
#include <vellum/assembly.hpp>

#include <sectline/text.hpp>

#include <vellum/expressions.hpp>
#include <vellum/number.hpp>
#include <vellum/point_error.hpp>

namespace vellum::parse {

namespace {

using quadrel::vector::Vector;

// Puts a line back together for error messages, since name and rest are stored apart.
std::string name_and_rest(std::string_view name, std::string_view rest) {
    return fmt::format("{} {}", name, rest);
}

// Reads a fixed point. Words after the second are ignored.
std::expected<void, Error> coordinate_line(PointTables &tables, const std::string &name,
                                           std::string_view rest) {
    auto words = sectline::split_words(rest);
    const auto fail = [&] { return std::unexpected(to_error(PointError::Invalid{std::string(rest)})); };
    if (words.size() < 2) {
        return fail();
    }
    auto x = coordinate(words[0], false);
    auto y = coordinate(words[1], true);
    if (!x || !y) {
        return fail();
    }
    // The point holds only the offsets, and the edges go to a separate table if at least one axis
    // has one. "right-10 5" stores the point (-10, 5) and an anchor with the end edge for x and
    // none for y.
    tables.points.insert_or_assign(name, Vector{x->offset, y->offset});
    if (x->edge || y->edge) {
        tables.anchors.insert_or_assign(name, PointAnchor{x->edge, y->edge});
    }
    return {};
}

// Reads a list of positions written as plain numbers; edge names are not accepted here.
std::expected<void, Error> list_line(PointTables &tables, const std::string &name, std::string_view rest) {
    auto tokens = split_tokens(rest);
    const auto fail = [&] { return std::unexpected(to_error(PointError::List{std::string(rest)})); };
    // The first token is the word "list", so the rest must pair up: "list 0 0 4 2" has 5 tokens
    // and gives two positions. "list" alone gives an empty list. The subtraction relies on that
    // first token being there, which finalize_points has tested.
    if ((tokens.size() - 1) % 2 != 0) {
        return fail();
    }
    std::vector<Vector> positions;
    for (std::size_t i = 1; i + 1 < tokens.size(); i += 2) {
        auto x = number(tokens[i]);
        auto y = number(tokens[i + 1]);
        if (!x || !y) {
            return fail();
        }
        positions.push_back({*x, *y});
    }
    tables.lists.insert_or_assign(name, std::move(positions));
    return {};
}

// Reads a point derived from two others: the word "segment", both end names, a fraction, then
// optional pairs of keyword and value. What is stored is the rule with the indices of its ends,
// not a computed position.
std::expected<void, Error> segment_line(PointTables &tables, const NameMap<std::string> &lines,
                                        const NameMap<float> &parameters, const std::string &name,
                                        std::string_view rest) {
    auto tokens = split_tokens(rest);
    const auto malformed = [&] {
        return std::unexpected(to_error(PointError::Derivation{std::string(rest)}));
    };
    if (tokens.size() < 3) {
        return malformed();
    }
    std::size_t ends[2]{};
    for (int k = 0; k < 2; ++k) {
        const std::string &end = tokens[1 + k];
        auto found = index_of(tables.points, end);
        if (!found) {
            // Ends are searched among the points read so far. A name that has a line but no point
            // yet, including the segment's own name, is used too early; a name without a line is
            // unknown.
            if (lines.contains(end)) {
                return std::unexpected(Error::DerivedOutOfOrder{name, end});
            }
            return std::unexpected(Error::UnknownPoint{end, name});
        }
        ends[k] = *found;
    }
    // Tokens 0 to 2 are the keyword and the two ends.
    std::size_t index = 3;
    auto fraction = take_value(tokens, index, parameters, name);
    if (!fraction) {
        return std::unexpected(std::move(fraction.error()));
    }
    // The parallel and orthogonal parts are zero unless a keyword below sets them; if one is
    // repeated, the last value holds.
    values::Derivation derivation{std::move(*fraction), values::Value::number(0.0f),
                                  values::Value::number(0.0f), ends[0], ends[1]};
    while (index < tokens.size()) {
        const std::string &keyword = tokens[index++];
        // The value is read before the keyword is tested, so a bad value is reported even after an
        // unknown keyword.
        auto value = take_value(tokens, index, parameters, name);
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        if (keyword == "parallel") {
            derivation.parallel = std::move(*value);
        } else if (keyword == "orthogonal") {
            derivation.orthogonal = std::move(*value);
        } else {
            return malformed();
        }
    }
    // The point needs an entry now, so that later segments and the draw commands can find its
    // index.
    tables.points.insert_or_assign(name, Vector{});
    tables.derived.insert_or_assign(name, std::move(derivation));
    return {};
}

// A line without words gives an empty keyword, goes on to coordinate_line and fails there for lack
// of two words.
std::string_view first_word(std::string_view rest) {
    auto words = sectline::split_words(rest);
    return words.empty() ? std::string_view{} : words[0];
}

} // namespace

// Parameters are plain numbers, not expressions, so none can refer to another and their order does
// not matter.
std::expected<NameMap<float>, Error> finalize_parameters(const NameMap<std::string> &lines) {
    NameMap<float> parameters;
    for (const auto &[name, rest] : lines) {
        // number accepts no surrounding blanks, hence the trim.
        auto value = number(sectline::trim(rest));
        if (!value) {
            return std::unexpected(to_error(PointError::Parameter{name_and_rest(name, rest)}));
        }
        parameters.insert_or_assign(name, *value);
    }
    return parameters;
}

std::expected<NameMap<tincture::Color>, Error> finalize_colors(const NameMap<std::string> &lines) {
    NameMap<tincture::Color> colors;
    for (const auto &[name, rest] : lines) {
        auto color = tincture::Color::from_str(sectline::trim(rest));
        if (!color) {
            return std::unexpected(to_error(PointError::Slot{name_and_rest(name, rest)}));
        }
        colors.insert_or_assign(name, *color);
    }
    return colors;
}

// Makes a single pass in the order of lines, which is why a segment can build only on points above
// it. The first word selects the form, so a line that starts with neither "list" nor "segment" is
// read as coordinates.
std::expected<PointTables, Error> finalize_points(const NameMap<std::string> &lines,
                                                  const NameMap<float> &parameters) {
    PointTables tables;
    for (const auto &[name, rest] : lines) {
        std::string_view keyword = first_word(rest);
        std::expected<void, Error> read;
        if (keyword == "list") {
            read = list_line(tables, name, rest);
        } else if (keyword == "segment") {
            read = segment_line(tables, lines, parameters, name, rest);
        } else {
            read = coordinate_line(tables, name, rest);
        }
        if (!read) {
            return std::unexpected(std::move(read.error()));
        }
    }
    return tables;
}

} // namespace vellum::parse
