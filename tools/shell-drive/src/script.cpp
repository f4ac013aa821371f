/*
 * Turns script text into the list of commands that drive replays. Each line's fields go to one of
 * three parsers, chosen by the first word, and a line that is neither a device nor a pointer
 * command is read as steps. The parsers return a bare reason, to which the line number is added in
 * one place. Parsing stops at the first bad line, so a caller gets a whole script or an error,
 * never a part.
 */
#include <shelldrive/script.hpp>

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <versusrun/lines.hpp>
#include <zoomfray/shell/lobby/lobby.hpp>

namespace shelldrive {
namespace {

namespace script = zoomfray::input::script;
namespace control = zoomfray::shell::lobby::control;
using zoomfray::versus::device::Device;

struct NamedControl {
    std::string_view name;
    std::uint16_t bit;
};

// Lookup goes by name, so the order here is free. Each entry needs a bit of its own, or
// parse_controls would report two different names as one named twice.
constexpr std::array<NamedControl, 14> control_names{{
    {"Left", control::left},
    {"Right", control::right},
    {"Up", control::up},
    {"Down", control::down},
    {"Confirm", control::confirm},
    {"CpuLevel", control::cpu_level},
    {"CpuPrevious", control::cpu_previous},
    {"Back", control::back},
    {"Leave", control::leave},
    {"CpuNext", control::cpu_next},
    {"CpuRemove", control::cpu_remove},
    {"CpuAdd", control::cpu_add},
    {"NextCategory", control::next_category},
    {"PreviousCategory", control::previous_category},
}};

std::string quoted(std::string_view text) {
    return "'" + keepsake::printable(text) + "'";
}

// from_chars also reads "inf" and "nan", hence the isfinite test. Negative and fractional pixels
// pass; trailing characters, as in "12px", do not.
std::expected<float, std::string> coordinate(std::string_view text) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::unexpected(fmt::format("pixel coordinate {} is not a finite number", quoted(text)));
    }
    return value;
}

std::expected<Command, std::string> parse_pointer(const std::vector<std::string_view> &fields) {
    if (fields.size() != 3) {
        return std::unexpected(fmt::format("expected {} X Y", fields[0]));
    }
    const auto x = coordinate(fields[1]);
    if (!x) {
        return std::unexpected(x.error());
    }
    const auto y = coordinate(fields[2]);
    if (!y) {
        return std::unexpected(y.error());
    }
    // parse_command sends only "move" and "press" here, so whatever is not a press is a move.
    return Pointer{fields[0] == "press", {*x, *y}};
}

std::expected<Command, std::string> parse_device(const std::vector<std::string_view> &fields) {
    if (fields.size() < 3 || fields.size() > 4) {
        return std::unexpected(std::string("expected dev DEVICE CONTROLS [ACTIONS]"));
    }
    SetDevice set;
    // The position in device_names becomes the device index that device_of and drive use: "pad1"
    // stops at 3, which is gamepad 1. Running off the end leaves device_count, the mark of an
    // unknown name.
    while (set.device < device_count && device_names[set.device] != fields[1]) {
        ++set.device;
    }
    if (set.device == device_count) {
        return std::unexpected(fmt::format(
            "unknown device {}: expected arrows, letters, pad0, pad1, pad2 or pad3", quoted(fields[1])));
    }
    const auto controls = parse_controls(fields[2]);
    if (!controls) {
        return std::unexpected(controls.error());
    }
    set.controls = *controls;
    // Without the fourth field the actions stay 0, and drive overwrites both masks, so such a line
    // also releases the actions an earlier one set for the device.
    if (fields.size() == 4) {
        const auto actions = script::parse_actions(fields[3]);
        if (!actions) {
            return std::unexpected(actions.error());
        }
        set.actions = *actions;
    }
    return set;
}

std::expected<Command, std::string> parse_steps(const std::vector<std::string_view> &fields) {
    // The count is read before the fields are counted, so a misspelt command word is reported as a
    // bad step count.
    const auto steps = script::parse_steps(fields[0]);
    if (!steps) {
        return std::unexpected(steps.error());
    }
    if (fields.size() != 2) {
        return std::unexpected(fields.size() < 2
                                   ? std::string("missing actions")
                                   : fmt::format("unexpected field {} after the actions", quoted(fields[2])));
    }
    // Only one of `held` and `nav` gets filled: "30 nav:A+B" presses A and B in the first step and
    // holds no gameplay action through all 30.
    Steps line{*steps, 0, {}};
    if (fields[1].starts_with("nav:")) {
        const auto nav = versusrun::parse_nav(fields[1].substr(4));
        if (!nav) {
            return std::unexpected(nav.error());
        }
        line.nav = *nav;
        return line;
    }
    const auto held = script::parse_actions(fields[1]);
    if (!held) {
        return std::unexpected(held.error());
    }
    line.held = *held;
    return line;
}

// Needs at least one field, as fields[0] is read unchecked here and in the parsers.
std::expected<Command, std::string> parse_command(const std::vector<std::string_view> &fields) {
    if (fields[0] == "dev") {
        return parse_device(fields);
    }
    if (fields[0] == "move" || fields[0] == "press") {
        return parse_pointer(fields);
    }
    return parse_steps(fields);
}

} // namespace

Device device_of(std::size_t index) {
    switch (index) {
    case 0:
        return Device::arrow_keys();
    case 1:
        return Device::letter_keys();
    default:
        // The pads follow the two keyboard halves, so indices 2 to 5 become gamepads 0 to 3.
        return Device::gamepad(static_cast<std::uint8_t>(index - 2));
    }
}

std::optional<std::uint16_t> control_named(std::string_view name) {
    for (const NamedControl &named : control_names) {
        if (named.name == name) {
            return named.bit;
        }
    }
    return std::nullopt;
}

// Takes one name per turn and adds its bit to the mask. "Left+Up" gives the two bits joined, while
// "Left+" leaves an empty rest after the plus and fails as an empty control name, as does an empty
// text.
std::expected<std::uint16_t, std::string> parse_controls(std::string_view text) {
    if (text == "-") {
        return std::uint16_t{0};
    }
    std::uint16_t held = 0;
    std::string_view rest = text;
    while (true) {
        const auto plus = rest.find('+');
        // Without a further plus, find gives npos and substr takes all that remains, which is the
        // last name.
        const std::string_view name = rest.substr(0, plus);
        const auto bit = control_named(name);
        if (!bit) {
            return std::unexpected(name.empty() ? fmt::format("empty control name in {}", quoted(text))
                                                : fmt::format("unknown lobby control {}", quoted(name)));
        }
        // The bit is tested before it is added, since a repeated name would otherwise vanish in
        // the mask unnoticed.
        if ((held & *bit) != 0) {
            return std::unexpected(fmt::format("lobby control {} is named twice", name));
        }
        held = static_cast<std::uint16_t>(held | *bit);
        if (plus == std::string_view::npos) {
            return held;
        }
        rest = rest.substr(plus + 1);
    }
}

std::expected<Script, script::ScriptError> parse(std::string_view text) {
    Script out;
    for (const script::FieldLine &line : script::field_lines(text)) {
        auto command = parse_command(line.fields);
        if (!command) {
            return std::unexpected(
                script::ScriptError{fmt::format("line {}: {}", line.number, command.error())});
        }
        if (const Steps *steps = std::get_if<Steps>(&*command)) {
            out.total_steps += steps->steps;
            // Checked after each line, so an overlong script is reported at the line that crosses
            // the limit; a total of exactly max_total_steps passes. Device and pointer lines add
            // no steps.
            if (out.total_steps > script::max_total_steps) {
                return std::unexpected(script::ScriptError{fmt::format(
                    "line {}: the script runs past {} steps", line.number, script::max_total_steps)});
            }
        }
        out.commands.push_back(std::move(*command));
    }
    return out;
}

std::expected<Script, script::ScriptError> read(const std::filesystem::path &path) {
    const auto text = script::read_text(path);
    if (!text) {
        return std::unexpected(text.error());
    }
    return parse(*text);
}

} // namespace shelldrive
