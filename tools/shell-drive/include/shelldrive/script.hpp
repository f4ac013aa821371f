#pragma once
// The scripts of shell-drive, in the input scripts' grammar ("#" comments, fields split at spaces,
// "-" for none, names joined by "+"), one command a line:
//   STEPS ACTIONS             the player holds ACTIONS for STEPS steps
//   STEPS nav:A+B             the menu actions A and B are pressed in the first of STEPS steps
//   dev DEVICE CONTROLS [ACTIONS]
//                             from now on DEVICE (arrows, letters, pad0 … pad3) holds the lobby controls
//                             and the gameplay actions (none when left out)
//   move X Y, press X Y       the pointer moves or is pressed at a window pixel before the next step
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/input/device.hpp>
#include <zoomfray/input/script.hpp>
#include <zoomfray/ui/nav.hpp>

namespace shelldrive {

// The devices a script sets, in the order they are polled every step.
inline constexpr std::size_t device_count = 6;
inline constexpr std::array<std::string_view, device_count> device_names{"arrows", "letters", "pad0",
                                                                         "pad1",   "pad2",    "pad3"};
zoomfray::versus::device::Device device_of(std::size_t index);

// The lobby control of a name ("Left", "CpuAdd", "NextCategory", …); bits 12 and 13 have none, as no
// device holds them.
std::optional<std::uint16_t> control_named(std::string_view name);
// "-" or control names joined by "+".
std::expected<std::uint16_t, std::string> parse_controls(std::string_view text);

// STEPS steps holding `held`, with `nav` pressed in the first.
struct Steps {
    std::uint32_t steps = 0;
    zoomfray::input::script::HeldMask held = 0;
    zoomfray::ui::nav::MenuNav nav;
    friend bool operator==(const Steps &, const Steps &) = default;
};

// What one device holds from now on: lobby controls, and gameplay actions with bit i for action i.
struct SetDevice {
    std::size_t device = 0; // index into device_names
    std::uint16_t controls = 0;
    zoomfray::input::script::HeldMask actions = 0;
    friend bool operator==(const SetDevice &, const SetDevice &) = default;
};

// A pointer move or left-button press at a window pixel.
struct Pointer {
    bool press = false;
    quadrel::vector::Vector position{};
    friend bool operator==(const Pointer &, const Pointer &) = default;
};

using Command = std::variant<Steps, SetDevice, Pointer>;

struct Script {
    std::vector<Command> commands;
    std::uint64_t total_steps = 0;
};

// The script of a text; "line N: reason" for the first bad line.
std::expected<Script, zoomfray::input::script::ScriptError> parse(std::string_view text);
// The script of a file; "reading PATH failed: cause" when it cannot be read.
std::expected<Script, zoomfray::input::script::ScriptError> read(const std::filesystem::path &path);

} // namespace shelldrive
