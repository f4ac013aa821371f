#include <zoomfray/ui/nav.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using zoomfray::ui::nav::MenuAction;
using zoomfray::ui::nav::MenuNav;

TEST(MenuNavs, BitKForTheActionOfValueK) {
    EXPECT_EQ(MenuNav::of(MenuAction::Up).bits, 0x01);
    EXPECT_EQ(MenuNav::of(MenuAction::Confirm).bits, 0x10);
    EXPECT_EQ(MenuNav::of(MenuAction::Pause).bits, 0x40);
    const std::vector<MenuAction> list{MenuAction::Back, MenuAction::Pause, MenuAction::Back};
    EXPECT_EQ(MenuNav::of(list).bits, 0x60);
    EXPECT_EQ(MenuNav::of({MenuAction::Left, MenuAction::Right}).bits, 0x0C);
    EXPECT_EQ(MenuNav::of(std::optional<MenuAction>{}), MenuNav{});
    EXPECT_EQ(MenuNav::of(std::optional(MenuAction::Down)).bits, 0x02);
    EXPECT_EQ(MenuNav::from_bits(0xFF90).bits, 0x10); // only bits 0 to 6 exist
    const MenuNav nav = MenuNav::of({MenuAction::Confirm, MenuAction::Up});
    EXPECT_TRUE(nav.has(MenuAction::Confirm));
    EXPECT_FALSE(nav.has(MenuAction::Back));
    EXPECT_TRUE(MenuNav{}.empty());
}

} // namespace
