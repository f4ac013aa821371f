/*
 * Reads a text script of held actions and plays it back as one Input per fighter and step. read()
 * loads the file and parse() splits it into field lines, each giving a step count and the actions
 * held for that long. Player then walks the lines step by step, comparing each mask with the one
 * before to produce pressed and released edges. Parse errors name the line at fault, and the first
 * one ends the parse.
 */
#include <zoomfray/input/script.hpp>

#include <array>
#include <charconv>
#include <fmt/format.h>
#include <hostloop/frame.hpp>
#include <keepsake/printable.hpp>
#include <keepsake/read_capped.hpp>
#include <loopkit/clock.hpp>

namespace zoomfray::input::script {

namespace {

// Must stay in the order of the Action enumerators: action_named and action_name convert between
// index and enumerator by a plain cast.
constexpr std::array<std::string_view, action_count> names{
    "Left",  "Right", "Up",      "Down",      "Jump",       "Turn",  "Flip",
    "Punch", "Kick",  "Special", "LayerBack", "LayerFront", "Pause", "Restart"};

// The text quoted for a message, with control bytes escaped.
std::string quoted(std::string_view text) {
    return "'" + keepsake::printable(text) + "'";
}

bool is_space(char c) {
    return c == ' ' || c == '\t';
}

// Splits on runs of spaces and tabs, so no field is empty. The fields are views into the line and
// own no text.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !is_space(line[i])) {
            ++i;
        }
        if (i > start) {
            fields.push_back(line.substr(start, i - start));
        }
    }
    return fields;
}

// Accepts digits only, with no sign or space. Eighteen digits at most, leading zeros included,
// keep the value below 10^18, so the multiplication cannot overflow 64 bits.
std::optional<std::uint64_t> decimal(std::string_view text) {
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// Needs at least one field, which field_lines guarantees by dropping empty lines. Without a
// fighter count the line is a step count and one action list; with one, each further field has the
// form I:ACTIONS.
std::expected<Line, std::string> parse_line(const std::vector<std::string_view> &fields, const Form &form) {
    const auto steps = parse_steps(fields[0]);
    if (!steps) {
        return std::unexpected(steps.error());
    }
    if (fields.size() < 2) {
        return std::unexpected(std::string("missing actions"));
    }
    Line line{*steps, {}};
    if (!form.fighters) {
        if (fields.size() > 2) {
            return std::unexpected(fmt::format("unexpected field {} after the actions", quoted(fields[2])));
        }
        auto held = parse_actions(fields[1]);
        if (!held) {
            return std::unexpected(held.error());
        }
        line.held.push_back(*held);
        return line;
    }
    // Fighters the line does not name hold nothing. With three fighters, "10 0:Left 2:Jump+Right"
    // gives the masks 1, 0 and 18 for ten steps.
    line.held.assign(*form.fighters, 0);
    if (fields.size() == 2 && fields[1] == "-") {
        return line; // nobody holds anything
    }
    std::vector<bool> named(*form.fighters, false);
    for (std::size_t f = 1; f < fields.size(); ++f) {
        const std::string_view field = fields[f];
        const std::size_t colon = field.find(':');
        // A field without a colon and one with a bad number before it both end up as nullopt and
        // share one message.
        const auto index = colon == std::string_view::npos ? std::nullopt : decimal(field.substr(0, colon));
        if (!index) {
            return std::unexpected(fmt::format("field {} is not I:ACTIONS", quoted(field)));
        }
        // Must come before the index is used on named and held, which have one entry per fighter.
        if (*index >= *form.fighters) {
            return std::unexpected(
                fmt::format("fighter {} is not below the fighter count {}", *index, *form.fighters));
        }
        if (named[*index]) {
            return std::unexpected(fmt::format("fighter {} is named twice", *index));
        }
        named[*index] = true;
        auto held = parse_actions(field.substr(colon + 1));
        if (!held) {
            return std::unexpected(held.error());
        }
        line.held[*index] = *held;
    }
    return line;
}

} // namespace

std::uint64_t Script::total_steps() const {
    std::uint64_t total = 0;
    for (const Line &line : lines) {
        total += line.steps;
    }
    return total;
}

std::optional<Action> action_named(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<Action>(i);
        }
    }
    return std::nullopt;
}

std::string_view action_name(Action action) {
    const auto index = static_cast<std::size_t>(action);
    return index < names.size() ? names[index] : std::string_view("?");
}

// Turns names joined by '+' into a mask with bit i for the action at index i: "Left+Jump" gives 1
// + 16 = 17. A lone "-" means nothing is held, but it cannot be mixed with names.
std::expected<HeldMask, std::string> parse_actions(std::string_view text) {
    if (text == "-") {
        return HeldMask{0};
    }
    HeldMask held = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = text.find('+', start);
        const std::string_view name =
            text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        // Catches empty text, a '+' at either end and two in a row.
        if (name.empty()) {
            return std::unexpected(fmt::format("empty action name in {}", quoted(text)));
        }
        const auto action = action_named(name);
        if (!action) {
            return std::unexpected(fmt::format("unknown action {}", quoted(name)));
        }
        const auto bit = static_cast<HeldMask>(1u << static_cast<unsigned>(*action));
        if ((held & bit) != 0) {
            return std::unexpected(fmt::format("action {} is named twice", name));
        }
        held = static_cast<HeldMask>(held | bit);
        if (plus == std::string_view::npos) {
            return held;
        }
        // After a trailing '+' this equals the text's size, which substr accepts; the next round
        // then sees an empty name.
        start = plus + 1;
    }
}

// Zero is refused too, so each parsed line lasts at least one step. The upper limit is checked
// before the value is narrowed to 32 bits.
std::expected<std::uint32_t, std::string> parse_steps(std::string_view text) {
    const auto steps = decimal(text);
    if (!steps || *steps < 1 || *steps > max_line_steps) {
        return std::unexpected(
            fmt::format("step count {} is not a number from 1 to {}", quoted(text), max_line_steps));
    }
    return static_cast<std::uint32_t>(*steps);
}

// The fields are views into text, so it must outlive the result.
std::vector<FieldLine> field_lines(std::string_view text) {
    std::vector<FieldLine> lines;
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        // Blank and comment lines are counted as well, so the number in a message matches the line
        // in the file.
        ++number;
        // Without a '#', find returns npos and the whole line is kept.
        line = line.substr(0, line.find('#'));
        // Handles files with CRLF line ends; the carriage return would otherwise stick to the last
        // field.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        auto fields = fields_of(line);
        if (!fields.empty()) {
            lines.push_back({number, std::move(fields)});
        }
    }
    return lines;
}

// Without a fighter count the script is for one fighter. The result holds numbers only and no
// views, so text may be freed afterwards.
std::expected<Script, ScriptError> parse(std::string_view text, Form form) {
    Script script;
    script.fighters = form.fighters.value_or(1);
    std::uint64_t total = 0;
    for (const FieldLine &line : field_lines(text)) {
        auto parsed = parse_line(line.fields, form);
        if (!parsed) {
            return std::unexpected(ScriptError{fmt::format("line {}: {}", line.number, parsed.error())});
        }
        total += parsed->steps;
        // Checked on every line before it is stored, so the message names the line that crosses
        // the limit.
        if (total > max_total_steps) {
            return std::unexpected(ScriptError{
                fmt::format("line {}: the script runs past {} steps", line.number, max_total_steps)});
        }
        script.lines.push_back(std::move(*parsed));
    }
    return script;
}

std::expected<std::string, ScriptError> read_text(const std::filesystem::path &path) {
    auto text = keepsake::read_capped(path, keepsake::max_document_bytes);
    if (!text) {
        return std::unexpected(ScriptError{fmt::format(
            "reading {} failed: {}", keepsake::printable(path.string()), keepsake::reason(text.error()))});
    }
    return std::move(*text);
}

std::expected<Script, ScriptError> read(const std::filesystem::path &path, Form form) {
    const auto text = read_text(path);
    if (!text) {
        return std::unexpected(text.error());
    }
    return parse(*text, form);
}

// Bit i of each mask belongs to the action at index i, the same numbering that parse_actions uses.
Input input_of(HeldMask held, HeldMask before) {
    Input input;
    for (std::size_t i = 0; i < action_count; ++i) {
        const bool now = ((held >> i) & 1u) != 0;
        const bool was = ((before >> i) & 1u) != 0;
        input.actions[i] = {now, now && !was, was && !now};
    }
    return input;
}

// Keeps a pointer, so the script must outlive the player. The masks start at 0, so actions held in
// the first step also count as pressed.
Player::Player(const Script &script) : script_(&script), before_(script.fighters, 0) {}

// Fills one Input per fighter, or returns false and leaves inputs alone once the script has ended.
// For "2 Jump" followed by "1 -", Jump is pressed and held in step one, held in step two and
// released in step three.
bool Player::next(std::vector<Input> &inputs) {
    // A loop rather than a single test, so a line with zero steps in a script built by hand is
    // skipped too.
    while (line_ < script_->lines.size() && within_ >= script_->lines[line_].steps) {
        ++line_;
        within_ = 0;
    }
    if (line_ >= script_->lines.size()) {
        return false;
    }
    const Line &line = script_->lines[line_];
    inputs.resize(before_.size());
    for (std::size_t f = 0; f < before_.size(); ++f) {
        // A line with fewer masks than fighters leaves the rest holding nothing.
        const HeldMask held = f < line.held.size() ? line.held[f] : HeldMask{0};
        inputs[f] = input_of(held, before_[f]);
        // Must follow input_of, which still needs the mask of the previous step.
        before_[f] = held;
    }
    ++within_;
    ++step_;
    return true;
}

float step_seconds() {
    return loopkit::as_seconds(hostloop::frame_period(60));
}

} // namespace zoomfray::input::script
