/*
 * Runs fighter selection: devices claim slots, choose a fighter, ready up and ask to start.
 * update() compares held controls with the previous pass and sends new presses to the device's
 * slot through update_slot(), or lets a device without a slot join or page. click() and point()
 * act on the arrow-key slot, so the pointer and the arrow keys share one player. Changes are
 * reported as events for the caller; choices live in the slots, with current standing in while no
 * human holds one. reopen() prepares the lobby for another visit.
 */
#include <zoomfray/shell/lobby/lobby.hpp>

#include <algorithm>

namespace zoomfray::shell::lobby {
namespace {

using versus::device::Device;
using versus::device::Level;

bool contains(std::span<const std::size_t> list, std::size_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The fighter a new slot or a stray choice starts on: `fighter` when shown, else the first shown one.
std::size_t shown_or_first(std::span<const std::size_t> shown, std::size_t fighter) {
    if (contains(shown, fighter)) {
        return fighter;
    }
    return shown.empty() ? 0 : shown.front();
}

// Moves a choice within the shown fighters laid out in rows of four.
std::size_t moved(std::span<const std::size_t> shown, std::size_t fighter, std::uint16_t direction) {
    const auto found = std::find(shown.begin(), shown.end(), fighter);
    if (shown.empty()) {
        return fighter;
    }
    // A choice that is not on this page jumps to the first shown fighter, whatever the direction.
    if (found == shown.end()) {
        return shown.front();
    }
    const std::size_t n = shown.size();
    const auto i = static_cast<std::size_t>(found - shown.begin());
    std::size_t place = i;
    switch (direction) {
    case control::left:
        // Left and right run through the whole list, crossing row ends and wrapping between first
        // and last.
        place = i == 0 ? n - 1 : i - 1;
        break;
    case control::right:
        place = i + 1 == n ? 0 : i + 1;
        break;
    case control::up:
        // From the top row, up goes to the lowest filled place in the same column. With 10
        // fighters, place 1 gives 1 + 8 / 4 * 4 = 9, while place 3 gives 3 + 6 / 4 * 4 = 7 because
        // the last row is short.
        place = i >= 4 ? i - 4 : i + (n - 1 - i) / 4 * 4;
        break;
    case control::down:
        // Down past the end returns to the top of the column: with 10 fighters, place 7 goes to 3.
        place = i + 4 < n ? i + 4 : i % 4;
        break;
    default:
        break;
    }
    return shown[place];
}

Level next_level(Device device) {
    // A device without a level counts as Normal and so steps to Hard.
    switch (device.level().value_or(Level::Normal)) {
    case Level::Easy:
        return Level::Normal;
    case Level::Normal:
        return Level::Hard;
    case Level::Hard:
        return Level::Easy;
    }
    return Level::Normal;
}

} // namespace

// Apart from Cycle and Start, the code is the position in the variant plus one, so reordering the
// alternatives changes the codes.
std::uint8_t LobbyEvent::code() const {
    if (const auto *cycle = std::get_if<Cycle>(&value)) {
        return cycle->forward ? 1 : 0;
    }
    if (is<Start>()) {
        return 9;
    }
    return static_cast<std::uint8_t>(value.index() + 1);
}

std::vector<LobbyEvent> Lobby::update(std::span<const DeviceState> states, std::span<const std::size_t> shown,
                                      std::size_t count) {
    std::vector<LobbyEvent> events;
    // Returns before any mask is recorded, and joining keeps its value. Past this point count is
    // nonzero, which the modulo steps in update_slot() rely on.
    if (count == 0) {
        return events;
    }
    for (const DeviceState &state : states) {
        std::uint16_t previous = 0;
        const auto entry = std::find_if(last_controls.begin(), last_controls.end(),
                                        [&](const auto &seen) { return seen.first == state.device; });
        if (entry != last_controls.end()) {
            previous = std::exchange(entry->second, state.controls);
        } else {
            // A device seen for the first time has a previous mask of 0, so whatever it already
            // holds counts as pressed.
            last_controls.emplace_back(state.device, state.controls);
        }
        // The first pass after reopen() just records the masks. Without it, a button still held
        // from the screen before could act here at once.
        if (!joining) {
            continue;
        }
        // Keeps the bits that are down now and were up before: previous 0001 and current 0101
        // leave 0100.
        const auto pressed = static_cast<std::uint16_t>(state.controls & ~previous);
        // Looked up afresh for each state, since an earlier device in this pass may have added or
        // removed slots.
        const auto own = std::find_if(slots.begin(), slots.end(),
                                      [&](const Slot &slot) { return slot.device == state.device; });
        if (own != slots.end()) {
            auto slot_events =
                update_slot(static_cast<std::size_t>(own - slots.begin()), pressed, shown, count);
            events.insert(events.end(), slot_events.begin(), slot_events.end());
            continue;
        }
        if ((pressed & control::join) != 0) {
            // With the lobby full, a join press does nothing, and it still ends this device's
            // turn.
            if (slots.size() < capacity) {
                slots.push_back(Slot{shown_or_first(shown, current), state.device, false});
                events.emplace_back(LobbyEvent::Joined{});
            }
            continue;
        }
        if ((pressed & control::next_category) != 0) {
            // Reports the request without turning the page; cycle() does that.
            events.emplace_back(LobbyEvent::Cycle{true});
        }
        if ((pressed & control::previous_category) != 0) {
            events.emplace_back(LobbyEvent::Cycle{false});
        }
    }
    joining = true;
    return events;
}

std::vector<LobbyEvent> Lobby::update_slot(std::size_t index, std::uint16_t pressed,
                                           std::span<const std::size_t> shown, std::size_t count) {
    std::vector<LobbyEvent> events;
    // Copied because slots may be erased or reallocated below, after which index and references
    // into the vector can no longer be relied on.
    const Device device = slots[index].device;
    if ((pressed & control::leave) != 0) {
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(index));
        const bool any_human =
            std::any_of(slots.begin(), slots.end(), [](const Slot &s) { return s.human(); });
        // A single computer left without a human is removed too, while two or more stay and can
        // play each other.
        if (!any_human && slots.size() <= 1) {
            slots.clear();
        }
        events.emplace_back(LobbyEvent::Left{});
        return events;
    }
    // Back withdraws readiness and ends the turn even if the slot was not ready, so other presses
    // of the same pass are dropped.
    if ((pressed & control::back) != 0) {
        if (slots[index].ready) {
            slots[index].ready = false;
            events.emplace_back(LobbyEvent::Unready{});
        }
        return events;
    }
    if ((pressed & control::next_category) != 0) {
        events.emplace_back(LobbyEvent::Cycle{true});
    }
    if ((pressed & control::previous_category) != 0) {
        events.emplace_back(LobbyEvent::Cycle{false});
    }
    if ((pressed & control::cpu_add) != 0 && slots.size() < capacity) {
        // Finds the lowest fighter no slot has chosen, over the whole roster and not just the
        // shown page: with 0 and 2 taken it is 1. If all are taken, the computer gets 0.
        std::size_t free = 0;
        while (free < count &&
               std::any_of(slots.begin(), slots.end(), [&](const Slot &s) { return s.fighter == free; })) {
            ++free;
        }
        // Computers are added ready so that they don't hold up the start.
        slots.push_back(Slot{free < count ? free : 0, Device::computer(Level::Normal), true});
        events.emplace_back(LobbyEvent::CpuChanged{});
    }
    if ((pressed & control::cpu_remove) != 0 && !slots.empty()) {
        if (const auto cpu = last_cpu()) {
            slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(*cpu));
            events.emplace_back(LobbyEvent::CpuChanged{});
        }
    }
    if ((pressed & control::cpu_level) != 0 && !slots.empty()) {
        if (const auto cpu = last_cpu()) {
            slots[*cpu].device = Device::computer(next_level(slots[*cpu].device));
            events.emplace_back(LobbyEvent::CpuChanged{});
        }
    }
    if ((pressed & control::cpu_next) != 0 && !slots.empty()) {
        if (const auto cpu = last_cpu()) {
            slots[*cpu].fighter = (slots[*cpu].fighter + 1) % count;
            events.emplace_back(LobbyEvent::CpuChanged{});
        }
    }
    if ((pressed & control::cpu_previous) != 0 && !slots.empty()) {
        if (const auto cpu = last_cpu()) {
            // Adding count - 1 steps back without going below zero: with 5 fighters, 0 becomes (0
            // + 4) % 5 = 4. The inner modulo first brings an out-of-range choice into the roster.
            slots[*cpu].fighter = (slots[*cpu].fighter % count + count - 1) % count;
            events.emplace_back(LobbyEvent::CpuChanged{});
        }
    }
    // Found again by device, because the computer controls above may have moved this slot or the
    // vector's storage.
    const auto own =
        std::find_if(slots.begin(), slots.end(), [&](const Slot &s) { return s.device == device; });
    if (own == slots.end()) {
        return events;
    }
    if (own->ready) {
        // The confirm that readies a slot doesn't also start the match; a lone player confirms
        // once to get ready and once more to start.
        if ((pressed & control::confirm) != 0 &&
            std::all_of(slots.begin(), slots.end(), [](const Slot &s) { return s.ready; })) {
            events.emplace_back(LobbyEvent::Start{});
        }
        return events;
    }
    for (const std::uint16_t direction : {control::left, control::right, control::up, control::down}) {
        if ((pressed & direction) != 0) {
            own->fighter = moved(shown, own->fighter, direction);
            // Puts the focus on the slot that moved last, which focus() and then cycle() use.
            cursor = static_cast<std::size_t>(own - slots.begin());
            events.emplace_back(LobbyEvent::Moved{});
        }
    }
    // Comes after the moves, so a direction and confirm pressed together lock in the new fighter.
    if ((pressed & control::confirm) != 0) {
        own->ready = true;
        events.emplace_back(LobbyEvent::Ready{});
    }
    return events;
}

std::optional<std::size_t> Lobby::last_cpu() const {
    // Tests i before decrementing it, so the unsigned index stops after 0 instead of wrapping.
    for (std::size_t i = slots.size(); i-- > 0;) {
        if (!slots[i].human()) {
            return i;
        }
    }
    return std::nullopt;
}

// Needs every slot ready, and either two slots or a single human; a lone computer can't start.
bool Lobby::can_start() const {
    if (slots.empty() || !std::all_of(slots.begin(), slots.end(), [](const Slot &s) { return s.ready; })) {
        return false;
    }
    return slots.size() >= 2 || slots.front().human();
}

std::optional<LobbyEvent> Lobby::quick_pick(std::span<const std::size_t> shown, std::size_t count) {
    if (!slots.empty() || count == 0) {
        return std::nullopt;
    }
    // Marks the slot as temporary, so reopen() removes it instead of just clearing its ready flag.
    single = true;
    slots.push_back(Slot{shown_or_first(shown, current), Device::arrow_keys(), true});
    return LobbyEvent::Ready{};
}

void Lobby::cycle(bool forward, std::span<const Category> categories) {
    const std::size_t n = categories.size();
    if (n < 2) {
        return;
    }
    const std::size_t page = category(categories);
    const std::size_t reference = focus();
    // The focused fighter may belong to another page, for example a ready player's choice, and is
    // then not stored for this one.
    if (page < remembered.size() && contains(categories[page].fighters, reference)) {
        remembered[page] = reference;
    }
    // Adding n - 1 steps back with wrap: with 3 pages, page 0 goes to 2.
    const std::size_t next = forward ? (page + 1) % n : (page + n - 1) % n;
    const auto &fighters = categories[next].fighters;
    std::size_t fighter = fighters.empty() ? 0 : fighters.front();
    // The remembered fighter is used only if it is still on the page; otherwise the page's first
    // one is taken.
    if (next < remembered.size() && remembered[next] && contains(fighters, *remembered[next])) {
        fighter = *remembered[next];
    }
    for (Slot &slot : slots) {
        // Ready players and computers keep their fighter when the page turns.
        if (slot.human() && !slot.ready) {
            slot.fighter = fighter;
        }
    }
    if (slots.empty()) {
        current = fighter;
    }
    focused_category = next;
}

// One click both picks and readies. Once the arrow-key slot is ready, a further click asks to
// start if all slots are ready, whichever fighter it lands on.
std::optional<LobbyEvent> Lobby::click(std::size_t index, std::size_t count) {
    if (count == 0) {
        return std::nullopt;
    }
    const std::size_t fighter = std::min(index, count - 1);
    const auto keyboard = std::find_if(slots.begin(), slots.end(),
                                       [](const Slot &s) { return s.device == Device::arrow_keys(); });
    if (keyboard != slots.end()) {
        if (!keyboard->ready) {
            keyboard->fighter = fighter;
            keyboard->ready = true;
            return LobbyEvent::Ready{};
        }
        if (std::all_of(slots.begin(), slots.end(), [](const Slot &s) { return s.ready; })) {
            return LobbyEvent::Start{};
        }
        return std::nullopt;
    }
    if (slots.size() >= capacity) {
        return std::nullopt;
    }
    // Taken before push_back, when the size equals the new slot's index.
    cursor = slots.size();
    slots.push_back(Slot{fighter, Device::arrow_keys(), true});
    return LobbyEvent::Ready{};
}

// Returns true when the highlighted fighter changed, which the shell uses to play a tick. A ready
// slot takes the focus but keeps its fighter.
bool Lobby::point(std::size_t index) {
    if (slots.empty()) {
        return std::exchange(current, index) != index;
    }
    const auto keyboard = std::find_if(slots.begin(), slots.end(),
                                       [](const Slot &s) { return s.device == Device::arrow_keys(); });
    if (keyboard == slots.end()) {
        return false;
    }
    cursor = static_cast<std::size_t>(keyboard - slots.begin());
    if (keyboard->ready) {
        return false;
    }
    return std::exchange(keyboard->fighter, index) != index;
}

std::size_t Lobby::focus() const {
    // cursor isn't adjusted when slots are erased, so it may lie past the end or name a computer;
    // the first human is used then.
    if (cursor < slots.size() && slots[cursor].human()) {
        return slots[cursor].fighter;
    }
    const auto human = std::find_if(slots.begin(), slots.end(), [](const Slot &s) { return s.human(); });
    return human != slots.end() ? human->fighter : current;
}

std::size_t Lobby::category(std::span<const Category> categories) const {
    const std::size_t last = categories.empty() ? 0 : categories.size() - 1;
    if (focused_category) {
        // Clamped in case there are fewer categories than when the page was chosen.
        return std::min(*focused_category, last);
    }
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (contains(categories[i].fighters, current)) {
            return std::min(i, last);
        }
    }
    return 0;
}

void Lobby::reopen() {
    if (single) {
        // Must run before the slots are cleared, as focus() reads the chosen fighter from them.
        current = focus();
        slots.clear();
        single = false;
    } else {
        for (Slot &slot : slots) {
            if (slot.human()) {
                slot.ready = false;
            }
        }
    }
    joining = false;
}

bool Lobby::is_spectating() const {
    return slots.size() >= 2 &&
           std::none_of(slots.begin(), slots.end(), [](const Slot &s) { return s.human(); });
}

} // namespace zoomfray::shell::lobby
