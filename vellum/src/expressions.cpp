/*
 * Turns the text of a value into a value tree. The text is cut into tokens, and a recursive reader
 * consumes them in prefix order: an operator word comes first, then its two operands, with
 * optional brackets around a value. The reader and its caller share one token index, so take_value
 * can read a value from the middle of a longer line and leave the index behind it. expression is
 * the strict form that accepts nothing after the value.
 */
#include <vellum/expressions.hpp>

#include <sectline/text.hpp>

#include <vellum/number.hpp>
#include <vellum/point_error.hpp>

namespace vellum::parse {

namespace {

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

struct Reader {
    std::span<const std::string> tokens;
    // A reference, so that nested reads and the caller see the same progress. After a failure it
    // may already have moved past some tokens.
    std::size_t &index;
    const NameMap<float> &parameters;
    std::string_view context;

    // Quotes the whole token list, not just the part that failed.
    Error malformed() const { return to_error(PointError::Value{joined(tokens)}); }

    // Reads one value starting at index. The depth grows by one for each bracket and each operand
    // level, which bounds the recursion on deeply nested input; running out of tokens fails the
    // same way.
    std::expected<values::Value, Error> read(std::size_t depth) {
        if (index >= tokens.size() || depth > max_expression_depth) {
            return std::unexpected(malformed());
        }
        const std::string &token = tokens[index++];
        if (token == "(") {
            auto inner = read(depth + 1);
            if (!inner) {
                return inner;
            }
            // A bracket pair holds exactly one value, so "( 1 2 )" fails at the 2.
            if (index >= tokens.size() || tokens[index] != ")") {
                return std::unexpected(malformed());
            }
            ++index;
            return inner;
        }
        // Operators are tried before numbers and parameters, so a parameter that shares an
        // operator's word cannot be reached by name.
        if (auto op = values::operator_from_word(token)) {
            auto left = read(depth + 1);
            if (!left) {
                return left;
            }
            // Both operands advance the same index, so they are read in separate statements: as
            // call arguments their order would be unspecified.
            auto right = read(depth + 1);
            if (!right) {
                return right;
            }
            return values::Value::operation(*op, std::move(*left), std::move(*right));
        }
        if (auto value = number(token)) {
            return values::Value::number(*value);
        }
        if (auto found = index_of(parameters, token)) {
            // The tree stores the parameter's position in the map, not its value, so it can be
            // resolved later against other values.
            return values::Value::parameter(*found);
        }
        return std::unexpected(Error::UnknownParameter{token, std::string(context)});
    }
};

} // namespace

// Pads brackets with spaces so that they become tokens of their own: "(a)" gives "(", "a" and ")".
std::vector<std::string> split_tokens(std::string_view text) {
    std::string spaced;
    spaced.reserve(text.size());
    for (char c : text) {
        if (c == '(' || c == ')') {
            spaced += ' ';
            spaced += c;
            spaced += ' ';
        } else {
            spaced += c;
        }
    }
    std::vector<std::string> tokens;
    for (auto word : sectline::split_words(spaced)) {
        tokens.emplace_back(word);
    }
    return tokens;
}

std::expected<values::Value, Error> take_value(std::span<const std::string> tokens, std::size_t &index,
                                               const NameMap<float> &parameters, std::string_view context) {
    return Reader{tokens, index, parameters, context}.read(0);
}

std::expected<values::Value, Error> expression(std::string_view text, const NameMap<float> &parameters,
                                               std::string_view context) {
    auto tokens = split_tokens(text);
    std::size_t index = 0;
    auto value = take_value(tokens, index, parameters, context);
    if (!value) {
        return value;
    }
    // Rejects leftovers: "1 2" reads the 1 and stops with index 1 of 2. The error quotes the text
    // as it was given.
    if (index != tokens.size()) {
        return std::unexpected(to_error(PointError::Value{std::string(text)}));
    }
    return value;
}

} // namespace vellum::parse
