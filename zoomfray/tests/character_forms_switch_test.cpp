// Form changes: boost, attack speed and the form's document read once; a document that does not
// load is reported and the look stays; the transform and win animations.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include <zoomfray/character/character.hpp>
#include <zoomfray/roster/roster.hpp>

namespace {

using zoomfray::character::Character;
using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animator::ActionKind;
using zoomfray::roster::CharacterDef;

const CharacterDef &fighter(std::string_view id) {
    return *zoomfray::roster::find(id);
}

vellum::Shapes document_of(const CharacterDef &def) {
    auto shapes = vellum::Shapes::load(def.shapes_path(), zoomfray::assets::shapes_source);
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns one. After a failed load the test goes on with empty shapes.
    EXPECT_TRUE(shapes.has_value()) << def.shapes_path();
    return shapes ? std::move(*shapes) : vellum::Shapes{};
}

// Counts the reads of every path and can refuse one of them.
struct Reader {
    std::map<std::string, int> reads;
    std::string refused;
    std::optional<std::string> operator()(const std::filesystem::path &path, bool refresh) {
        // Counted before the refusal, so a refused read shows up in the counts as well.
        ++reads[path.string()];
        if (path.string() == refused) {
            return std::nullopt;
        }
        return zoomfray::assets::shapes_source(path, refresh);
    }
};

struct Lines {
    std::vector<std::string> lines;
    void operator()(std::string_view line) { lines.emplace_back(line); }
};

TEST(SetForm, TheTransformationsDocumentIsReadOnceAcrossSwitches) {
    const CharacterDef &def = fighter("zephrine");
    const vellum::Shapes base = document_of(def);
    Character c = Character::from_def({0, 0}, base, def);
    Reader reader;
    Lines report;
    const auto read = [&](std::uint8_t form) { return c.set_form(form, std::ref(reader), std::ref(report)); };
    // The first switch reads the form's document, moves the base document to the spare place and
    // starts the transform animation.
    EXPECT_TRUE(read(1));
    // Asking for the form already worn returns false.
    EXPECT_FALSE(read(1));
    EXPECT_EQ(c.form, 1);
    EXPECT_NE(c.shapes, base);
    EXPECT_EQ(c.spare_shapes, base);
    EXPECT_EQ(c.animator.key, AnimationKey::Transform);
    EXPECT_EQ(c.animator.attack_time_scale, 0.85f);
    EXPECT_EQ(c.settings.air_jumps, 2u);
    // Two air jumps from the form's boost plus one make a limit of three.
    EXPECT_EQ(c.state.jump_limit, 3u);
    EXPECT_EQ(c.settings.held_jump, 48.0f);
    // Back during the transform animation: idle plays.
    EXPECT_TRUE(read(0));
    EXPECT_EQ(c.shapes, base);
    EXPECT_EQ(c.animator.key, AnimationKey::Idle);
    EXPECT_EQ(c.animator.attack_time_scale, def.attack_time_scale);
    EXPECT_EQ(c.settings, c.base_settings);
    // The third switch finds the form's document in the spare place, so its count stays at 1.
    EXPECT_TRUE(read(1));
    EXPECT_EQ(reader.reads[def.form_shapes_path(true).string()], 1);
    // The base document was handed to from_def and afterwards only changes places with the spare,
    // so its path never goes through the reader. Indexing the map with a path that was not read
    // yields 0.
    EXPECT_EQ(reader.reads[def.shapes_path().string()], 0);
    EXPECT_TRUE(report.lines.empty());
    // Once another animation plays, going back leaves it alone.
    c.animator.play(c.shapes, c.animator.side, AnimationKey::Hurt);
    EXPECT_TRUE(read(0));
    EXPECT_EQ(c.animator.key, AnimationKey::Hurt);
}

TEST(SetForm, WithoutATransformationOnlyTheDefaultBoostApplies) {
    const CharacterDef &def = fighter("gummet");
    ASSERT_FALSE(def.form.has_value());
    Character c = Character::from_def({0, 0}, vellum::Shapes{}, def);
    Reader reader;
    // The switch counts as a change even though this fighter has no form of its own: the default
    // boost scales the speeds by 1.2, while the look, the animation and the reader stay untouched.
    EXPECT_TRUE(c.set_form(1, std::ref(reader)));
    EXPECT_FLOAT_EQ(c.settings.stand.run_speed, c.base_settings.stand.run_speed * 1.2f);
    EXPECT_FLOAT_EQ(c.settings.crouch.run_speed, c.base_settings.crouch.run_speed * 1.2f);
    EXPECT_FLOAT_EQ(c.settings.air_speed, c.base_settings.air_speed * 1.2f);
    EXPECT_EQ(c.shapes, vellum::Shapes{});
    EXPECT_FALSE(c.spare_shapes.has_value());
    EXPECT_EQ(c.animator.key, AnimationKey::Idle);
    EXPECT_TRUE(reader.reads.empty());
    EXPECT_TRUE(c.set_form(0, std::ref(reader)));
    EXPECT_EQ(c.settings, c.base_settings);
    // A character without a definition has no forms.
    Character plain({0, 0}, vellum::Shapes{});
    EXPECT_FALSE(plain.set_form(1, std::ref(reader)));
    EXPECT_EQ(plain.form, 0);
}

TEST(SetForm, AFailingDocumentIsReportedOnceAndTheLookStays) {
    const CharacterDef &def = fighter("zephrine");
    const vellum::Shapes base = document_of(def);
    Character c = Character::from_def({0, 0}, base, def);
    Reader reader;
    // Only the form's path is refused; the base document can still be read, which the way back
    // depends on.
    reader.refused = def.form_shapes_path(true).string();
    Lines report;
    // A failed load does not undo the switch. The form number, the attack speed and the boost
    // apply as usual; only the new look and the transform animation are left out.
    EXPECT_TRUE(c.set_form(1, std::ref(reader), std::ref(report)));
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_TRUE(report.lines[0].starts_with("Error: loading form " + reader.refused + " failed: "))
        << report.lines[0];
    EXPECT_TRUE(report.lines[0].ends_with("\n"));
    EXPECT_EQ(c.shapes, base);
    EXPECT_EQ(c.form, 1);
    EXPECT_EQ(c.animator.attack_time_scale, 0.85f);
    EXPECT_EQ(c.settings.air_jumps, 2u);
    EXPECT_NE(c.animator.key, AnimationKey::Transform);
    // Nothing is spare: going back reads the base document once, later switches read nothing.
    EXPECT_TRUE(c.set_form(0, std::ref(reader), std::ref(report)));
    // The refused document is not tried again here. Its count stays at 1 and no second line is
    // reported, so a broken file costs one message however often the player switches.
    EXPECT_TRUE(c.set_form(1, std::ref(reader), std::ref(report)));
    EXPECT_TRUE(c.set_form(0, std::ref(reader), std::ref(report)));
    EXPECT_EQ(reader.reads[def.shapes_path().string()], 1);
    EXPECT_EQ(reader.reads[reader.refused], 1);
    EXPECT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(c.shapes, base);
}

TEST(Celebrate, ReplacesAnAttackAndKeepsTheBufferedRequest) {
    const CharacterDef &def = fighter("zephrine");
    Character c = Character::from_def({0, 0}, document_of(def), def);
    // The punch starts at once and returns true. The kick that follows returns false, which means
    // not started yet, and waits in the queue.
    ASSERT_TRUE(c.animator.attack(c.shapes, AnimationKey::Punch, c.animator.side, 1));
    EXPECT_FALSE(
        c.animator.attack(c.shapes, AnimationKey::Kick, c.animator.side, 1)); // in the windup: buffered
    ASSERT_TRUE(c.animator.queued.has_value());
    // The win animation takes over although the punch is still in its windup. It starts from time
    // 0, cannot be interrupted and ends the attack state, but the queued kick is not cleared.
    c.celebrate();
    EXPECT_EQ(c.animator.key, AnimationKey::Win);
    EXPECT_EQ(c.animator.action, ActionKind::Timed);
    EXPECT_FALSE(c.animator.interruptible);
    EXPECT_EQ(c.animator.time, 0.0f);
    EXPECT_GT(c.animator.total, 0.0f);
    EXPECT_TRUE(c.animator.queued.has_value());
    EXPECT_FALSE(c.attack_state().has_value());
}

} // namespace
