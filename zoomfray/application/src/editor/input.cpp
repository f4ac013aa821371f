// The editor's window events: command keys, the pointer, the wheel and the buttons.
#include <zoomfray/editor/editor.hpp>

#include <cmath>
#include <cstdint>
#include <type_traits>

#include <fmt/format.h>
#include <fmt/ostream.h>

namespace zoomfray::editor {

namespace {

using hostloop::event::KeyboardInput;
using hostloop::event::MouseButton;
using padmap::key::Key;

// One bit of a character's abilities byte and the name printed for it.
struct Ability {
    std::uint8_t bit;
    std::string_view name;
};

// The abilities listed after a toggle, in this order.
constexpr Ability listed_abilities[] = {
    {0x01, "jump"}, {0x02, "dash"}, {0x08, "flip"}, {0x10, "turn"}, {0x40, "salto"},
};

std::string_view state_name(std::uint8_t bits, std::uint8_t bit) {
    return (bits & bit) != 0 ? "on" : "off";
}

// A character key is a key text of exactly one character.
bool one_character(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    // The first byte of UTF-8 text tells the character's length: 0x41 gives 1, 0xC3 gives 2, 0xE2
    // gives 3 and 0xF0 gives 4. Longer text, such as two letters, fails the comparison and is
    // ignored as a command.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return text.size() == length;
}

} // namespace

// Returns true only when Escape is pressed while editing with nothing selected and
// confirm_discard() agrees. Other events change the editor's state and return false.
bool Editor::input(const hostloop::WindowEvent &event, game::Modifiers modifiers,
                   quadrel::vector::Vector view) {
    bool leave = false;
    std::visit(
        [&](const auto &e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, KeyboardInput>) {
                if (!e.pressed) {
                    return;
                }
                if (e.key == Key::Escape) {
                    // Escape works in two stages: the first press drops the selection and commits
                    // its edits, the next asks to leave. During play with nothing selected it does
                    // nothing.
                    if (points.selection) {
                        points.selection.reset();
                        document.commit();
                    } else if (editing_) {
                        leave = confirm_discard("Leave editor");
                    }
                    return;
                }
                if (e.key == Key::Delete) {
                    if (points.selection) {
                        document.set_pending();
                        if (auto *ground = current_layer()) {
                            points.remove(*ground);
                        }
                        // The selection names what was just removed, so it must go before the next
                        // step's update() would use it.
                        points.selection.reset();
                        document.commit();
                    }
                    return;
                }
                if (!one_character(e.text)) {
                    return;
                }
                if (modifiers.control()) {
                    control_key(e.text, modifiers.shift());
                } else {
                    plain_key(e.text, modifiers.shift());
                }
            } else if constexpr (std::is_same_v<E, hostloop::event::CursorMoved>) {
                // Stored relative to the view's centre: in an 800 by 600 view, (500, 300) becomes
                // (100, 0). update() turns this into cursor_world at each step, so the world
                // position also follows a moving camera.
                cursor =
                    quadrel::vector::Vector{static_cast<float>(e.x), static_cast<float>(e.y)} - view * 0.5f;
            } else if constexpr (std::is_same_v<E, hostloop::event::MouseWheel>) {
                // Exponential, so equal turns scale by equal factors and turning back restores the
                // zoom: 16 units up halve it, 16 down double it.
                zoom /= std::exp2(e.y * 0.0625f);
            } else if constexpr (std::is_same_v<E, hostloop::event::MouseInput>) {
                if (!e.pressed) {
                    return;
                }
                if (e.button == MouseButton::Left) {
                    // Opens an edit that is not committed here. update() goes on moving the
                    // selected points, and a later command such as a right click or Escape commits
                    // the result.
                    document.set_pending();
                    if (auto *ground = current_layer()) {
                        const float scale = std::hypot(camera.rotor.s, camera.rotor.b);
                        // The length passed is 1/128 of view_min expressed in world units, so it
                        // covers the same distance on screen at any camera scale: at scale 2 it is
                        // 1/256.
                        points.select(*ground, cursor_world, modifiers.control(), 1.0f / (128.0f * scale),
                                      layer_editor::grid_power(zoom));
                    }
                } else if (e.button == MouseButton::Right) {
                    points.selection.reset();
                    document.commit();
                }
            }
        },
        event);
    return leave;
}

// Letters are compared in upper case, so the key text must arrive that way whether or not Shift is
// held; Shift is passed separately and picks the second meaning of O, S and Z.
void Editor::control_key(std::string_view key, bool shift) {
    if (key == "G") {
        points.snap = !points.snap;
    } else if (key == "N") {
        new_world();
    } else if (key == "O") {
        shift ? reload_world() : open_world();
    } else if (key == "P") {
        editing_ = !editing_;
    } else if (key == "R") {
        reset_characters();
    } else if (key == "S") {
        save_world(shift);
    } else if (key == "Z") {
        shift ? redo() : try_undo();
    }
}

void Editor::plain_key(std::string_view key, bool shift) {
    // Accepts a key that gives "+" itself as well as one reported as "=" with Shift held.
    if (key == "+" || (key == "=" && shift)) {
        next_layer();
    } else if (key == "-") {
        previous_layer();
    } else if (key == "C") {
        place_marker();
    } else if (key == "E") {
        set_marker(document.value().markers.goal);
    } else if (key == "K") {
        cycle_ground_kind();
    } else if (key == "Q") {
        set_marker(document.value().markers.spawn);
    } else if (key == "X") {
        remove_checkpoint();
    } else if (key == "A") {
        // Flips all eight bits, including those without a listed name. It inverts rather than
        // switches everything on: jump on and dash off become jump off and dash on.
        toggle_abilities(0xFF);
    } else if (key == "J") {
        toggle_abilities(0x01);
    } else if (key == "D") {
        toggle_abilities(0x02);
    } else if (key == "F") {
        toggle_abilities(0x08);
    } else if (key == "T") {
        toggle_abilities(0x10);
    } else if (key == "S") {
        toggle_abilities(0x40);
    }
}

void Editor::toggle_abilities(std::uint8_t mask) {
    for (character::Character &character : characters) {
        const std::uint8_t before = character.abilities;
        character.abilities = static_cast<std::uint8_t>(before ^ mask);
        fmt::print(notices_, "Abilities:\n");
        for (const Ability &ability : listed_abilities) {
            // XOR of old and new leaves just the flipped bits. From 0x03 with mask 0x02 the result
            // is 0x01, so dash prints "on => off" while jump prints plain "on".
            if (((before ^ character.abilities) & ability.bit) != 0) {
                fmt::print(notices_, "- {}: {} => {}\n", ability.name, state_name(before, ability.bit),
                           state_name(character.abilities, ability.bit));
            } else {
                fmt::print(notices_, "- {}: {}\n", ability.name, state_name(before, ability.bit));
            }
        }
    }
    notices_.flush();
}

} // namespace zoomfray::editor
