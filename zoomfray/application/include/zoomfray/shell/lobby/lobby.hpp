#pragma once
// The fighter-select lobby: joined players and CPU slots, their choices, readiness and the pages.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <zoomfray/input/device.hpp>
#include <zoomfray/shell/lobby/category.hpp>
#include <zoomfray/shell/lobby/device_state.hpp>

namespace zoomfray::shell::lobby {

// The lobby-control bits.
namespace control {
inline constexpr std::uint16_t left = 1u << 0;
inline constexpr std::uint16_t right = 1u << 1;
inline constexpr std::uint16_t up = 1u << 2;
inline constexpr std::uint16_t down = 1u << 3;
inline constexpr std::uint16_t confirm = 1u << 4;
inline constexpr std::uint16_t cpu_level = 1u << 5;
inline constexpr std::uint16_t cpu_previous = 1u << 6;
inline constexpr std::uint16_t back = 1u << 7;
inline constexpr std::uint16_t leave = 1u << 8;
inline constexpr std::uint16_t cpu_next = 1u << 9;
inline constexpr std::uint16_t cpu_remove = 1u << 10;
inline constexpr std::uint16_t cpu_add = 1u << 11;
inline constexpr std::uint16_t next_category = 1u << 14;
inline constexpr std::uint16_t previous_category = 1u << 15;
// Any of these pressed joins a device without a slot.
inline constexpr std::uint16_t join = 0x3EFF;
} // namespace control

struct Slot {
    std::size_t fighter = 0; // roster index
    zoomfray::versus::device::Device device;
    bool ready = false;

    bool human() const { return device.kind != zoomfray::versus::device::Device::Kind::Computer; }
    friend bool operator==(const Slot &, const Slot &) = default;
};

struct LobbyEvent {
    struct Cycle {
        bool forward = false;
        friend constexpr bool operator==(Cycle, Cycle) = default;
    };
    struct Joined {
        friend constexpr bool operator==(Joined, Joined) = default;
    };
    struct Left {
        friend constexpr bool operator==(Left, Left) = default;
    };
    struct Moved {
        friend constexpr bool operator==(Moved, Moved) = default;
    };
    struct Ready {
        friend constexpr bool operator==(Ready, Ready) = default;
    };
    struct Unready {
        friend constexpr bool operator==(Unready, Unready) = default;
    };
    struct CpuChanged {
        friend constexpr bool operator==(CpuChanged, CpuChanged) = default;
    };
    struct Start {
        friend constexpr bool operator==(Start, Start) = default;
    };

    using Value = std::variant<Cycle, Joined, Left, Moved, Ready, Unready, CpuChanged, Start>;
    Value value;

    template <class Event>
    requires std::is_constructible_v<Value, Event>
    constexpr LobbyEvent(Event event) : value(event) {}

    // The byte a reader sees: Cycle 0 backward or 1 forward, Joined 2 … CpuChanged 7, Start 9.
    std::uint8_t code() const;
    template <class Event> bool is() const { return std::holds_alternative<Event>(value); }

    friend bool operator==(const LobbyEvent &, const LobbyEvent &) = default;
};

class Lobby {
public:
    std::optional<std::size_t> focused_category; // the page chosen by cycling; none until the first cycle
    std::array<std::optional<std::size_t>, 3> remembered{}; // the fighter last chosen on pages 0 to 2
    std::vector<Slot> slots;                                // in joining order: the slot is the player number
    std::vector<std::pair<zoomfray::versus::device::Device, std::uint16_t>> last_controls;
    std::size_t current = 0;  // the lobby's fighter while no slot decides
    std::size_t cursor = 0;   // the slot that last moved its choice, also the pointer's
    std::size_t capacity = 4; // 4 for Play, 1 for Arcade and Tutorial
    bool joining = false;     // false for the first update after making or reopening: it only records
    bool single = false;      // a single player picked with the menu keys

    Lobby() = default;
    // A fresh lobby on a fighter.
    Lobby(std::size_t fighter, std::size_t slot_capacity) : current(fighter), capacity(slot_capacity) {}

    // One step of the devices; `shown` are the fighters of the page shown, `count` the roster's size.
    std::vector<LobbyEvent> update(std::span<const DeviceState> states, std::span<const std::size_t> shown,
                                   std::size_t count);
    // At least one slot, all ready, and two or more slots or the one slot human.
    bool can_start() const;
    // With no slot: a ready keyboard slot on the shown fighter, `single` set; Ready.
    std::optional<LobbyEvent> quick_pick(std::span<const std::size_t> shown, std::size_t count);
    // Turns the page; choosers follow to the page's remembered or first fighter.
    void cycle(bool forward, std::span<const Category> categories);
    // The pointer clicked a fighter cell, playing as keyboard side 0.
    std::optional<LobbyEvent> click(std::size_t index, std::size_t count);
    // The pointer hovers a fighter cell; whether the choice changed.
    bool point(std::size_t index);
    // The fighter of the reference slot: slot `cursor` when human, else the first human, else `current`.
    std::size_t focus() const;
    // The page shown: the cycled choice, else the first page holding `current`, clamped; else 0.
    std::size_t category(std::span<const Category> categories) const;
    // Back from stage select or a match: a quick pick is undone, else human slots un-ready.
    void reopen();
    // Two or more slots, all computer players.
    bool is_spectating() const;

    friend bool operator==(const Lobby &, const Lobby &) = default;

private:
    std::optional<std::size_t> last_cpu() const;
    std::vector<LobbyEvent> update_slot(std::size_t slot, std::uint16_t pressed,
                                        std::span<const std::size_t> shown, std::size_t count);
};

} // namespace zoomfray::shell::lobby
