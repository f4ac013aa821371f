// The spell painter on the recording renderer: what an idle state leaves alone, the charge glow by
// quality, the cast phases, the kinds that show nothing, bolt heads, impact runes and the sharing of
// one batch per colour.
#include <gtest/gtest.h>

#include <cmath>

#include <pictor/path/verb.hpp>
#include <testkit/recording.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/fx/magic/paint.hpp>

namespace {

namespace magic = zoomfray::fx::magic;
namespace paint = zoomfray::fx::magic::paint;
using quadrel::vector::Vector;
using zoomfray::character::Character;
using zoomfray::character::animation::AnimationKey;
using zoomfray::character::animator::ActionKind;
using zoomfray::fx::Quality;

const kinema::transform::Transform VIEW{{640, 360}, {1, 0}};

Character body() {
    return Character({0, 0}, vellum::Shapes{});
}

// A character `elapsed` seconds into attack `key` with the windup and active lengths.
Character attacking(AnimationKey key, float elapsed, float windup = 0.1f, float active = 0.2f) {
    // With the default lengths the windup ends at 0.1 s, the active part at 0.3 s and the whole
    // attack at 0.6 s. These are the animator's bounds, and the spell's windup is shorter.
    Character c = body();
    c.animator.action = ActionKind::Attack;
    c.animator.key = key;
    c.animator.time = elapsed;
    c.animator.windup = windup;
    c.animator.active = active;
    c.animator.recovery = 0.3f;
    c.animator.total = windup + active + 0.3f;
    return c;
}

// A caster whose four specials have the move tag.
magic::Caster caster_with(std::uint8_t tag, bool in_match = true) {
    // All four specials get the same move, so the kind depends on the tag and, for the special
    // upwards, on the key. Tags 0 to 4 stand for Strike, Lunge, Bolt, Syringe and Pulse; other
    // values also give Strike.
    magic::Caster c;
    for (auto &move : c.special.moves) {
        switch (tag) {
        case 1:
            move = zoomfray::combat::special::Lunge{};
            break;
        case 2:
            move = zoomfray::combat::special::Bolt{};
            break;
        case 3:
            move = zoomfray::combat::special::Syringe{};
            break;
        case 4:
            move = zoomfray::combat::special::Pulse{};
            break;
        default:
            move = zoomfray::combat::special::Strike{};
        }
    }
    c.in_match = in_match;
    c.color = {0.9f, 0.2f, 0.3f, 1.0f};
    return c;
}

// A contour opens with a MoveTo, so counting those verbs counts the separate shapes in a path.
std::size_t subpaths(const pictor::path::Path &path) {
    std::size_t n = 0;
    for (const auto verb : path.verbs()) {
        n += verb == pictor::path::PackedVerb::MoveTo;
    }
    return n;
}

// Marks are spread over four levels of a batch, so a count of one level alone would miss some. The
// const_cast lets level be called through the const reference, and the batches passed in are not
// const objects themselves.
std::size_t level_marks(const glyphweave::draw::Batch &batch) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        n += subpaths(const_cast<glyphweave::draw::Batch &>(batch).level(i));
    }
    return n;
}

// The result is read from the batches that stay in the Magic after drawing, so most tests need no
// canvas and a throwaway recorder takes the commands. Slots line up by index with the casters and
// charges.
void draw(const magic::Magic &m, const std::vector<const Character *> &slots, Quality q,
          pictor::Canvas *canvas = nullptr) {
    auto own = testkit::recording_canvas();
    m.draw(canvas ? *canvas : own, VIEW, slots, {}, 1.0f, q);
}

} // namespace

// With no charge, cast, bolt or impact, draw must return before it touches its batches. A used
// batch holding one halo is planted, and any reset or reuse would show in its flag or its halo
// count.
TEST(FxPaint, NothingActiveLeavesTheBatchesAlone) {
    magic::Magic m;
    m.casters = {caster_with(0)};
    m.charges = {0.0f};
    {
        // The inner block ends the borrow before draw runs, as the batches have one user at a
        // time.
        auto batches = m.batches.borrow();
        batches->push_back({{1, 1, 1, 1}, {}, true});
        batches->back().batch.halo({1, 1}, 2, 1);
    }
    const Character idle = body();
    auto canvas = testkit::recording_canvas();
    const std::size_t before = canvas.commands().size();
    draw(m, {&idle}, Quality::High, &canvas);
    EXPECT_EQ(canvas.commands().size(), before);
    auto batches = m.batches.borrow();
    ASSERT_EQ(batches->size(), 1u);
    EXPECT_TRUE(batches->front().used);
    EXPECT_EQ(batches->front().batch.halos().size(), 1u);
}

// The painter is driven directly with the same caster, amount and seed, so the quality is the only
// difference between the two runs. Subtracting the marks of Low from those of Medium therefore
// leaves just what the better quality adds.
TEST(FxPaint, ChargeGlowByQuality) {
    const Character c = body();
    const auto charged = [&](Quality q, float amount) {
        std::vector<magic::PaintBatch> batches;
        paint::Painter painter(batches, VIEW, 1.0f, q);
        painter.charge(c, caster_with(0), amount, 7);
        EXPECT_EQ(batches.size(), 1u);
        return std::pair{batches.at(0).batch.halos().size(), level_marks(batches.at(0).batch)};
    };
    const auto [low_halos, low_marks] = charged(Quality::Low, 0.4f);
    const auto [mid_halos, mid_marks] = charged(Quality::Medium, 0.4f);
    EXPECT_EQ(low_halos, 0u); // 0.55 is not above 0.6
    EXPECT_GT(low_marks, 0u); // the inward ripples
    EXPECT_EQ(mid_halos, 1u);
    EXPECT_EQ(mid_marks - low_marks, 3u); // three orbiting diamonds
    std::vector<magic::PaintBatch> none;
    paint::Painter painter(none, VIEW, 1.0f, Quality::High);
    // A charge of zero must not even open a batch for its colour.
    painter.charge(c, caster_with(0), 0.0f, 7);
    EXPECT_TRUE(none.empty());
}

// The spell's windup lasts 0.08 s here, although the animator's lasts 0.1 s, so 0.04 s is halfway
// through. The active phase counts from 0.08 s, but recovery begins only when the animator's
// windup and active parts are over, at 0.3 s.
TEST(FxPaint, CastPhasesRunOnTheSpellsOwnClock) {
    const magic::Caster caster = caster_with(0);
    const auto windup = paint::cast_of(attacking(AnimationKey::SpecialSide, 0.04f), caster);
    ASSERT_TRUE(windup);
    EXPECT_EQ(windup->phase, paint::CastPhase::Windup);
    EXPECT_FLOAT_EQ(windup->progress, 0.5f);
    EXPECT_EQ(windup->kind, magic::SpellKind::Spiral);
    EXPECT_EQ(paint::cast_of(attacking(AnimationKey::SpecialSide, 0.04f), caster_with(1))->kind,
              magic::SpellKind::Streak);
    const auto active = paint::cast_of(attacking(AnimationKey::SpecialSide, 0.12f), caster);
    EXPECT_EQ(active->phase, paint::CastPhase::Active);
    EXPECT_FLOAT_EQ(active->progress, 0.2f); // (0.12 − 0.08) / 0.2
    // (0.29 − 0.08) / 0.2 would be 1.05, so the progress is held at 1 until the recovery starts.
    const auto held = paint::cast_of(attacking(AnimationKey::SpecialSide, 0.29f), caster);
    EXPECT_EQ(held->phase, paint::CastPhase::Active);
    EXPECT_FLOAT_EQ(held->progress, 1.0f);
    const auto late = paint::cast_of(attacking(AnimationKey::SpecialSide, 0.31f), caster);
    EXPECT_EQ(late->phase, paint::CastPhase::Recovery);
    // An attack that is no special, and a character that is not attacking, both give an empty
    // result.
    EXPECT_FALSE(paint::cast_of(attacking(AnimationKey::Punch, 0.05f), caster));
    EXPECT_FALSE(paint::cast_of(body(), caster));
    // The same Lunge that made a Streak sideways makes a Spiral upwards.
    EXPECT_EQ(paint::cast_of(attacking(AnimationKey::SpecialUp, 0.2f), caster_with(1))->kind,
              magic::SpellKind::Spiral);
}

// Entries are counted by their used flag and not by the size of the list, since a batch may be
// present without having been drawn into. A result of 0 means that nothing was painted for the
// character.
TEST(FxPaint, KindsThatShowNothing) {
    const auto used_batches = [](magic::Caster caster, const Character &c, float charge = 0.0f) {
        magic::Magic m;
        m.casters = {caster};
        m.charges = {charge};
        draw(m, {&c}, Quality::High);
        std::size_t n = 0;
        for (const auto &entry : *m.batches.borrow()) {
            n += entry.used;
        }
        return n;
    };
    // At 0.05 s the cast is still in its windup; at 0.15 s, below, it is active.
    const Character winding = attacking(AnimationKey::Special, 0.05f);
    EXPECT_EQ(used_batches(caster_with(4), winding), 0u); // a Nova has no startup arc
    EXPECT_EQ(used_batches(caster_with(3), winding), 1u); // a Plain special has one
    const Character active = attacking(AnimationKey::Special, 0.15f);
    EXPECT_EQ(used_batches(caster_with(2, false), active), 0u);       // a run's Comet: no comet
    EXPECT_EQ(used_batches(caster_with(2, false), active, 0.5f), 1u); // only the charge glow
    EXPECT_EQ(used_batches(caster_with(2, true), active), 1u);
    EXPECT_EQ(used_batches(caster_with(4), active), 1u);
}

// The bolts are drawn with no caster set, which is why their batch has the default colour. Only
// the length of the trail differs: a single point has no direction to draw a tail along.
TEST(FxPaint, BoltHeadsAndTails) {
    const auto head = [](std::vector<Vector> trail) {
        magic::Magic m;
        m.bolts.push_back({{trail.begin(), trail.end()}, 1, true});
        draw(m, {}, Quality::High);
        auto batches = m.batches.borrow();
        EXPECT_EQ(batches->size(), 1u);
        EXPECT_EQ(batches->at(0).color, paint::spell_color(magic::DEFAULT_COLOR));
        return std::pair{batches->at(0).batch.halos().at(1).radius, level_marks(batches->at(0).batch)};
    };
    const auto [one_radius, one_marks] = head({{0, 0}});
    const auto [two_radius, two_marks] = head({{-30, 0}, {0, 0}});
    // The head grows with the trail, from 0.2 × 32 = 6.4 for one point to 0.24 × 32 = 7.68 for
    // two.
    EXPECT_FLOAT_EQ(one_radius, 0.2f * 32);
    EXPECT_FLOAT_EQ(two_radius, 0.24f * 32);
    EXPECT_GT(two_marks, one_marks + 1); // the two tail layers and the wind line
}

TEST(FxPaint, ImpactRunesAndSharedBatches) {
    // F comes to 17.92, and the 0.8 in it is the strength of the impacts cast further down.
    const float F = 0.8f * 0.7f * 32;
    // The glyph number goes up by one for each rune and wraps after six: 4, 5, then 0. By the same
    // rule rune(10) is the glyph of rune(4).
    constexpr std::array<std::size_t, 3> glyphs{4, 5, 0};
    for (std::uint32_t r = 0; r < 3; ++r) {
        // At age 0 the runes lie 0.55 × 17.92 = 9.856 from the centre. By 0.55, the end of an
        // impact's life, they have moved out to 1.15 × 17.92 = 20.608.
        const auto place = paint::rune_place({10, 20}, F, r, 3, 4, 0.0f);
        EXPECT_EQ(place.glyph, glyphs[r]);
        EXPECT_NEAR(std::hypot(place.centre.x - 10, place.centre.y - 20), 0.55f * F, 1e-4);
    }
    EXPECT_NEAR(std::hypot(paint::rune_place({}, F, 0, 3, 4, 0.55f).centre.x,
                           paint::rune_place({}, F, 0, 3, 4, 0.55f).centre.y),
                1.15f * F, 1e-4);
    EXPECT_EQ(paint::rune(4).size(), 1u);
    EXPECT_EQ(paint::rune(10).size(), paint::rune(4).size());

    // Two impacts of equal colour at different places must go into one batch, since batches are
    // shared by colour. The bolt takes its colour from the caster and needs a second one.
    magic::Magic m;
    m.cast({{0, 0}, {0.2f, 0.4f, 0.6f, 1}, 0.8f});
    m.cast({{50, 0}, {0.2f, 0.4f, 0.6f, 1}, 0.8f});
    m.casters = {magic::Caster{}}; // a level-run player of the default colour
    m.casters[0].in_match = false;
    m.bolts.push_back({{{0, 0}}, 3, true});
    auto canvas = testkit::recording_canvas();
    // The bolt is painted before the impacts, which fixes the order of the batches checked below.
    draw(m, {}, Quality::Medium, &canvas);
    auto batches = m.batches.borrow();
    ASSERT_EQ(batches->size(), 2u); // the bolt colour, then the impacts' colour
    EXPECT_EQ(batches->at(1).color, paint::spell_color({0.2f, 0.4f, 0.6f, 1}));
    // An impact at age 0: a full halo of 1.3 F for each.
    EXPECT_FLOAT_EQ(batches->at(1).batch.halos().at(0).radius, 1.3f * F);
    EXPECT_FLOAT_EQ(batches->at(1).batch.halos().at(0).alpha, 1.0f);
    // One state left on the canvas means that draw has undone each save it made.
    EXPECT_EQ(canvas.state_count(), 1u);
}
