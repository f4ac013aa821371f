/*
 * Turns key presses into debug toggles and applies them to a byte of ability bits. bindings() and
 * pressed() walk the same key list, so a toggle added there is both bound and polled. in_step()
 * gates the result, flip() folds the toggles into the byte through mask(), and toast() words the
 * message.
 */
#include <zoomfray/input/debug_toggle.hpp>

#include <fmt/format.h>

namespace zoomfray::input::debug_toggle {

Bindings bindings() {
    Bindings table;
    for (const auto &[toggle, key] : keys) {
        table.button(toggle, padmap::source::ButtonSource::key(key));
    }
    return table;
}

// The result follows the order of the key list, not the order in which keys went down.
std::vector<DebugToggle> pressed(const padmap::controls::Controls &controls, const Bindings &table) {
    std::vector<DebugToggle> toggles;
    for (const auto &[toggle, key] : keys) {
        if (controls.button(table, toggle).pressed) {
            toggles.push_back(toggle);
        }
    }
    return toggles;
}

std::vector<DebugToggle> in_step(const padmap::controls::Controls &controls, const Bindings &table,
                                 bool debug_on, bool in_editor) {
    if (!debug_on || in_editor) {
        return {};
    }
    return pressed(controls, table);
}

std::string_view name(DebugToggle toggle) {
    switch (toggle) {
    case DebugToggle::AllAbilities:
        return "all abilities";
    case DebugToggle::Jump:
        return "jump";
    case DebugToggle::Dash:
        return "dash";
    case DebugToggle::Flip:
        return "flip";
    case DebugToggle::Turn:
        return "turn";
    case DebugToggle::Salto:
        return "salto";
    }
    return "";
}

// AllAbilities covers the whole byte, including bits such as 0x04 that have no toggle of their
// own.
std::uint8_t mask(DebugToggle toggle) {
    switch (toggle) {
    case DebugToggle::AllAbilities:
        return 0xFF;
    case DebugToggle::Jump:
        return 0x01;
    case DebugToggle::Dash:
        return 0x02;
    case DebugToggle::Flip:
        return 0x08;
    case DebugToggle::Turn:
        return 0x10;
    case DebugToggle::Salto:
        return 0x40;
    }
    return 0;
}

// Each toggle inverts its bits, so the same toggle twice cancels out. AllAbilities swaps rather
// than grants: 0x03 becomes 0xFC.
std::uint8_t flip(std::uint8_t abilities, std::span<const DebugToggle> toggles) {
    for (const DebugToggle toggle : toggles) {
        abilities = static_cast<std::uint8_t>(abilities ^ mask(toggle));
    }
    return abilities;
}

std::string toast(DebugToggle toggle) {
    return fmt::format("Debug: toggled {}", name(toggle));
}

} // namespace zoomfray::input::debug_toggle
