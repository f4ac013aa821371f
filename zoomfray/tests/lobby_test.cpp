/*
 * Exercises the fighter-select lobby from raw device input up to its events. Key and pad state is
 * polled into one record per device, holding fighter actions and lobby control bits; the lobby
 * compares those bits with the previous step and turns new presses into slot changes and events.
 * Because of that comparison, tests feed updates in order, and the first update after making or
 * reopening a lobby records without acting. Pointer clicks, page cycling and quick pick bypass the
 * polled bits and change the same slots directly. The single-player path instead merges several
 * devices into one fighter input.
 */
#include <zoomfray/shell/lobby/category.hpp>
#include <zoomfray/shell/lobby/device_poll.hpp>
#include <zoomfray/shell/lobby/lobby.hpp>
#include <zoomfray/shell/lobby/single_input.hpp>

#include <padmap/scripted.hpp>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using padmap::controls::Controls;
using padmap::gamepad::Button;
using padmap::gamepad::ScriptedPads;
using padmap::key::Key;
using zoomfray::input::Action;
using zoomfray::roster::CharacterDef;
using zoomfray::roster::ROSTER;
using zoomfray::shell::lobby::Category;
using zoomfray::shell::lobby::DevicePoll;
using zoomfray::shell::lobby::DeviceState;
using zoomfray::shell::lobby::Lobby;
using zoomfray::shell::lobby::LobbyEvent;
using zoomfray::shell::lobby::SingleInput;
using zoomfray::shell::lobby::Slot;
using zoomfray::versus::device::Device;
using zoomfray::versus::device::Level;
using zoomfray::versus::device::mask_of;
namespace control = zoomfray::shell::lobby::control;

const Device arrows = Device::arrow_keys();
const Device letters = Device::letter_keys();
// Slots made by cpu_add have this level, so they compare equal to this device.
const Device cpu = Device::computer(Level::Normal);

// Gives the indices 0 to n − 1, a page that shows the fighters in roster order.
std::vector<std::size_t> first_n(std::size_t n) {
    std::vector<std::size_t> list(n);
    std::iota(list.begin(), list.end(), std::size_t{0});
    return list;
}

// Drives a lobby with held controls per device; a press is one step held, one released.
struct LobbyDriver : testing::Test {
    // The lobby's own choice starts at fighter 0, and there is room for four slots.
    Lobby lobby{0, 4};
    std::vector<std::size_t> shown = first_n(12);
    // Two more than the page shows, so fighters 12 and 13 exist off the page and tests can tell
    // the page from the whole count.
    std::size_t count = 14;

    std::vector<LobbyEvent> hold(std::vector<DeviceState> states) {
        return lobby.update(states, shown, count);
    }
    std::vector<LobbyEvent> press(Device device, std::uint16_t controls) {
        // The second update records the release; without it the next press of the same control
        // would have no edge. Its events are dropped, so the result holds those of the press
        // alone.
        auto events = hold({{device, 0, controls}});
        hold({{device, 0, 0}});
        return events;
    }
    // The first update after making the lobby only records.
    void open() { hold({}); }
    // The empty update comes first because a fresh lobby does not act on its first one. Joining
    // uses up the left press, so the new slot does not move as well. A failed ASSERT here leaves
    // this helper but not the calling test.
    void join(Device device) {
        open();
        ASSERT_EQ(press(device, control::left), std::vector<LobbyEvent>{LobbyEvent::Joined{}});
    }
};

TEST(Categories, GroupsInOrderThenTheFightersWithoutADefinition) {
    const CharacterDef *stickman = nullptr;
    const CharacterDef *creator = nullptr;
    // Keeps the last definition met on each side; a group other than Stickmen counts as a creator.
    for (const CharacterDef &def : ROSTER) {
        (def.group == zoomfray::roster::Group::Stickmen ? stickman : creator) = &def;
    }
    ASSERT_NE(stickman, nullptr);
    ASSERT_NE(creator, nullptr);

    // Pages hold positions in this list: the creator is at 2, the stickmen at 0 and 3, and the
    // null entry at 1. Page order is fixed by group, so the creator comes first although a
    // stickman leads the list.
    const std::vector<const CharacterDef *> defs{stickman, nullptr, creator, stickman};
    const auto categories = Category::of_definitions(defs);
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories[0], (Category{{2}, "AI Creators"}));
    EXPECT_EQ(categories[1], (Category{{0, 3}, "Stickmen"}));
    EXPECT_EQ(categories[2], (Category{{1}, "Fighters"}));

    // An empty group and no definition-less fighter give no page.
    const std::vector<const CharacterDef *> sticks_only{stickman};
    EXPECT_EQ(Category::of_definitions(sticks_only), (std::vector<Category>{{{0}, "Stickmen"}}));
    EXPECT_TRUE(Category::of_definitions({}).empty());

    // The whole roster: every fighter on exactly one page.
    std::vector<const CharacterDef *> all;
    for (const CharacterDef &def : ROSTER) {
        all.push_back(&def);
    }
    // The page sizes must add up to the roster, so a fighter dropped from the pages shows up as a
    // smaller sum.
    std::size_t listed = 0;
    for (const Category &category : Category::of_definitions(all)) {
        listed += category.fighters.size();
    }
    EXPECT_EQ(listed, ROSTER.size());
}

// The codes are numbers that readers depend on, so they must stay put when events are added or
// reordered. Cycle takes its code from its direction, and the table goes from 7 to 9.
TEST(LobbyEvents, CodesAsReadersSeeThem) {
    EXPECT_EQ(LobbyEvent(LobbyEvent::Cycle{false}).code(), 0);
    EXPECT_EQ(LobbyEvent(LobbyEvent::Cycle{true}).code(), 1);
    EXPECT_EQ(LobbyEvent(LobbyEvent::Joined{}).code(), 2);
    EXPECT_EQ(LobbyEvent(LobbyEvent::Left{}).code(), 3);
    EXPECT_EQ(LobbyEvent(LobbyEvent::Moved{}).code(), 4);
    EXPECT_EQ(LobbyEvent(LobbyEvent::Ready{}).code(), 5);
    EXPECT_EQ(LobbyEvent(LobbyEvent::Unready{}).code(), 6);
    EXPECT_EQ(LobbyEvent(LobbyEvent::CpuChanged{}).code(), 7);
    EXPECT_EQ(LobbyEvent(LobbyEvent::Start{}).code(), 9);
    // Equality compares the direction too, not just the kind of event.
    EXPECT_NE(LobbyEvent(LobbyEvent::Cycle{true}), LobbyEvent(LobbyEvent::Cycle{false}));
}

TEST_F(LobbyDriver, APressHeldWhenTheScreenOpensDoesNotJoin) {
    EXPECT_TRUE(hold({{arrows, 0, control::confirm}}).empty()); // the first update only records
    EXPECT_TRUE(hold({{arrows, 0, control::confirm}}).empty()); // still held: no edge
    EXPECT_TRUE(lobby.slots.empty());
    // Letting go once is what makes the next confirm a fresh press.
    hold({{arrows, 0, 0}});
    EXPECT_EQ(press(arrows, control::confirm), std::vector<LobbyEvent>{LobbyEvent::Joined{}});
    // Joining takes the press: the slot is not ready yet.
    EXPECT_EQ(lobby.slots, (std::vector<Slot>{{0, arrows, false}}));
}

// With a count of 0 the update returns before recording, so the lobby still counts as unopened and
// its first real update will again only record.
TEST_F(LobbyDriver, NoFightersMeansNothingHappensAtAll) {
    count = 0;
    EXPECT_TRUE(hold({{arrows, 0, control::left}}).empty());
    EXPECT_TRUE(lobby.last_controls.empty());
    EXPECT_FALSE(lobby.joining);
}

TEST_F(LobbyDriver, JoiningTakesTheCurrentFighterWhenShownElseTheFirstShown) {
    // Fighter 5 is on the page, so the join keeps it. Later the current fighter 9 is not, so the
    // second slot gets 3, the first one shown.
    lobby.current = 5;
    shown = {3, 5, 7};
    join(arrows);
    EXPECT_EQ(lobby.slots[0].fighter, 5u);
    lobby.current = 9;
    EXPECT_EQ(press(letters, control::up), std::vector<LobbyEvent>{LobbyEvent::Joined{}});
    EXPECT_EQ(lobby.slots[1].fighter, 3u);
    // Leave, the category keys and the unused bits 12 and 13 differ: leave does not join.
    EXPECT_TRUE(press(Device::gamepad(2), control::leave).empty());
    // A bit with no job of its own still joins, since joining looks for a press outside the leave
    // and category bits.
    EXPECT_EQ(press(Device::gamepad(2), 1u << 12), std::vector<LobbyEvent>{LobbyEvent::Joined{}});
}

TEST_F(LobbyDriver, AFullLobbyIgnoresJoinsButStillCycles) {
    lobby = Lobby(0, 1);
    join(arrows);
    EXPECT_TRUE(press(letters, control::confirm).empty());
    EXPECT_EQ(lobby.slots.size(), 1u);
    // Both bits in one step give two events, next before previous. The update has no page list, so
    // it just reports them; changing the page is up to cycle().
    EXPECT_EQ(press(letters, control::next_category | control::previous_category),
              (std::vector<LobbyEvent>{LobbyEvent::Cycle{true}, LobbyEvent::Cycle{false}}));
}

TEST_F(LobbyDriver, CpuSlotsFillTheLowestFreeFighter) {
    join(arrows);
    lobby.slots[0].fighter = 0;
    // Fighters 0 and 2 are now held, which leaves 1 for the first CPU slot and 3 for the second.
    lobby.slots.push_back({2, Device::gamepad(1), false});
    EXPECT_EQ(press(arrows, control::cpu_add), std::vector<LobbyEvent>{LobbyEvent::CpuChanged{}});
    EXPECT_EQ(lobby.slots.back(), (Slot{1, cpu, true}));
    press(arrows, control::cpu_add);
    EXPECT_EQ(lobby.slots.back().fighter, 3u);
    // Full: no more.
    EXPECT_TRUE(press(arrows, control::cpu_add).empty());

    // Every fighter below the count held: fighter 0.
    Lobby small(0, 4);
    // Setting this by hand skips the recording update, so the single update below acts at once.
    small.joining = true;
    // With a count of 2 both fighters are held, so the search finds none free and falls back to 0.
    // Two slots may share a fighter.
    small.slots = {{0, arrows, false}, {1, letters, false}};
    const DeviceState add{arrows, 0, control::cpu_add};
    small.update(std::span(&add, 1), shown, 2);
    EXPECT_EQ(small.slots.back(), (Slot{0, cpu, true}));
}

TEST_F(LobbyDriver, TheLastCpuSlotIsTuned) {
    join(arrows);
    // An earlier CPU slot stands in the list to show that tuning and removal pick the last one and
    // leave this one as it is.
    lobby.slots.push_back({4, Device::computer(Level::Hard), true});
    lobby.slots.push_back({13, cpu, true});
    // The level steps from Normal to Hard and then wraps to Easy.
    press(arrows, control::cpu_level);
    EXPECT_EQ(lobby.slots[2].device, Device::computer(Level::Hard));
    press(arrows, control::cpu_level);
    EXPECT_EQ(lobby.slots[2].device, Device::computer(Level::Easy));
    press(arrows, control::cpu_next);
    EXPECT_EQ(lobby.slots[2].fighter, 0u); // 13 + 1 wraps at the count of 14
    // Stepping back wraps too: 0 goes to 13, then to 12. CPU slots walk the whole count of 14, not
    // the 12 fighters on the page.
    press(arrows, control::cpu_previous);
    press(arrows, control::cpu_previous);
    EXPECT_EQ(lobby.slots[2].fighter, 12u);
    EXPECT_EQ(press(arrows, control::cpu_remove), std::vector<LobbyEvent>{LobbyEvent::CpuChanged{}});
    EXPECT_EQ(lobby.slots.back(), (Slot{4, Device::computer(Level::Hard), true}));
    press(arrows, control::cpu_remove);
    EXPECT_EQ(lobby.slots.size(), 1u);
    // No CPU slot left: no event, the human untouched.
    EXPECT_TRUE(press(arrows, control::cpu_remove | control::cpu_level | control::cpu_next).empty());
    EXPECT_EQ(lobby.slots, (std::vector<Slot>{{0, arrows, false}}));
}

// A lone CPU slot cannot start a match, so the last human leaving takes it along. Two CPU slots
// can play each other, so they stay and the lobby turns to spectating.
TEST_F(LobbyDriver, LeavingWithOneCpuLeftEmptiesTheLobbyButTwoCpusStay) {
    join(arrows);
    lobby.slots.push_back({1, cpu, true});
    EXPECT_EQ(press(arrows, control::leave), std::vector<LobbyEvent>{LobbyEvent::Left{}});
    EXPECT_TRUE(lobby.slots.empty());

    join(letters);
    lobby.slots.push_back({1, cpu, true});
    lobby.slots.push_back({2, cpu, true});
    EXPECT_FALSE(lobby.is_spectating());
    // Leave ends this device's work for the step, so the confirm in the same press does not join
    // it again.
    press(letters, control::leave | control::confirm);
    EXPECT_EQ(lobby.slots.size(), 2u);
    EXPECT_TRUE(lobby.is_spectating());
    EXPECT_TRUE(lobby.can_start());
}

TEST_F(LobbyDriver, ReadyStartAndBack) {
    join(arrows);
    join(letters);
    // Confirm has three meanings by state: it joins without a slot, readies an unready slot, and
    // starts from a ready slot once the lobby can start.
    EXPECT_EQ(press(arrows, control::confirm), std::vector<LobbyEvent>{LobbyEvent::Ready{}});
    // Not everybody is ready: confirm again starts nothing.
    EXPECT_TRUE(press(arrows, control::confirm).empty());
    EXPECT_FALSE(lobby.can_start());
    press(letters, control::confirm);
    EXPECT_TRUE(lobby.can_start());
    EXPECT_EQ(press(letters, control::confirm), std::vector<LobbyEvent>{LobbyEvent::Start{}});
    // A ready slot does not move.
    EXPECT_TRUE(press(arrows, control::right).empty());
    // The right bit is in the same press, and the check on the fighter below shows that it was
    // dropped.
    EXPECT_EQ(press(arrows, control::back | control::right), std::vector<LobbyEvent>{LobbyEvent::Unready{}});
    // Back on a slot that is not ready gives no event and keeps the slot; leaving needs its own
    // control.
    EXPECT_TRUE(press(arrows, control::back).empty());
    EXPECT_FALSE(lobby.slots[0].ready);
    EXPECT_EQ(lobby.slots[0].fighter, 0u); // back ends that device's work for the step
}

// Up and down keep the column and wrap. With 10 shown the last row holds just places 8 and 9, so
// up from 3 finds no place 11 and stops at 7, while down from 6 finds no place 10 and wraps to 2.
// Left and right run through the whole list, from 0 to 9 and back.
TEST_F(LobbyDriver, MovesInRowsOfFour) {
    struct Case {
        std::size_t shown;
        std::size_t from;
        std::uint16_t direction;
        std::size_t to;
    };
    const Case cases[] = {
        {12, 1, control::up, 9},   {10, 1, control::up, 9},   {10, 3, control::up, 7},
        {10, 5, control::up, 1},   {10, 8, control::down, 0}, {10, 6, control::down, 2},
        {10, 5, control::down, 9}, {10, 0, control::left, 9}, {10, 9, control::right, 0},
        {10, 4, control::left, 3}, {1, 0, control::up, 0},    {1, 0, control::down, 0},
    };
    for (const Case &c : cases) {
        // A fresh lobby per case, since join expects the device to have no slot yet.
        lobby = Lobby(0, 4);
        shown = first_n(c.shown);
        join(arrows);
        lobby.slots[0].fighter = c.from;
        // Set to a place without a slot, so the check for 0 below proves that a move brings the
        // cursor to the moving slot.
        lobby.cursor = 3;
        EXPECT_EQ(press(arrows, c.direction), std::vector<LobbyEvent>{LobbyEvent::Moved{}});
        EXPECT_EQ(lobby.slots[0].fighter, c.to) << c.shown << " from " << c.from << " by " << c.direction;
        EXPECT_EQ(lobby.cursor, 0u);
    }

    // Places are positions in the shown list, not roster indices.
    shown = {7, 8, 9};
    lobby.slots[0].fighter = 9;
    press(arrows, control::right);
    EXPECT_EQ(lobby.slots[0].fighter, 7u);
    // A fighter off the page goes to the first shown; with nothing shown it stays, still Moved.
    lobby.slots[0].fighter = 2;
    press(arrows, control::down);
    EXPECT_EQ(lobby.slots[0].fighter, 7u);
    shown.clear();
    EXPECT_EQ(press(arrows, control::left), std::vector<LobbyEvent>{LobbyEvent::Moved{}});
    EXPECT_EQ(lobby.slots[0].fighter, 7u);
}

TEST_F(LobbyDriver, EachDirectionMovesOnceThenConfirmReadies) {
    shown = first_n(8);
    join(arrows);
    // Right takes fighter 0 to 1, down takes 1 to 5, and confirm comes last, since a ready slot
    // would refuse the moves.
    const auto events = press(arrows, control::right | control::down | control::confirm);
    EXPECT_EQ(events,
              (std::vector<LobbyEvent>{LobbyEvent::Moved{}, LobbyEvent::Moved{}, LobbyEvent::Ready{}}));
    EXPECT_EQ(lobby.slots[0], (Slot{5, arrows, true}));
}

TEST(LobbyCycle, RemembersEachPageAndRestoresIt) {
    const std::vector<Category> pages{{{0, 1, 2}, "AI Creators"}, {{3, 4}, "Stickmen"}, {{5}, "Fighters"}};
    Lobby lobby(1, 4);
    // Without a focused page, the page holding the current fighter counts; fighter 1 is on page 0.
    EXPECT_EQ(lobby.category(pages), 0u);
    // Page 1 has nothing remembered yet, so its first fighter, 3, is taken, while page 0 stores
    // fighter 1.
    lobby.cycle(true, pages);
    EXPECT_EQ(lobby.focused_category, 1u);
    EXPECT_EQ(lobby.current, 3u); // nobody joined: the lobby's own fighter follows
    lobby.current = 4;
    lobby.cycle(false, pages);
    EXPECT_EQ(lobby.current, 1u); // page 0 remembered fighter 1
    // Going back from page 0 wraps to the last page, 2.
    lobby.cycle(false, pages);
    EXPECT_EQ(lobby.focused_category, 2u);
    EXPECT_EQ(lobby.current, 5u);
    lobby.cycle(true, pages);
    lobby.cycle(true, pages);
    EXPECT_EQ(lobby.current, 4u); // page 1 remembered 4

    // Human choosers follow, ready and CPU slots keep their fighter.
    lobby.slots = {{1, Device::arrow_keys(), false}, {2, Device::letter_keys(), true}, {0, cpu, true}};
    // The focus is set by hand so that the next cycle lands on page 1, where fighter 4 is
    // remembered.
    lobby.focused_category = 0;
    lobby.cursor = 0;
    lobby.cycle(true, pages);
    EXPECT_EQ(lobby.slots[0].fighter, 4u);
    EXPECT_EQ(lobby.slots[1].fighter, 2u);
    EXPECT_EQ(lobby.slots[2].fighter, 0u);

    // One page: nothing happens.
    Lobby alone(0, 4);
    alone.cycle(true, std::span(pages.data(), 1));
    // The focus stays unset, so the page still follows the current fighter.
    EXPECT_FALSE(alone.focused_category);
}

TEST(LobbyCycle, ThePageShownAndTheReferenceFighter) {
    const std::vector<Category> pages{{{0, 1}, "AI Creators"}, {{2, 3}, "Stickmen"}};
    Lobby lobby(3, 4);
    EXPECT_EQ(lobby.category(pages), 1u);
    // Fighter 9 is on neither page, which falls back to page 0.
    lobby.current = 9;
    EXPECT_EQ(lobby.category(pages), 0u);
    // A focused page overrides the current fighter; 7 is past the end and becomes the last page,
    // 1.
    lobby.focused_category = 7;
    EXPECT_EQ(lobby.category(pages), 1u); // clamped
    // No pages gives 0, so a caller must check for an empty list before using the result as an
    // index.
    EXPECT_EQ(lobby.category({}), 0u);

    // With no slots the reference is the lobby's own fighter. With slots it is the human under the
    // cursor, or else the first human, as for cursor 0 on a CPU slot and cursor 8 past the end.
    EXPECT_EQ(lobby.focus(), 9u);
    lobby.slots = {{1, cpu, true}, {2, Device::gamepad(0), false}, {3, Device::letter_keys(), false}};
    lobby.cursor = 0; // a CPU slot: the first human decides
    EXPECT_EQ(lobby.focus(), 2u);
    lobby.cursor = 2;
    EXPECT_EQ(lobby.focus(), 3u);
    lobby.cursor = 8;
    EXPECT_EQ(lobby.focus(), 2u);
}

TEST(LobbyPointer, ClickPlaysAsTheArrowKeys) {
    Lobby lobby(0, 2);
    // Without fighters there is nothing to choose, so the click gives no event.
    EXPECT_FALSE(lobby.click(3, 0));
    // Fighter 20 is clamped to the last index, 14 − 1 = 13. One click both joins and readies,
    // unlike the confirm control, which takes two presses.
    EXPECT_EQ(lobby.click(20, 14), LobbyEvent(LobbyEvent::Ready{}));
    EXPECT_EQ(lobby.slots, (std::vector<Slot>{{13, Device::arrow_keys(), true}})); // the last fighter
    EXPECT_EQ(lobby.cursor, 0u);
    // The arrow-keys slot is ready already, so this click asks for the start.
    EXPECT_EQ(lobby.click(2, 14), LobbyEvent(LobbyEvent::Start{}));
    lobby.slots.push_back({1, Device::letter_keys(), false});
    EXPECT_FALSE(lobby.click(2, 14)); // not everybody is ready
    // Once unready, the slot takes the clicked fighter and readies again in the same click.
    lobby.slots[0].ready = false;
    EXPECT_EQ(lobby.click(2, 14), LobbyEvent(LobbyEvent::Ready{}));
    EXPECT_EQ(lobby.slots[0].fighter, 2u);

    // Without an arrow-keys slot: a new one, unless the lobby is full.
    Lobby other(0, 2);
    other.slots = {{1, Device::letter_keys(), false}};
    EXPECT_EQ(other.click(5, 14), LobbyEvent(LobbyEvent::Ready{}));
    EXPECT_EQ(other.cursor, 1u);
    other.slots = {{1, Device::letter_keys(), false}, {2, cpu, true}};
    // Both places are taken and neither slot belongs to the arrow keys, so the click has no slot
    // to act on.
    EXPECT_FALSE(other.click(5, 14));
}

// The result says whether the choice changed, so pointing at the same fighter twice gives true and
// then false. In an empty lobby the pointer moves the lobby's own fighter.
TEST(LobbyPointer, PointMovesOnlyTheArrowKeysChoice) {
    Lobby lobby(0, 4);
    EXPECT_TRUE(lobby.point(4));
    EXPECT_FALSE(lobby.point(4));
    EXPECT_EQ(lobby.current, 4u);

    lobby.slots = {{1, Device::letter_keys(), false}, {2, Device::arrow_keys(), false}};
    EXPECT_TRUE(lobby.point(7));
    EXPECT_EQ(lobby.cursor, 1u);
    EXPECT_EQ(lobby.slots[0].fighter, 1u);
    EXPECT_EQ(lobby.slots[1].fighter, 7u);
    // A ready slot is locked against the pointer, just as it is against the direction controls.
    lobby.slots[1].ready = true;
    EXPECT_FALSE(lobby.point(3));
    EXPECT_EQ(lobby.slots[1].fighter, 7u);

    // Once a human without the arrow keys has joined, the pointer has no choice to move.
    lobby.slots = {{1, Device::letter_keys(), false}};
    EXPECT_FALSE(lobby.point(3));
    EXPECT_EQ(lobby.slots[0].fighter, 1u);
}

TEST(LobbyLifecycle, QuickPickAndReopen) {
    const std::vector<std::size_t> shown{4, 5};
    Lobby lobby(2, 4);
    EXPECT_FALSE(lobby.quick_pick(shown, 0));
    // The lobby's fighter 2 is not on this page, so the pick takes the first one shown, 4.
    EXPECT_EQ(lobby.quick_pick(shown, 14), LobbyEvent(LobbyEvent::Ready{}));
    EXPECT_TRUE(lobby.single);
    EXPECT_EQ(lobby.slots, (std::vector<Slot>{{4, Device::arrow_keys(), true}}));
    EXPECT_FALSE(lobby.quick_pick(shown, 14)); // a slot exists
    lobby.joining = true;
    // A quick-pick lobby is emptied on reopening, but its fighter stays as the current one.
    // Clearing joining makes the next update record only, so a key still held does not join at
    // once.
    lobby.reopen();
    EXPECT_TRUE(lobby.slots.empty());
    EXPECT_FALSE(lobby.single);
    EXPECT_FALSE(lobby.joining);
    EXPECT_EQ(lobby.current, 4u);

    // An ordinary lobby keeps its slots: humans must ready again, while CPU slots stay ready.
    lobby.slots = {{1, Device::arrow_keys(), true}, {2, cpu, true}};
    lobby.reopen();
    EXPECT_EQ(lobby.slots, (std::vector<Slot>{{1, Device::arrow_keys(), false}, {2, cpu, true}}));
}

TEST(LobbyStart, CanStartTable) {
    Lobby lobby(0, 4);
    EXPECT_FALSE(lobby.can_start());
    lobby.slots = {{0, cpu, true}};
    EXPECT_FALSE(lobby.can_start()); // one CPU alone
    // One ready human is enough to start, where one ready CPU is not.
    lobby.slots = {{0, Device::gamepad(3), true}};
    EXPECT_TRUE(lobby.can_start());
    // A CPU slot that is not ready blocks the start as a human one does.
    lobby.slots.push_back({1, cpu, false});
    EXPECT_FALSE(lobby.can_start());
    lobby.slots[1].ready = true;
    EXPECT_TRUE(lobby.can_start());
}

TEST(DeviceStates, StickFlagsBecomeControlBitsOfGamepadsOnly) {
    const DeviceState pad{Device::gamepad(1), 0x30, 0x100};
    // The four flags go to bits 0 to 3 in order and are added to the buttons: flags 1 and 3 give
    // 0x1 + 0x4 on top of 0x100.
    EXPECT_EQ(pad.with_stick({1, 0, 1, 0}).controls, 0x105);
    EXPECT_EQ(pad.with_stick({0, 2, 0, 3}).controls, 0x108); // only bit 0 of each flag counts
    EXPECT_EQ(pad.with_stick({1, 1, 1, 1}).actions, 0x30);
    const DeviceState keys{Device::arrow_keys(), 0, 0x2};
    // Keyboards and CPU devices have no stick, so their state comes back unchanged.
    EXPECT_EQ(keys.with_stick({1, 1, 1, 1}), keys);
    const DeviceState computer{cpu, 0, 0};
    EXPECT_EQ(computer.with_stick({1, 1, 1, 1}), computer);
}

TEST(SingleInputs, KeyboardsAndTheFirstPadTogether) {
    SingleInput single;
    // Gamepad 1 stands before gamepad 0 on purpose: the pad is chosen by its number, not by its
    // place in the list.
    const std::vector<DeviceState> states{
        {Device::arrow_keys(), mask_of(Action::Left), 0},
        {Device::letter_keys(), mask_of(Action::Jump), 0},
        {Device::gamepad(1), mask_of(Action::Punch), 0},
        {Device::gamepad(0), mask_of(Action::Kick), 0},
        {cpu, mask_of(Action::Special), 0},
    };
    auto input = single.read(states, false);
    for (const Action action : {Action::Left, Action::Jump, Action::Kick}) {
        EXPECT_TRUE(input[action].held);
        EXPECT_TRUE(input[action].pressed);
    }
    EXPECT_FALSE(input[Action::Punch].held);
    EXPECT_FALSE(input[Action::Special].held);

    // Pressed and released come from comparing with the previous read. Left is held in both reads,
    // so it is no longer pressed, and Jump was in the first one alone.
    input = single.read(states, true); // the letter keys drop out: Jump released
    EXPECT_TRUE(input[Action::Jump].released);
    EXPECT_TRUE(input[Action::Left].held);
    EXPECT_FALSE(input[Action::Left].pressed);
    EXPECT_EQ(single.previous, mask_of(Action::Left) | mask_of(Action::Kick));
}

// Polling real controls: keys, pad buttons and where each lands.
struct Polling : testing::Test {
    // Declared before the controls because members are built in order and the controls take this
    // object's library.
    ScriptedPads pads;
    Controls controls = Controls::with_library(pads.library(), 0.2f);
    DevicePoll poll;
};

TEST_F(Polling, SixDevicesInOrder) {
    ASSERT_EQ(poll.devices.size(), 6u);
    // Other code relies on these places, as the polling tests below use index 2 for the first
    // gamepad.
    const Device order[] = {Device::arrow_keys(), Device::letter_keys(), Device::gamepad(0),
                            Device::gamepad(1),   Device::gamepad(2),    Device::gamepad(3)};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(poll.devices[i].device, order[i]);
    }
    controls.update();
    EXPECT_EQ(poll.read(controls).size(), 6u);
    // The device list decides what is read, so an empty list gives no states.
    EXPECT_TRUE(DevicePoll(std::vector<zoomfray::shell::lobby::PolledDevice>{}).read(controls).empty());
}

TEST_F(Polling, KeysLandOnTheirControlBits) {
    struct Case {
        Key key;
        std::size_t device;
        std::uint16_t controls;
    };
    // Several keys may share a bit: NumpadEnter and Digit1 both give bit 4 on the arrow side, and
    // Space gives the same bit on the letter side.
    const Case cases[] = {
        {Key::ArrowLeft, 0, 1u << 0}, {Key::NumpadEnter, 0, 1u << 4}, {Key::Digit1, 0, 1u << 4},
        {Key::Escape, 0, 1u << 8},    {Key::Backspace, 0, 1u << 8},   {Key::PageDown, 0, 1u << 11},
        {Key::Digit5, 0, 1u << 15},   {Key::Space, 1, 1u << 4},       {Key::KeyT, 1, 1u << 6},
        {Key::KeyG, 1, 1u << 8},      {Key::KeyE, 1, 1u << 10},       {Key::KeyI, 1, 1u << 15},
    };
    for (const Case &c : cases) {
        controls.handle_key(c.key, true);
        controls.update();
        const auto states = poll.read(controls);
        // The other five devices must stay at 0, which shows that a key belongs to one side only.
        for (std::size_t d = 0; d < states.size(); ++d) {
            EXPECT_EQ(states[d].controls, d == c.device ? c.controls : 0)
                << padmap::key::name(c.key) << " " << d;
        }
        // The release and the end of the frame clear this key, so the next case starts with
        // nothing held.
        controls.handle_key(c.key, false);
        controls.end_frame();
    }
}

TEST_F(Polling, PadButtonsAndActionsInTheFightersBitOrder) {
    pads.connect(4);
    // This update takes in the connection, so the pad with id 4 has its place as gamepad 0 before
    // its buttons go down.
    controls.update();
    pads.press(4, Button::Select);
    pads.press(4, Button::North);
    pads.press(4, Button::Start);
    controls.update();
    const DeviceState pad0 = poll.read(controls)[2];
    EXPECT_EQ(pad0.device, Device::gamepad(0));
    // Three buttons set two lobby bits but three fighter actions; the two masks are mapped
    // separately.
    EXPECT_EQ(pad0.controls, (1u << 14) | (1u << 9));
    // Start pauses and Select restarts: each mapped once, into the fighter's mask.
    EXPECT_EQ(pad0.actions, mask_of(Action::Pause) | mask_of(Action::Restart) | mask_of(Action::Flip));
    SingleInput single;
    // Leaving out the letter keys does not affect the pad. A new SingleInput has nothing held
    // before, so the buttons count as pressed.
    const auto input = single.read(std::span(&pad0, 1), true);
    EXPECT_TRUE(input[Action::Pause].pressed);
    EXPECT_TRUE(input[Action::Restart].pressed);
    EXPECT_EQ(poll.read(controls)[3].controls, 0); // gamepad 1 is not connected
}

} // namespace
