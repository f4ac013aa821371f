/*
 * Turns one line of a showcase script into a typed step, or into an error text fit to show the
 * script's writer. The line is split into words and its first word picks the kind of step; taps
 * and waits have their own parsers, and a wait until hands the words before its timeout to the
 * condition parser. Missing words travel as empty optionals down to the number readers, which word
 * the complaint. Each parser passes the first error up unchanged, and leftover words are refused
 * rather than ignored. No state is kept between lines.
 */
#include "zoomfray/demo/showcase.hpp"

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <vector>

#include "demo/text.hpp"

namespace zoomfray::demo::showcase {
namespace {

using text::quoted;

// The upper bound for waits and timeouts; the player relies on it when it casts a wait to a step
// count, at most 36000.
constexpr float max_seconds = 600.0f;
// Used when a wait until names no timeout, so a condition that is never met still ends the wait.
constexpr float default_timeout = 12.0f;

// The order must match the values of Tap: parse_tap casts an index to Tap, and word uses a Tap as
// an index.
constexpr std::array<std::string_view, 8> tap_words = {"jump", "flip",    "turn",     "punch",
                                                       "kick", "special", "layer-up", "layer-down"};

struct ConditionWord {
    std::string_view word;
    Condition::Kind kind;
};

// Searched by word, so the order is free. The unknown condition message in parse_condition repeats
// these words by hand and has to be kept in step.
constexpr ConditionWord condition_words[] = {
    {"grounded", Condition::Kind::Grounded},
    {"airborne", Condition::Kind::Airborne},
    {"falling", Condition::Kind::Falling},
    {"rising", Condition::Kind::Rising},
    {"apex", Condition::Kind::Apex},
    {"wall-slide", Condition::Kind::WallSlide},
    {"on-wall", Condition::Kind::OnWall},
    {"speed", Condition::Kind::Speed},
    {"run-share", Condition::Kind::RunShare},
    {"up-speed", Condition::Kind::UpSpeed},
    {"x", Condition::Kind::X},
    {"near-wall", Condition::Kind::NearWall},
    {"wall-eta", Condition::Kind::WallEta},
    {"rotated", Condition::Kind::Rotated},
};

// Past the end gives nothing instead of reading outside the span, so callers can ask for a word
// before knowing it is there.
std::optional<std::string_view> word_at(std::span<const std::string_view> words, std::size_t i) {
    return i < words.size() ? std::optional(words[i]) : std::nullopt;
}

// The word as a debug-printed optional: Some("word") or None.
std::string debug_optional(std::optional<std::string_view> word) {
    return word ? fmt::format("Some({})", quoted(*word)) : std::string("None");
}

// No words give a set with nothing held, which a tap accepts and parse_step refuses for a hold. A
// repeated direction changes nothing.
std::expected<Held, std::string> held_from(std::span<const std::string_view> words) {
    Held held;
    for (const std::string_view w : words) {
        if (auto set = held.set(w); !set) {
            return std::unexpected(std::move(set.error()));
        }
    }
    return held;
}

// The second word is the button and the rest are directions held with it, as in "tap jump left
// up".
std::expected<Step, std::string> parse_tap(std::span<const std::string_view> words) {
    if (words.size() < 2) {
        return std::unexpected(std::string("tap needs a button"));
    }
    Press press;
    bool found = false;
    for (std::size_t i = 0; i < tap_words.size(); ++i) {
        if (tap_words[i] == words[1]) {
            press.button = static_cast<Tap>(i);
            found = true;
        }
    }
    if (!found) {
        return std::unexpected(
            fmt::format("unknown button {}; expected {}", quoted(words[1]), fmt::join(tap_words, ", ")));
    }
    auto held = held_from(words.subspan(2));
    if (!held) {
        return std::unexpected(std::move(held.error()));
    }
    press.held = *held;
    return press;
}

// Reads two forms, "wait 1.5" and "wait until speed >= 3 timeout 5". The first takes exactly one
// number; in the second the timeout is optional.
std::expected<Step, std::string> parse_wait(std::span<const std::string_view> words) {
    constexpr std::string_view usage = "wait needs seconds or until <condition>";
    if (words.size() < 2) {
        return std::unexpected(std::string(usage));
    }
    if (words[1] != "until") {
        if (words.size() != 2) {
            return std::unexpected(std::string(usage));
        }
        auto wait = seconds("wait", words[1]);
        if (!wait) {
            return std::unexpected(std::move(wait.error()));
        }
        return Wait{*wait};
    }
    const auto rest = words.subspan(2);
    std::size_t timeout_at = 0;
    // Stops at the end when there is no timeout word. For "speed >= 3 timeout 5" it stops at 3, so
    // the condition gets the first three words and the seconds are looked for at index 4.
    while (timeout_at < rest.size() && rest[timeout_at] != "timeout") {
        ++timeout_at;
    }
    auto condition = parse_condition(rest.first(timeout_at));
    if (!condition) {
        return std::unexpected(std::move(condition.error()));
    }
    float timeout = default_timeout;
    if (timeout_at < rest.size()) {
        // A timeout word with nothing after it yields an empty optional here, reported as "timeout
        // needs a number".
        auto read = seconds("timeout", word_at(rest, timeout_at + 1));
        if (!read) {
            return std::unexpected(std::move(read.error()));
        }
        // Anything after the timeout would be silently lost: refuse it.
        if (const auto extra = word_at(rest, timeout_at + 2)) {
            return std::unexpected(fmt::format("unexpected {} after the timeout", quoted(*extra)));
        }
        timeout = *read;
    }
    return WaitUntil{*condition, timeout};
}

} // namespace

// Adds one direction and leaves the others, so calls for several words build up a set.
std::expected<void, std::string> Held::set(std::string_view word) {
    if (word == "left") {
        left = true;
    } else if (word == "right") {
        right = true;
    } else if (word == "up") {
        up = true;
    } else if (word == "down") {
        down = true;
    } else if (word == "turn") {
        turn = true;
    } else {
        return std::unexpected(
            fmt::format("unknown direction {}; expected left, right, up, down or turn", quoted(word)));
    }
    return {};
}

std::string_view word(Tap tap) {
    // at throws for a value outside the table rather than reading past it.
    return tap_words.at(static_cast<std::size_t>(tap));
}

// The label opens the error text, so each caller's message names the value it was reading.
std::expected<float, std::string> number(std::string_view label, std::optional<std::string_view> word) {
    if (!word) {
        return std::unexpected(fmt::format("{} needs a number", label));
    }
    const auto value = text::parse_float(*word);
    // Infinity has to be refused: as a near-wall limit it would be met even with no wall at all,
    // which is measured as an infinite distance.
    if (!value || !std::isfinite(*value)) {
        return std::unexpected(fmt::format("{}: expected a number, got {}", label, quoted(*word)));
    }
    return *value;
}

std::expected<float, std::string> seconds(std::string_view label, std::optional<std::string_view> word) {
    auto value = number(label, word);
    // Both ends are allowed, so "wait 0" is valid. An error from number skips this test and is
    // returned as it is.
    if (value && !(*value >= 0.0f && *value <= max_seconds)) {
        return std::unexpected(fmt::format("{}: expected 0 to {} seconds, got {}", label,
                                           text::shortest(max_seconds), text::shortest(*value)));
    }
    return value;
}

// Words must hold the condition alone, from its name on; parse_wait cuts off the timeout first.
std::expected<Condition, std::string> parse_condition(std::span<const std::string_view> words) {
    if (words.empty()) {
        return std::unexpected(std::string("wait until needs a condition"));
    }
    const ConditionWord *found = nullptr;
    for (const ConditionWord &candidate : condition_words) {
        if (candidate.word == words[0]) {
            found = &candidate;
        }
    }
    if (found == nullptr) {
        return std::unexpected(fmt::format(
            "unknown condition {}; expected grounded, airborne, falling, rising, apex, wall-slide, on-wall, "
            "speed, run-share, up-speed, x, near-wall, wall-eta or rotated",
            quoted(words[0])));
    }
    // Conditions without a number or comparison keep these defaults.
    Condition condition{found->kind, Compare::AtLeast, 0.0f};
    // Counts the words consumed so far; it is both where read_number looks next and what the
    // leftover test at the end compares with.
    std::size_t used = 1;
    const auto read_number = [&](std::string_view label) -> std::expected<void, std::string> {
        auto value = number(label, word_at(words, used));
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        condition.value = *value;
        ++used;
        return {};
    };
    std::expected<void, std::string> read;
    switch (found->kind) {
    case Condition::Kind::Speed:
    case Condition::Kind::UpSpeed:
    case Condition::Kind::X: {
        // A missing word equals neither sign, so it ends in the error below and prints as None.
        const auto compare = word_at(words, 1);
        if (compare == ">=") {
            condition.compare = Compare::AtLeast;
        } else if (compare == "<=") {
            condition.compare = Compare::AtMost;
        } else {
            return std::unexpected(fmt::format("expected >= or <=, got {}", debug_optional(compare)));
        }
        // Set before reading, since the number follows the comparison: in "speed >= 3" it is word
        // 2, and reading it brings used to 3, the full length.
        used = 2;
        read = read_number(found->word);
        break;
    }
    case Condition::Kind::Rotated:
        read = read_number("rotated degrees");
        // The player compares the size of the turn, so -360 and 360 ask for the same. After a
        // failed read this only touches the default 0, and the error is returned below.
        condition.value = std::fabs(condition.value);
        break;
    case Condition::Kind::RunShare:
        read = read_number("run-share percent");
        break;
    case Condition::Kind::WallEta:
        read = read_number("wall-eta seconds");
        break;
    case Condition::Kind::NearWall:
        read = read_number("near-wall distance");
        break;
    default:
        // The remaining kinds take no number; read stays a success, and a number written after
        // them is refused as a leftover.
        break;
    }
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    if (used < words.size()) {
        return std::unexpected(fmt::format("unexpected {} after the condition", quoted(words[used])));
    }
    return condition;
}

std::expected<Step, std::string> parse_step(std::string_view line) {
    const std::vector<std::string_view> words = text::words(line);
    if (words.empty()) {
        return std::unexpected(std::string("empty step"));
    }
    const std::string_view first = words[0];
    const std::span<const std::string_view> all(words);
    if (first == "tap") {
        return parse_tap(all);
    }
    if (first == "hold") {
        auto held = held_from(all.subspan(1));
        if (!held) {
            return std::unexpected(std::move(held.error()));
        }
        // A hold of nothing would replace the held set with an empty one and act as a release, so
        // it has to be written as release.
        if (!held->any()) {
            return std::unexpected(std::string(
                "hold needs a direction or turn (left, right, up, down, turn); use release to let go"));
        }
        return Hold{*held};
    }
    if (first == "wait") {
        return parse_wait(all);
    }
    // With extra words this does not match and the line falls through to the unknown step error;
    // the same goes for release.
    if (first == "record" && words.size() == 1) {
        return StartRecording{};
    }
    if (first == "release" && words.size() == 1) {
        return Release{};
    }
    if (first == "caption") {
        if (words.size() == 1) {
            return std::unexpected(std::string("caption needs text or off"));
        }
        // Only a lone off clears the caption; "caption off the wall" shows the text "off the
        // wall".
        if (words.size() == 2 && words[1] == "off") {
            return Caption{std::nullopt};
        }
        // The words are joined again with single spaces, so the spacing typed in the script is not
        // kept.
        return Caption{fmt::format("{}", fmt::join(all.subspan(1), " "))};
    }
    return std::unexpected(
        fmt::format("unknown step {}; expected hold, release, tap, wait, caption or record", quoted(first)));
}

} // namespace zoomfray::demo::showcase
