/*
 * Reads what follows the target of a jump into a multisong::Jump. The clauses are optional but
 * come in one fixed order: a skip number, tempo, via, then if. parse_jump_clauses peeks at the
 * next token, consumes it only once it knows which clause begins there, and hands everything after
 * "if" to parse_condition. The caller must already have taken the target off the token stream,
 * because both functions go on from wherever it stands. The first bad token ends the parse with an
 * error that carries the line number.
 */
#include <tunesmith/track/format/jump_clauses.hpp>

namespace tunesmith::track::format {

namespace {

// Takes two bytes in UTF-8, so code that strips it has to use size() and not 1.
constexpr std::string_view multiplication_sign = "\u00d7";

std::expected<multisong::JumpCondition, ParseError> parse_condition(Tokens &tokens, std::size_t line) {
    using multisong::JumpCondition;
    const auto source = tokens.next();
    if (!source) {
        return std::unexpected(err(line, "condition needs a source"));
    }
    JumpCondition condition;
    if (*source == "plays") {
        condition.source = JumpCondition::Plays{};
    } else if (*source == "random") {
        condition.source = JumpCondition::Random{};
    } else {
        // Words other than plays and random become a parameter name, so "tension > 0.5" compares a
        // parameter called tension.
        condition.source = JumpCondition::Param{std::string(*source)};
    }
    const auto symbol = tokens.next();
    if (!symbol) {
        return std::unexpected(err(line, "condition needs a comparison"));
    }
    const auto comparison = multisong::comparison_from_symbol(*symbol);
    if (!comparison) {
        return std::unexpected(err(line, fmt::format("unknown comparison '{}'", *symbol)));
    }
    condition.comparison = *comparison;
    const auto value = tokens.next();
    if (!value) {
        return std::unexpected(err(line, "condition needs a value"));
    }
    // The source decides how the value is read: plays accepts 3 but neither 2.5 nor -1, while the
    // other sources accept whatever parse_float does.
    if (std::holds_alternative<JumpCondition::Plays>(condition.source)) {
        const auto whole = parse_unsigned(*value);
        if (!whole) {
            return std::unexpected(
                err(line, fmt::format("plays condition needs a whole number, got '{}'", *value)));
        }
        // A float holds whole numbers exactly up to 16777216; larger counts may be rounded.
        condition.value = static_cast<float>(*whole);
    } else {
        auto number = parse_float(*value, line, "condition value");
        if (!number) {
            return std::unexpected(number.error());
        }
        condition.value = *number;
    }
    // The condition is the last clause, so a leftover token can only be a mistake.
    if (tokens.peek()) {
        return std::unexpected(err(line, "extra tokens after condition"));
    }
    return condition;
}

} // namespace

std::expected<multisong::Jump, ParseError> parse_jump_clauses(Tokens &tokens, std::size_t line,
                                                              std::string_view label, std::string target) {
    multisong::Jump jump;
    jump.target = std::move(target);

    auto next = tokens.peek();
    if (!next) {
        return jump;
    }
    // A first token that is no clause word must be the skip. A misspelt clause word therefore
    // fails here as an invalid number.
    if (*next != "tempo" && *next != "via" && *next != "if") {
        tokens.next();
        auto skip = parse_float(*next, line, fmt::format("{} skip", label));
        if (!skip) {
            return std::unexpected(skip.error());
        }
        jump.skip = *skip;
        next = tokens.peek();
    }
    if (next && *next == "tempo") {
        tokens.next();
        const auto value = tokens.next();
        if (!value) {
            return std::unexpected(err(line, fmt::format("{} 'tempo' needs a value", label)));
        }
        std::string_view text = *value;
        const bool carry = text.starts_with(multiplication_sign) || text.starts_with('*');
        if (carry) {
            // Cuts off just the sign, so "*1.5" leaves "1.5" and becomes a carry factor, while a
            // plain "140" is an absolute tempo.
            text.remove_prefix(text.starts_with('*') ? 1 : multiplication_sign.size());
            auto factor = parse_float(text, line, "jump tempo carry factor");
            if (!factor) {
                return std::unexpected(factor.error());
            }
            jump.tempo = multisong::JumpTempo::carry(*factor);
        } else {
            auto bpm = parse_float(text, line, "jump tempo");
            if (!bpm) {
                return std::unexpected(bpm.error());
            }
            jump.tempo = multisong::JumpTempo::absolute(*bpm);
        }
        next = tokens.peek();
    }
    if (next && *next == "via") {
        tokens.next();
        const auto motif = tokens.next();
        if (!motif) {
            return std::unexpected(err(line, fmt::format("{} 'via' needs a motif name", label)));
        }
        const auto sound_word = tokens.next();
        if (!sound_word) {
            return std::unexpected(err(line, fmt::format("{} 'via' needs 'sound <name>'", label)));
        }
        if (*sound_word != "sound") {
            return std::unexpected(err(line, fmt::format("expected 'sound', got '{}'", *sound_word)));
        }
        const auto sound = tokens.next();
        if (!sound) {
            return std::unexpected(err(line, fmt::format("{} 'via sound' needs a sound name", label)));
        }
        jump.transition = song::JumpTransition{std::string(*motif), std::string(*sound)};
        next = tokens.peek();
    }
    if (!next) {
        return jump;
    }
    // Also catches clauses out of order: a tempo written after via ends up here as "expected 'if',
    // got 'tempo'".
    if (*next != "if") {
        return std::unexpected(err(line, fmt::format("expected 'if', got '{}'", *next)));
    }
    tokens.next();
    auto condition = parse_condition(tokens, line);
    if (!condition) {
        return std::unexpected(condition.error());
    }
    jump.condition = std::move(*condition);
    return jump;
}

} // namespace tunesmith::track::format
