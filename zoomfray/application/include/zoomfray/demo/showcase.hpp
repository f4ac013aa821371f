#pragma once
// Showcase steps: the "do" lines of a trailer script, read one line at a time.
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zoomfray::demo::showcase {

// Directions and turn held by a step.
struct Held {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool turn = false;

    // Sets the flag of "left", "right", "up", "down" or "turn"; any other word is an error.
    std::expected<void, std::string> set(std::string_view word);
    bool any() const { return left || right || up || down || turn; }
    bool operator==(const Held &) const = default;
};

// The buttons a step can tap, in the order of their script words.
enum class Tap : std::uint8_t { Jump, Flip, Turn, Punch, Kick, Special, LayerUp, LayerDown };

// The script word of a button ("jump", …, "layer-up", "layer-down").
std::string_view word(Tap tap);

enum class Compare : std::uint8_t { AtLeast, AtMost }; // ">=" and "<="

// A movement condition to wait for. `compare` matters for Speed, UpSpeed and X; `value` for those
// and for NearWall, WallEta, RunShare and Rotated.
struct Condition {
    enum class Kind : std::uint8_t {
        Grounded,
        Airborne,
        Falling,
        Rising,
        Apex,
        WallSlide,
        OnWall,
        Speed,
        UpSpeed,
        X,
        NearWall,
        WallEta,
        RunShare,
        Rotated,
    };
    Kind kind = Kind::Grounded;
    Compare compare = Compare::AtLeast;
    float value = 0.0f;

    bool operator==(const Condition &) const = default;
};

struct Hold {
    Held held;
    bool operator==(const Hold &) const = default;
};
struct Release {
    bool operator==(const Release &) const = default;
};
// A button tapped for one step, with directions held only during that step.
struct Press {
    Held held;
    Tap button = Tap::Jump;
    bool operator==(const Press &) const = default;
};
struct Wait {
    float seconds = 0.0f; // 0 to 600
    bool operator==(const Wait &) const = default;
};
struct WaitUntil {
    Condition condition;
    float timeout = 12.0f; // seconds, 0 to 600
    bool operator==(const WaitUntil &) const = default;
};
// A caption to show, or none to clear it.
struct Caption {
    std::optional<std::string> text;
    bool operator==(const Caption &) const = default;
};
struct StartRecording {
    bool operator==(const StartRecording &) const = default;
};

using Step = std::variant<Hold, Release, Press, Wait, WaitUntil, Caption, StartRecording>;

// One step with the number of its script line.
struct Line {
    Step step;
    std::uint64_t line = 0;
    bool operator==(const Line &) const = default;
};

// Reads the text after "do".
std::expected<Step, std::string> parse_step(std::string_view text);

// Reads the words of a "wait until" condition.
std::expected<Condition, std::string> parse_condition(std::span<const std::string_view> words);

// A finite float, or "LABEL needs a number" (no word) / "LABEL: expected a number, got "WORD"".
std::expected<float, std::string> number(std::string_view label, std::optional<std::string_view> word);

// A number from 0 to 600.
std::expected<float, std::string> seconds(std::string_view label, std::optional<std::string_view> word);

} // namespace zoomfray::demo::showcase
