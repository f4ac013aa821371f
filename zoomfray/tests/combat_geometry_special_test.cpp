/*
 * Pins down the lookup from a character id to its Special record: the four moves, the power and
 * the charge values. An id without a row gets the record of default_special(), so the lookup has
 * no failure result to handle. Loops over ROSTER test rules for the whole roster, and single rows
 * are compared with exact numbers, so a change of balance has to be made here too.
 */
#include <zoomfray/combat/special.hpp>
#include <zoomfray/roster/roster.hpp>

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using namespace zoomfray::combat::special;

TEST(CombatSpecial, UnknownWrongCaseEmptyAndStickmenIdsGetTheDefaultRecord) {
    const Special fallback = default_special();
    // The parentheses round Bolt{...} keep its commas from splitting the macro's arguments, as
    // braces alone do not shield commas in the preprocessor.
    EXPECT_EQ(fallback.moves[0], SpecialMove{(Bolt{320.0f, 0.0f, 0.0f, 5.0f, 0.5f})});
    EXPECT_EQ(fallback.moves[1], SpecialMove{(Lunge{1.0f, 360.0f, 0.0f})});
    EXPECT_EQ(fallback.moves[2], SpecialMove{(Lunge{1.0f, 40.0f, -380.0f})});
    EXPECT_EQ(fallback.moves[3], SpecialMove{(Lunge{1.0f, 0.0f, 480.0f})});
    EXPECT_EQ(fallback.power, 1.0f);
    // Ids are matched exactly: a capital letter or a trailing space is enough to miss the gummet
    // row.
    for (const char *id : {"Gummet", "", "blitz", "gummet ", "duvedid", "virur"}) {
        EXPECT_EQ(for_character(id), fallback) << '"' << id << '"';
    }
}

TEST(CombatSpecial, EveryRecordSharesTheChargeRules) {
    for (const auto &def : zoomfray::roster::ROSTER) {
        const Special s = for_character(def.id);
        EXPECT_EQ(s.charge_time, 1.0f) << def.id;
        EXPECT_EQ(s.charge_damage, 1.5f) << def.id;
        EXPECT_EQ(s.charge_reach, 0.5f) << def.id;
        EXPECT_EQ(s.charge_styles, (std::array<std::uint8_t, 4>{1, 2, 0, 2})) << def.id;
    }
}

TEST(CombatSpecial, AiCreatorsHaveRowsAndStickmenDoNot) {
    for (const auto &def : zoomfray::roster::ROSTER) {
        const bool own_row = def.group == zoomfray::roster::Group::AiCreators;
        // A row is recognised by differing from the default, so an AiCreators row with the
        // default's values would fail here.
        EXPECT_EQ(for_character(def.id) != default_special(), own_row) << def.id;
    }
}

TEST(CombatSpecial, RowsCarryTheirMovesAndPower) {
    const Special gummet = for_character("gummet");
    EXPECT_EQ(gummet.moves[0], SpecialMove{(Bolt{220.0f, -160.0f, 480.0f, 6.0f, 0.9f})});
    EXPECT_EQ(gummet.moves[1], SpecialMove{Strike{1.6f}});
    EXPECT_EQ(gummet.moves[2], SpecialMove{(Lunge{1.3f, 0.0f, -340.0f})});
    EXPECT_EQ(gummet.moves[3], SpecialMove{Pulse{1.2f}});

    const Special doctor = for_character("dorianvale");
    ASSERT_TRUE(std::holds_alternative<Syringe>(doctor.moves[0]));
    EXPECT_EQ(tag(doctor.moves[0]), 3);
    // A Syringe is a separate kind of move, yet shot() gives Bolt values for it.
    EXPECT_EQ(shot(doctor.moves[0]), (Bolt{150.0f, -50.0f, 160.0f, 6.0f, 1.2f}));
    EXPECT_EQ(doctor.moves[1], SpecialMove{Strike{1.8f}});

    EXPECT_EQ(for_character("numbrix").power, 1.2f);
    EXPECT_EQ(for_character("numbrix").moves[0], SpecialMove{Pulse{1.4f}});
    EXPECT_EQ(for_character("numbrix").moves[3], SpecialMove{(Lunge{1.4f, 0.0f, 640.0f})});
    EXPECT_EQ(for_character("gearkin").power, 1.1f);
    EXPECT_EQ(for_character("quillo").moves[1], SpecialMove{(Lunge{1.2f, 300.0f, -220.0f})});
    EXPECT_EQ(for_character("hoodwren").moves[0], SpecialMove{(Bolt{360.0f, 0.0f, 0.0f, 4.0f, 0.45f})});
    EXPECT_EQ(for_character("sylvane").moves[3], SpecialMove{Pulse{1.5f}});
    EXPECT_EQ(for_character("zephrine").moves[2], SpecialMove{(Lunge{1.0f, 0.0f, -420.0f})});
    EXPECT_EQ(for_character("darkelf").moves[1], SpecialMove{(Lunge{0.9f, 600.0f, 0.0f})});
}

TEST(CombatSpecial, MovesAndStylesByAttackKey) {
    const Special s = for_character("gummet");
    // Keys 8 to 11 stand for moves[0] to moves[3], so 9 gives moves[1], the Strike, while 7 and 12
    // fall just outside.
    EXPECT_EQ(s.move_of(7), nullptr);
    EXPECT_EQ(s.move_of(12), nullptr);
    ASSERT_NE(s.move_of(9), nullptr);
    EXPECT_EQ(*s.move_of(9), SpecialMove{Strike{1.6f}});
    EXPECT_EQ(s.style_of(10), style_armour);
    EXPECT_EQ(s.style_of(8), style_reach);
    EXPECT_EQ(s.style_of(3), std::nullopt);
    EXPECT_EQ(shot(s.moves[1]), std::nullopt);
    EXPECT_EQ(tag(s.moves[3]), 4);
}

} // namespace
