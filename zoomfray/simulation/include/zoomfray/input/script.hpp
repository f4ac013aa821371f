#pragma once
// Input scripts of the scripted tools: lines "STEPS ACTIONS" that hold actions for a number of game-loop
// steps. A character script holds one ACTIONS field per line; a match script holds "I:ACTIONS" fields,
// one per named fighter, or a lone "-" for none. ACTIONS is "-" or action names joined by "+"; "#" starts
// a comment.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <zoomfray/input/action.hpp>

namespace zoomfray::input::script {

// Bit i set: action i held.
using HeldMask = std::uint16_t;

inline constexpr std::uint64_t max_line_steps = 100'000;
inline constexpr std::uint64_t max_total_steps = 1'000'000;

// A character script, or a match script over this many fighters.
struct Form {
    std::optional<std::size_t> fighters;
    static Form character() { return {}; }
    static Form match(std::size_t fighters) { return {fighters}; }
};

// One line: its actions held for `steps` steps, one mask per fighter (one for a character script).
struct Line {
    std::uint32_t steps = 0;
    std::vector<HeldMask> held;
    friend bool operator==(const Line &, const Line &) = default;
};

struct Script {
    std::vector<Line> lines;
    std::size_t fighters = 1;
    // The number of steps over all lines.
    std::uint64_t total_steps() const;
};

// A fault in a script: the 1-based line and why, or a read failure of the whole file.
struct ScriptError {
    std::string message; // "line N: reason" or "reading PATH failed: cause"
};

// The action of a name as the scripts spell it ("Left", "LayerBack", ...).
std::optional<Action> action_named(std::string_view name);
std::string_view action_name(Action action);

// "-" or names joined by "+".
std::expected<HeldMask, std::string> parse_actions(std::string_view text);
// A line's step count: a decimal number from 1 to max_line_steps.
std::expected<std::uint32_t, std::string> parse_steps(std::string_view text);

// One line that holds fields: its 1-based number and its fields split at spaces and tabs, the comment
// and a closing carriage return dropped.
struct FieldLine {
    std::size_t number = 0;
    std::vector<std::string_view> fields;
};
// The lines of a script's text that hold fields, in order; they view the text.
std::vector<FieldLine> field_lines(std::string_view text);
// The text of a script file (a regular file within the document cap).
std::expected<std::string, ScriptError> read_text(const std::filesystem::path &path);

std::expected<Script, ScriptError> parse(std::string_view text, Form form);
std::expected<Script, ScriptError> read(const std::filesystem::path &path, Form form);

// The step's input of one fighter: held as given, pressed where the step before did not hold it,
// released where the step before held it and this one does not.
Input input_of(HeldMask held, HeldMask before);

// Walks a script step by step, giving every fighter's input of the next step.
class Player {
public:
    explicit Player(const Script &script);
    // False after the last step.
    bool next(std::vector<Input> &inputs);
    std::uint64_t step() const { return step_; }

private:
    const Script *script_;
    std::size_t line_ = 0;
    std::uint32_t within_ = 0;
    std::uint64_t step_ = 0;
    std::vector<HeldMask> before_;
};

// The game loop's step length at 60 frames per second, in seconds.
float step_seconds();

} // namespace zoomfray::input::script
