#pragma once
// The six debug toggles on function keys; each flips ability bits of the characters in play.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <padmap/bindings.hpp>
#include <padmap/controls.hpp>
#include <padmap/key.hpp>

namespace zoomfray::input {

enum class DebugToggle : std::uint8_t { AllAbilities = 0, Jump = 1, Dash = 2, Flip = 3, Turn = 4, Salto = 5 };

namespace debug_toggle {

using Bindings = padmap::bindings::Bindings<DebugToggle>;

// (toggle, key) in toggle order.
inline constexpr std::array<std::pair<DebugToggle, padmap::key::Key>, 6> keys = {{
    {DebugToggle::AllAbilities, padmap::key::Key::F1},
    {DebugToggle::Jump, padmap::key::Key::F2},
    {DebugToggle::Dash, padmap::key::Key::F3},
    {DebugToggle::Flip, padmap::key::Key::F5},
    {DebugToggle::Turn, padmap::key::Key::F6},
    {DebugToggle::Salto, padmap::key::Key::F8},
}};

// One key source per toggle.
Bindings bindings();

// The toggles whose key went down in this step, in toggle order.
std::vector<DebugToggle> pressed(const padmap::controls::Controls &controls, const Bindings &bindings);

// The toggles a step carries out: those pressed, only while the debug setting is on and the level editor
// is not the screen.
std::vector<DebugToggle> in_step(const padmap::controls::Controls &controls, const Bindings &bindings,
                                 bool debug_on, bool in_editor);

// "all abilities", "jump", "dash", "flip", "turn", "salto".
std::string_view name(DebugToggle toggle);

// The ability bits the toggle flips.
std::uint8_t mask(DebugToggle toggle);

// An ability set with every toggle's bits flipped, in order.
std::uint8_t flip(std::uint8_t abilities, std::span<const DebugToggle> toggles);

// The toast "Debug: toggled {}" with the toggle's name.
std::string toast(DebugToggle toggle);

} // namespace debug_toggle
} // namespace zoomfray::input
