// The cinematic camera: moments from match events, their intensity and slowed time, which moment is
// shown and for how long, the smoothed framing, and the drawn frame's camera.
#include "versus_match_fixture.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <zoomfray/demo/cinematic.hpp>

namespace {

using namespace versus_fixture;
using quadrel::vector::Vector;
using zoomfray::camera::Camera;
using zoomfray::demo::cinematic::Cinematic;
using zoomfray::demo::cinematic::Found;
using zoomfray::demo::cinematic::Framing;
using zoomfray::demo::cinematic::framing_points;
using zoomfray::demo::cinematic::intensity;
using zoomfray::demo::cinematic::Moment;
using zoomfray::demo::cinematic::moment_of;
using zoomfray::demo::cinematic::Shown;
using zoomfray::demo::cinematic::view_centre;
using zoomfray::demo::cinematic::zoom_about;
using Event = zoomfray::versus::battle::MatchEvent;

float scale_of(const Camera &camera) {
    return std::hypot(camera.rotor.s, camera.rotor.b);
}

// Where the camera draws a world point, in view units.
Vector drawn(const Camera &camera, Vector p) {
    return {p.x * camera.rotor.s - p.y * camera.rotor.b + camera.translation.x,
            p.x * camera.rotor.b + p.y * camera.rotor.s + camera.translation.y};
}

Event strong_hit(Vector at, float strength = 0.9f) {
    Event::Hit hit;
    hit.victim = 1;
    hit.strength = strength;
    hit.position = at;
    return hit;
}
Event knockback(Vector at) {
    Event::Impact impact;
    impact.speed = 600.0f;
    impact.second = 1;
    impact.position = at;
    return impact;
}
Event knockout_by(std::uint64_t by, bool credited = true) {
    return Event::KnockOut{.fighter = 1, .position = {9.0f, 9.0f}, .credited = credited, .by = by};
}
Event splat() {
    Event::Splat splat;
    splat.fighter = 1;
    splat.speed = 900.0f;
    return splat;
}

TEST(Cinematic, MomentsComeFromStrongHitsKnockBacksFormsAndCreditedKnockOuts) {
    const Match match = match_of({{"gummet", -40}, {"pip", 70}});
    const Vector first{-40.0f, ground_y};
    const Vector second{70.0f, ground_y};
    const struct {
        Event event;
        std::optional<Found> moment;
    } cases[] = {
        {strong_hit({1, 2}), Found{Moment::Hit, {1, 2}}},
        {strong_hit({1, 2}, 0.89f), std::nullopt},
        {knockback({3, 4}), Found{Moment::Knockback, {3, 4}}},
        {Event::Transform{.fighter = 1}, Found{Moment::Form, second}},
        {Event::Transform{.fighter = 2}, std::nullopt},
        {knockout_by(0), Found{Moment::KnockOut, first}},
        {knockout_by(0, false), std::nullopt},
        {knockout_by(5), std::nullopt},
        {Event::Start{}, std::nullopt},
        {splat(), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(moment_of(c.event, match), c.moment) << int(c.event.tag());
    }
    // The framing points: the fighters in play, 16 px up.
    Match three = match_of({{"gummet", -40}, {"pip", 70}, {"wisp", 10}});
    three.fighters[1].standing = zoomfray::versus::battle::Standing::Waiting{1.0f};
    three.fighters[2].standing = zoomfray::versus::battle::Standing::Hovering{1.0f};
    EXPECT_EQ(framing_points(three),
              (std::vector<Vector>{{-40.0f, ground_y - 16.0f}, {10.0f, ground_y - 16.0f}}));
    // The tags the moments come from.
    EXPECT_EQ(strong_hit({}).tag(), 3);
    EXPECT_EQ(knockback({}).tag(), 9);
    EXPECT_EQ(Event(Event::Transform{}).tag(), 14);
    EXPECT_EQ(knockout_by(0).tag(), 4);
}

TEST(Cinematic, AMomentRisesHoldsAndFadesAndSlowsTime) {
    const struct {
        float age;
        float intensity;
    } cases[] = {{0.0f, 0.0f},  {0.125f, 0.5f},
                 {0.25f, 1.0f}, {0.7f, 1.0f},
                 {1.15f, 1.0f}, {1.375f, 0.5f},
                 {1.6f, 0.0f},  {2.0f, 0.0f},
                 {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto &c : cases) {
        EXPECT_NEAR(intensity(c.age), c.intensity, 1e-5f) << c.age;
    }
    Cinematic c = Cinematic::of(std::nullopt, 10.0f);
    EXPECT_EQ(c.time_scale(), 1.0f);
    c.moment = Shown{Moment::Hit, {}, 0.5f};
    EXPECT_FLOAT_EQ(c.time_scale(), 0.3f);
    c.moment->age = 0.125f;
    EXPECT_FLOAT_EQ(c.time_scale(), 0.65f);
}

TEST(Cinematic, TheStrongestMomentOfAStepIsShownAndOnlyAStrongerOneReplacesIt) {
    const Match match = match_of({{"gummet", -40}, {"pip", 70}});
    Cinematic c = Cinematic::of(std::nullopt, 10.0f);
    // Among equal priorities the later event wins; a higher priority wins whatever its place.
    const std::vector<Event> step{strong_hit({1, 1}), knockback({2, 2}), strong_hit({3, 3}),
                                  knockback({4, 4})};
    c.observe(step, match);
    EXPECT_EQ(c.moment, (Shown{Moment::Knockback, {4, 4}, 0.0f}));
    // Equal or lower priorities leave it alone.
    c.moment->age = 0.1f;
    const std::vector<Event> weaker{strong_hit({5, 5}), knockback({6, 6})};
    c.observe(weaker, match);
    EXPECT_EQ(c.moment, (Shown{Moment::Knockback, {4, 4}, 0.1f}));
    // A knock-out replaces it at once, keeping an age of at most 0.25 s.
    const std::vector<Event> out{knockout_by(0)};
    c.observe(out, match);
    EXPECT_EQ(c.moment, (Shown{Moment::KnockOut, {-40.0f, ground_y}, 0.1f}));
    c.moment = Shown{Moment::Knockback, {4, 4}, 0.9f};
    c.observe(out, match);
    EXPECT_EQ(c.moment, (Shown{Moment::KnockOut, {-40.0f, ground_y}, 0.25f}));
    // Events that make no moment change nothing.
    const std::vector<Event> none{Event::Start{}, knockout_by(0, false)};
    Cinematic quiet = Cinematic::of(std::nullopt, 10.0f);
    quiet.observe(none, match);
    EXPECT_FALSE(quiet.moment);
}

TEST(Cinematic, AMomentLasts97SubStepsAndTheNext73IgnoreEvents) {
    const Match match = match_of({{"gummet", -40}, {"pip", 70}});
    Cinematic c = Cinematic::of(std::nullopt, 10.0f);
    const std::vector<Event> hit{strong_hit({1, 1})};
    const std::vector<Event> out{knockout_by(0)};
    c.observe(hit, match);
    std::size_t shown = 0;
    while (c.moment && shown < 1000) {
        c.observe(hit, match); // the same priority does not restart it
        ++shown;
        if (shown == 97) {
            EXPECT_FLOAT_EQ(c.moment->age, 1.5999992f); // 96 steps of 1/60 s
            EXPECT_LT(c.moment->age, 1.6f);
        }
        c.tick();
    }
    EXPECT_EQ(shown, 97u);
    EXPECT_EQ(c.cooldown, 1.2f);
    std::size_t ignored = 0;
    for (;;) {
        c.observe(out, match); // not even a knock-out starts one
        if (c.moment || ignored > 1000) {
            break;
        }
        ++ignored;
        c.tick();
    }
    EXPECT_EQ(ignored, 73u);
    EXPECT_EQ(c.moment->kind, Moment::KnockOut);
    EXPECT_EQ(c.moment->age, 0.0f);
    EXPECT_NEAR(c.elapsed, 170.0f / 60.0f, 1e-4f);
}

TEST(Cinematic, FramingFollowsAllFightersOrTheClosestPair) {
    const Vector view{1280.0f, 720.0f};
    Camera camera;
    camera.translation = {-0.5f, 0.25f};
    camera.rotor = {0.004f, 0.0f};
    const Vector start = view_centre(camera); // (125, -62.5)
    EXPECT_NEAR(start.x, 125.0f, 1e-3f);
    EXPECT_NEAR(start.y, -62.5f, 1e-3f);

    // All fighters: their box in 75 % of the view, at most 0.009375.
    Cinematic all = Cinematic::of(zoomfray::demo::scenario::Framing{}, 5.0f);
    ASSERT_EQ(all.mode, 1u);
    const std::vector<Vector> three{{0, 0}, {200, 0}, {100, -50}};
    all.follow(three, camera, view, 1.0f / 60.0f);
    EXPECT_EQ(all.points, three);
    EXPECT_EQ(all.view, view);
    const float s = 1.0f - std::exp((1.0f / 60.0f) / -0.18f);
    const float fit = std::min(2.0f * (1280.0f / 720.0f * 0.5f) * 0.75f / 248.0f, 0.75f / 98.0f);
    ASSERT_TRUE(all.framing);
    EXPECT_NEAR(all.framing->centre.x, 125.0f + (100.0f - 125.0f) * s, 1e-3f);
    EXPECT_NEAR(all.framing->centre.y, -62.5f + (-25.0f + 62.5f) * s, 1e-3f);
    EXPECT_NEAR(all.framing->scale, std::exp(std::log(0.004f) + (std::log(fit) - std::log(0.004f)) * s),
                1e-7f);
    // A long step settles on the target; close fighters are held at 0.009375.
    const std::vector<Vector> close{{0, 0}, {10, 0}};
    all.follow(close, camera, view, 10.0f);
    EXPECT_NEAR(all.framing->scale, 0.009375f, 1e-7f);
    EXPECT_NEAR(all.framing->centre.x, 5.0f, 1e-3f);

    // The closest pair (|dx| + |dy|) at the fraction's scale.
    Cinematic pair = Cinematic::of(
        zoomfray::demo::scenario::Framing{zoomfray::demo::scenario::Framing::Kind::Fraction, 0.25f}, 5.0f);
    ASSERT_EQ(pair.mode, 0u);
    const std::vector<Vector> four{{0, 0}, {300, 0}, {320, 10}, {-500, 0}};
    pair.follow(four, camera, view, 10.0f);
    EXPECT_EQ(pair.points, (std::vector<Vector>{{300, 0}, {320, 10}}));
    EXPECT_NEAR(pair.framing->centre.x, 310.0f, 1e-3f);
    EXPECT_NEAR(pair.framing->centre.y, 5.0f, 1e-3f);
    EXPECT_NEAR(pair.framing->scale, 0.25f / 32.0f, 1e-7f);
    // Far apart: the fit, but never below 1/448.
    const std::vector<Vector> far{{0, 0}, {5000, 0}};
    pair.follow(far, camera, view, 10.0f);
    EXPECT_NEAR(pair.framing->scale, 1.0f / 448.0f, 1e-7f);
    const std::vector<Vector> apart{{0, 0}, {400, 0}};
    pair.follow(apart, camera, view, 10.0f);
    EXPECT_NEAR(pair.framing->scale, 2.0f * (1280.0f / 720.0f * 0.5f) * 0.75f / 448.0f, 1e-6f);

    // One fighter left: the framing keeps its target, and no points are kept.
    const auto kept = pair.framing;
    const std::vector<Vector> one{{900, 0}};
    pair.follow(one, camera, view, 1.0f / 60.0f);
    EXPECT_EQ(pair.framing, kept);
    EXPECT_TRUE(pair.points.empty());
    // No framing given: pairs at 0.3; no points at all before any framing: still none.
    Cinematic plain = Cinematic::of(std::nullopt, 5.0f);
    EXPECT_EQ(plain.mode, 0u);
    EXPECT_EQ(plain.fraction, 0.3f);
    plain.follow(one, camera, view, 1.0f / 60.0f);
    EXPECT_FALSE(plain.framing);
    Cinematic empty = Cinematic::of(zoomfray::demo::scenario::Framing{}, 5.0f);
    empty.follow({}, camera, view, 1.0f / 60.0f);
    EXPECT_FALSE(empty.framing);
}

TEST(Cinematic, TheDrawnFrameZoomsInOverTheOpeningAndPunchesInAtAMoment) {
    Camera camera;
    camera.translation = {0.3f, -0.1f};
    camera.rotor = {0.003f, 0.004f}; // scale 0.005, turned
    const Vector centre = view_centre(camera);

    // The first frame: half the scale, same rotation, same centre, the rest of the camera kept.
    Cinematic c = Cinematic::of(std::nullopt, 2.0f);
    const Camera first = c.apply(camera);
    EXPECT_NEAR(scale_of(first), 0.0025f, 1e-7f);
    EXPECT_NEAR(first.rotor.b / first.rotor.s, 4.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(view_centre(first).x, centre.x, 1e-2f);
    EXPECT_NEAR(view_centre(first).y, centre.y, 1e-2f);
    EXPECT_EQ(first.radius, camera.radius);

    // The zoom factor over the framing scale: (1 + 0.06 p) × 1.4^i × 2^(v − 1).
    c.framing = Framing{{100.0f, 50.0f}, 0.01f};
    const struct {
        float elapsed;
        float length;
        float age; // of a moment; NaN for none
        float factor;
    } cases[] = {
        {0.0f, 2.0f, NAN, 0.5f},       {1.2f, 1e9f, NAN, 1.0f},
        {2.0f, 2.0f, NAN, 1.06f},      {1.2f, 1e9f, 0.5f, 1.4f},
        {0.6f, 1e9f, NAN, 0.7071068f}, {2.0f, 2.0f, 0.125f, 1.06f * std::sqrt(1.4f)},
    };
    for (const auto &k : cases) {
        c.elapsed = k.elapsed;
        c.length = k.length;
        c.moment.reset();
        if (!std::isnan(k.age)) {
            c.moment = Shown{Moment::Hit, {300.0f, -20.0f}, k.age};
        }
        const Camera shot = c.apply(camera);
        EXPECT_NEAR(scale_of(shot) / 0.01f, k.factor, 2e-4f) << k.elapsed << " " << k.age;
        // Centred on the framing, or on the moment at its peak, on the way between in its rise.
        const Vector want = std::isnan(k.age) ? Vector{100.0f, 50.0f}
                            : k.age == 0.5f   ? Vector{300.0f, -20.0f}
                                              : Vector{200.0f, 15.0f};
        EXPECT_NEAR(view_centre(shot).x, want.x, 1e-2f);
        EXPECT_NEAR(view_centre(shot).y, want.y, 1e-2f);
    }
}

TEST(Cinematic, FarApartFightersShrinkTheFrameUntilTheyFit) {
    Camera camera; // scale 1/192, no roll
    Cinematic c = Cinematic::of(std::nullopt, 1e9f);
    c.elapsed = 1.2f; // the opening zoom is over: factor 1
    c.view = {1280.0f, 720.0f};
    c.framing = Framing{{0.0f, 0.0f}, 0.01f};
    // 100 px at 0.01 is 1 view unit from the centre; 85 % of half the width is 0.7556: four passes.
    const struct {
        std::vector<Vector> points;
        int passes;
    } cases[] = {
        {{{-70, 0}, {70, 0}}, 0},
        {{{-100, 0}, {100, 0}}, 4},
        {{{0, -30}, {0, 30}}, 1}, // 16 px above and below count too: 46 px at 0.01 > 0.425
        {{{-5000, 0}, {5000, 0}}, 40},
    };
    for (const auto &k : cases) {
        c.points = k.points;
        const Camera shot = c.apply(camera);
        EXPECT_NEAR(scale_of(shot), 0.01f * std::pow(0.92f, float(k.passes)), 1e-6f) << k.passes;
        if (k.passes > 0) {
            // Centred on the points' box after a pass.
            EXPECT_NEAR(view_centre(shot).x, 0.0f, 1e-3f);
            EXPECT_NEAR(view_centre(shot).y, 0.0f, 1e-3f);
        }
    }
    // Shrinking re-centres on the points' box, not on the framing.
    c.framing = Framing{{500.0f, 0.0f}, 0.01f};
    c.points = {{-100, 0}, {100, 0}};
    const Camera shot = c.apply(camera);
    EXPECT_NEAR(view_centre(shot).x, 0.0f, 1e-3f);
    for (const Vector p : c.points) {
        EXPECT_LE(std::fabs(drawn(shot, p).x), 1280.0f / 720.0f * 0.5f * 0.85f);
    }
}

TEST(Cinematic, ZoomAboutKeepsThePointInPlace) {
    Camera camera;
    camera.translation = {1.0f, 2.0f};
    camera.rotor = {0.5f, 0.0f};
    const Camera zoomed = zoom_about(camera, 2.0f, {10.0f, 4.0f});
    EXPECT_EQ(zoomed.rotor.s, 1.0f);
    EXPECT_EQ(zoomed.rotor.b, 0.0f);
    EXPECT_EQ(zoomed.translation, (Vector{-4.0f, 0.0f}));
    EXPECT_EQ(drawn(zoomed, {10.0f, 4.0f}), (Vector{6.0f, 4.0f}));
    EXPECT_EQ(drawn(camera, {10.0f, 4.0f}), (Vector{6.0f, 4.0f}));
    // The view centre is −t / W, also for a turned camera.
    Camera turned;
    turned.translation = {1.0f, 2.0f};
    turned.rotor = {0.0f, 0.5f};
    EXPECT_EQ(view_centre(turned), (Vector{-4.0f, 2.0f}));
    EXPECT_EQ(drawn(turned, view_centre(turned)), (Vector{0.0f, 0.0f}));
}

} // namespace
