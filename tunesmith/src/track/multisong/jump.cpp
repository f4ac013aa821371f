/*
 * Converts jump comparisons to and from their symbols, evaluates them, and writes the optional
 * clauses of a jump as text. The clause writer takes its operator from the same symbol table that
 * comparison_from_symbol() searches, so a written operator can be read back.
 */
#include <tunesmith/track/multisong/jump.hpp>

#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <tallyn/saturate.hpp>

#include <tunesmith/track/format/lexical.hpp>

namespace tunesmith::track::multisong {

namespace {
// The order must match the enumerators of Comparison: both lookups below cast between the enum
// value and the index in this table.
constexpr std::array<std::string_view, 6> symbols{"<", "<=", ">", ">=", "==", "!="};

// The whole number of a "plays" value, saturated to the unsigned 32-bit range (NaN as 0).
std::uint32_t whole_plays(float value) {
    return tallyn::saturating_cast<std::uint32_t>(value);
}
} // namespace

std::string_view comparison_symbol(Comparison comparison) {
    return symbols[static_cast<std::size_t>(comparison)];
}

std::optional<Comparison> comparison_from_symbol(std::string_view symbol) {
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i] == symbol) {
            return static_cast<Comparison>(i);
        }
    }
    return std::nullopt;
}

// Equality is exact, with no tolerance. A NaN on either side makes NotEqual true and the other
// comparisons false.
bool compare(Comparison comparison, float left, float right) {
    switch (comparison) {
    case Comparison::Less:
        return left < right;
    case Comparison::LessEqual:
        return left <= right;
    case Comparison::Greater:
        return left > right;
    case Comparison::GreaterEqual:
        return left >= right;
    case Comparison::Equal:
        return left == right;
    case Comparison::NotEqual:
        return left != right;
    }
    return false;
}

// Each clause brings its own leading space, so the caller appends them straight after the target.
// A jump with a skip of 4, a transition and a condition gives ' 4 via fill sound lead if plays >=
// 3'.
void append_jump_clauses(std::string &out, const Jump &jump) {
    // Written as a negated equality, which lets 0 and -0 be left out while a NaN is still written.
    if (!(jump.skip == 0.0f)) {
        out += ' ';
        out += format::format_number(jump.skip);
    }
    if (jump.tempo) {
        out += jump.tempo->mode == JumpTempo::Mode::Carry ? " tempo \u00d7" : " tempo ";
        out += format::format_number(jump.tempo->value);
    }
    if (jump.transition) {
        out += fmt::format(" via {} sound {}", jump.transition->motif, jump.transition->sound);
    }
    if (jump.condition) {
        const JumpCondition &c = *jump.condition;
        std::string source;
        std::string value;
        if (std::holds_alternative<JumpCondition::Plays>(c.source)) {
            source = "plays";
            // A play count is written as a whole number, unlike the random and parameter
            // thresholds, which keep their fraction.
            value = fmt::format("{}", whole_plays(c.value));
        } else {
            source = std::holds_alternative<JumpCondition::Random>(c.source)
                         ? std::string("random")
                         : std::get<JumpCondition::Param>(c.source).name;
            value = format::format_number(c.value);
        }
        out += fmt::format(" if {} {} {}", source, comparison_symbol(c.comparison), value);
    }
}

} // namespace tunesmith::track::multisong
