// The procedural menu backdrop: its skyline, windows, light streaks and drawing; the effect shapes
// it is drawn with.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include <testkit/canvas.hpp>
#include <zoomfray/fx/backdrop.hpp>
#include <zoomfray/fx/backdrop/skyline.hpp>
#include <zoomfray/fx/kept_screen.hpp>
#include <zoomfray/fx/shape.hpp>

#include "scene_fixture.hpp"

namespace {

namespace backdrop = zoomfray::fx::backdrop;
namespace skyline = zoomfray::fx::backdrop::skyline;
namespace shape = zoomfray::fx::shape;
using zoomfray::fx::Quality;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(Skyline, AtTimeZeroTheFirstBuildingIsMinusOne) {
    struct Case {
        float w, h;
    };
    for (const Case &c : {Case{1280, 720}, Case{640, 360}, Case{1000, 1000}}) {
        for (const skyline::Layer &layer : skyline::layers) {
            const auto range = skyline::visible(layer, c.w, c.h, 0);
            EXPECT_EQ(range.first, -1);
            EXPECT_EQ(range.end, std::int64_t(std::ceil(c.w / (layer.pitch * c.h))) + 2);
        }
    }
    // 29, 21 and 15 buildings at 1280 × 720.
    EXPECT_EQ(skyline::visible(skyline::layers[0], 1280, 720, 0).end, 28);
    // The range follows the scroll: layer 2 moves one pitch (108 px) every 108 / 25.2 s.
    const float step = 108.0f / (0.035f * 720);
    EXPECT_EQ(skyline::visible(skyline::layers[2], 1280, 720, 2.5f * step).first, 1);
    // Saturating, never undefined, for hostile times.
    EXPECT_EQ(skyline::visible(skyline::layers[0], 1280, 720, nan).first, -1);
    const auto far = skyline::visible(skyline::layers[0], 1280, 720, std::numeric_limits<float>::infinity());
    EXPECT_EQ(far.end, std::numeric_limits<std::int64_t>::max());
}

TEST(Skyline, BuildingsFollowTheLayerTable) {
    const skyline::Layer &layer = skyline::layers[1];
    const float h = 720, pitch = 72;
    int setbacks = 0, antennas = 0;
    for (std::int64_t j = -50; j < 250; ++j) {
        const skyline::Building b = skyline::building(layer, j, 0, h);
        EXPECT_EQ(b.index, j);
        EXPECT_GE(b.width, 0.62f * pitch);
        EXPECT_LE(b.width, 1.05f * pitch);
        EXPECT_NEAR(b.left, float(j) * pitch, 0.1f * pitch + 1e-3f);
        EXPECT_GE(b.top, 0.6f * h);
        EXPECT_LE(b.top, 0.74f * h);
        if (b.setback) {
            ++setbacks;
            EXPECT_FLOAT_EQ(b.setback->inset, 0.18f * b.width);
            EXPECT_FLOAT_EQ(b.body_top(), b.top + 0.035f * h);
        } else {
            EXPECT_EQ(b.body_top(), b.top);
        }
        if (b.antenna) {
            ++antennas;
            EXPECT_GE(*b.antenna, 0.03f * h);
            EXPECT_LE(*b.antenna, 0.06f * h);
        }
        // Scrolling moves the building left at speed × h and changes nothing else.
        const skyline::Building later = skyline::building(layer, j, 10, h);
        EXPECT_NEAR(later.left, b.left - 10 * 0.016f * h, 1e-2);
        EXPECT_EQ(later.width, b.width);
        EXPECT_EQ(later.top, b.top);
    }
    // About 35 % and 25 % of 300.
    EXPECT_GT(setbacks, 70);
    EXPECT_LT(setbacks, 140);
    EXPECT_GT(antennas, 45);
    EXPECT_LT(antennas, 110);
    // Indices enter the hash modulo 2^32.
    const auto a = skyline::building(layer, 5, 0, h);
    const auto b = skyline::building(layer, 5 + (std::int64_t(1) << 32), 0, h);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.top, b.top);
}

TEST(Skyline, WindowGrids) {
    const skyline::Layer &layer = skyline::layers[0];
    const float h = 720, s = 0.005f * h;
    auto building = [&](float width, float body_top) {
        skyline::Building b;
        b.width = width;
        b.left = 100;
        b.top = body_top;
        return b;
    };
    // Five columns and ten rows: 15 slots under the Low cap of 19, all 50 under the High cap.
    const skyline::Building five_by_ten =
        building(1.6f * s + 5.2f * 2.2f * s, 0.94f * h - 1.4f * s - 10.5f * 2.6f * s);
    const auto low = skyline::windows(layer, five_by_ten, 0, h, skyline::window_cap(Quality::Low));
    EXPECT_EQ(low.columns, 5u);
    EXPECT_EQ(low.rows, 10u);
    EXPECT_EQ(low.count, 15u);
    EXPECT_EQ(skyline::windows(layer, five_by_ten, 0, h, skyline::window_cap(Quality::Medium)).count, 35u);
    EXPECT_EQ(skyline::windows(layer, five_by_ten, 0, h, skyline::window_cap(Quality::High)).count, 50u);
    // The grid is centred on the building and starts 1.4 s below its body top.
    EXPECT_NEAR(low.x(0) - 100, 100 + five_by_ten.width - (low.x(4) + s), 1e-3);
    EXPECT_FLOAT_EQ(low.y(0), five_by_ten.body_top() + 1.4f * s);
    EXPECT_FLOAT_EQ(low.y(5), low.y(0) + 2.6f * s);

    // Narrower than 3.8 s: no whole column; a body lower than 0.94 h − 4 s: no whole row.
    EXPECT_EQ(skyline::windows(layer, building(3.75f * s, 100), 0, h, 56).count, 0u);
    EXPECT_EQ(skyline::windows(layer, building(3.85f * s, 100), 0, h, 56).columns, 1u);
    EXPECT_EQ(skyline::windows(layer, building(100, 0.94f * h - 3.95f * s), 0, h, 56).count, 0u);
    EXPECT_EQ(skyline::windows(layer, building(100, 0.94f * h - 4.05f * s), 0, h, 56).rows, 1u);
    // Hostile sizes give no windows rather than undefined conversions.
    EXPECT_EQ(skyline::windows(layer, building(nan, 100), 0, h, 56).count, 0u);
    // More columns than the cap leaves no whole row under it.
    const auto wide = skyline::windows(layer, building(1e30f, 100), 0, h, 56);
    EXPECT_EQ(wide.columns, 4294967295u);
    EXPECT_EQ(wide.count, 0u);
}

TEST(Skyline, AFlickeringWindowKeepsItsStateForItsPeriod) {
    // Periods are at least 6 s, so within any 5.9 s a window changes at most once.
    int flickering = 0;
    for (const skyline::Layer &layer : skyline::layers) {
        for (std::int64_t j = -3; j < 30; ++j) {
            for (std::uint32_t k = 0; k < 40; ++k) {
                int changes = 0;
                bool before = skyline::lit(layer, j, k, 100.0f);
                for (float t = 100.05f; t < 105.9f; t += 0.05f) {
                    const bool now = skyline::lit(layer, j, k, t);
                    changes += now != before;
                    before = now;
                }
                EXPECT_LE(changes, 1) << j << " " << k;
                flickering += changes;
            }
        }
    }
    EXPECT_GT(flickering, 0);
    EXPECT_NO_FATAL_FAILURE((void)skyline::lit(skyline::layers[0], 1, 2, nan));
}

TEST(Skyline, TheWindowsOfOneFrame) {
    // Buildings, window slots and lit windows at 1280 × 720, t = 0.
    struct Case {
        Quality quality;
        std::uint32_t slots, lit;
    };
    for (const Case &c : {Case{Quality::High, 2925, 1044}, Case{Quality::Low, 1041, 376}}) {
        std::uint32_t buildings = 0, slots = 0, lit = 0;
        for (const skyline::Layer &layer : skyline::layers) {
            const auto range = skyline::visible(layer, 1280, 720, 0);
            for (std::int64_t j = range.first; j < range.end; ++j) {
                ++buildings;
                const auto grid = skyline::windows(layer, skyline::building(layer, j, 0, 720), 0, 720,
                                                   skyline::window_cap(c.quality));
                slots += grid.count;
                for (std::uint32_t k = 0; k < grid.count; ++k) {
                    lit += skyline::lit(layer, j, k, 0);
                }
            }
        }
        EXPECT_EQ(buildings, 65u);
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(lit, c.lit);
    }
}

TEST(Backdrop, LightStreaksCrossDuringAThirdOfTheirPeriod) {
    const backdrop::Vector size{1280, 720};
    for (std::uint32_t i = 0; i < 4; ++i) {
        int visible = 0, samples = 0;
        for (float t = 0; t < 90; t += 0.01f, ++samples) {
            const backdrop::Streak s = backdrop::streak(i, t, size);
            if (s.alpha > 0) {
                ++visible;
                EXPECT_LE(s.x, 1280.0f);
                EXPECT_GE(s.x, -s.length - 1e-3f);
                EXPECT_LE(s.alpha, 0.8f);
            } else {
                EXPECT_EQ(s.alpha, 0.0f);
            }
            EXPECT_GE(s.y, 0.44f * 720 - 1e-3f);
            EXPECT_LE(s.y, 0.6f * 720 + 1e-3f);
        }
        EXPECT_NEAR(double(visible) / samples, 0.35, 0.03) << i;
    }
    EXPECT_EQ(backdrop::streak(0, nan, size).alpha, 0.0f);
    EXPECT_EQ(backdrop::streak(0, -1e-12f, size).alpha, backdrop::streak(0, 0, size).alpha);
}

TEST(Backdrop, TaperedKite) {
    pictor::path::Path path;
    backdrop::append_tapered(path, {0, 0}, {100, 0}, 8);
    const auto coords = path.coords();
    ASSERT_EQ(coords.size(), 4u);
    EXPECT_EQ(coords[1], (pictor::paint::Point{25, -4}));
    EXPECT_EQ(coords[2], (pictor::paint::Point{100, 0}));
    EXPECT_EQ(coords[3], (pictor::paint::Point{25, 4}));
}

TEST(Backdrop, DrawsTheSceneInAFixedNumberOfFills) {
    for (const Quality q : {Quality::Low, Quality::Medium, Quality::High}) {
        auto canvas = scene_test::make_canvas();
        const auto depth = canvas.state_count();
        backdrop::draw(canvas, {1280, 720}, 3.0f, q);
        EXPECT_EQ(canvas.state_count(), depth);
        EXPECT_EQ(canvas.state().composite, pictor::CompositeOperationState{});
        std::size_t streaks = 0;
        for (std::uint32_t i = 0; i < (q == Quality::Low ? 1u : q == Quality::Medium ? 3u : 4u); ++i) {
            streaks += backdrop::streak(i, 3.0f, {1280, 720}).alpha > 0.01f;
        }
        const std::size_t clouds = q == Quality::Low ? 2 : q == Quality::Medium ? 5 : 7;
        // Sky, two star fills, streaks, two glows, disc, bands, clouds, two fills per layer, two hazes.
        EXPECT_EQ(scene_test::draws(canvas).size(), 1 + 2 + streaks + 2 + 1 + 1 + clouds + 6 + 2);
    }
    // Nothing for an empty window.
    for (const backdrop::Vector size :
         {backdrop::Vector{0, 0}, backdrop::Vector{-5, 100}, backdrop::Vector{nan, 1}}) {
        auto canvas = scene_test::make_canvas();
        backdrop::draw(canvas, size, 0, Quality::High);
        EXPECT_TRUE(scene_test::draws(canvas).empty());
    }
}

TEST(Backdrop, TheSameInputsDrawTheSamePixels) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    const auto scene = [](pictor::Canvas &canvas) {
        backdrop::draw(canvas, {320, 180}, 7.5f, Quality::High);
    };
    auto first = harness->render(320, 180, scene);
    auto second = harness->render(320, 180, scene);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->rgba, second->rgba);
    const auto sky = first->at(0, 0);
    EXPECT_NEAR(sky.r, 26, 2);
    EXPECT_NEAR(sky.g, 16, 2);
    EXPECT_NEAR(sky.b, 58, 2);
    EXPECT_EQ(sky.a, 255);
}

// The frames of one canvas, whose sky after the first is a copy of the one it kept, against each
// frame drawn alone over white with a scissor wider than the canvas, which fills the sky itself:
// the same bytes, also after a resize, and the copy replaces the sky's fill.
TEST(Backdrop, TheKeptSkyGivesTheBytesOfTheFilledSkyWhateverLiesUnder) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    namespace kind = pictor::renderer::kind;
    auto canvas = harness->canvas(320, 180);
    struct Frame {
        std::uint32_t w, h;
        float time;
        bool copy_only;
    };
    for (const Frame &f :
         {Frame{320, 180, 0.0f, false}, Frame{320, 180, 2.5f, true}, Frame{320, 180, 9.0f, true},
          Frame{200, 150, 9.5f, false}, Frame{200, 150, 11.0f, true}}) {
        SCOPED_TRACE(f.time);
        canvas.set_size(f.w, f.h, 1.0f);
        const backdrop::Vector size{float(f.w), float(f.h)};
        backdrop::draw(canvas, size, f.time, Quality::High);
        const auto &commands = canvas.commands();
        ASSERT_FALSE(commands.empty());
        // A kept sky that is rendered is copied at once; a new one is drawn into its image first.
        // A kept sky that is rendered is only copied; a new one is drawn into its image first.
        const auto into_image = std::ranges::count_if(canvas.commands(), [](const auto &command) {
            const auto *set = std::get_if<kind::SetRenderTarget>(&command.kind);
            return set != nullptr && !set->target.is_screen();
        });
        EXPECT_EQ(into_image, f.copy_only ? 0 : 1);
        auto kept = harness->flush(canvas, f.w, f.h);
        auto filled = harness->render(f.w, f.h, [&](pictor::Canvas &c) {
            c.clear_rect(0, 0, size.x, size.y, pictor::color::Color::white());
            c.scissor(-8, -8, size.x + 16, size.y + 16);
            backdrop::draw(c, size, f.time, Quality::High);
            EXPECT_EQ(std::ranges::count_if(c.commands(),
                                            [](const auto &command) {
                                                return std::holds_alternative<kind::CopyImage>(command.kind);
                                            }),
                      0);
        });
        ASSERT_TRUE(kept && filled);
        EXPECT_TRUE(kept->rgba == filled->rgba);
        EXPECT_EQ(kept->at(0, 0).a, 255);
        EXPECT_EQ(kept->at(f.w - 1, f.h - 1).a, 255);
    }
}

// A canvas that can drop a frame, as the window's does when the surface gives no texture.
class DroppingCanvas : public testkit::GpuCanvas {
public:
    using testkit::GpuCanvas::CanvasWith;
    void drop() {
        (void)take_commands();
        finish_flush();
    }
};

TEST(Backdrop, AKeptSkyWhoseFrameWasDroppedIsDrawnAgain) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    DroppingCanvas canvas(
        pictor::renderer::gpu::GpuRenderer(harness->headless().device, harness->headless().queue));
    canvas.set_size(160, 90, 1.0f);
    backdrop::draw(canvas, {160, 90}, 1.0f, Quality::Low);
    canvas.drop();
    backdrop::draw(canvas, {160, 90}, 1.5f, Quality::Low);
    const auto after_drop = harness->flush(canvas, 160, 90);
    backdrop::draw(canvas, {160, 90}, 2.0f, Quality::Low);
    const auto copied = harness->flush(canvas, 160, 90);
    for (const auto &[time, pixels] : {std::pair{1.5f, &after_drop}, std::pair{2.0f, &copied}}) {
        SCOPED_TRACE(time);
        const auto filled = harness->render(160, 90, [&](pictor::Canvas &c) {
            c.scissor(-8, -8, 176, 106);
            backdrop::draw(c, {160, 90}, time, Quality::Low);
        });
        ASSERT_TRUE(*pixels && filled);
        EXPECT_TRUE((*pixels)->rgba == filled->rgba);
    }
}

// A kept picture follows its key: frames of one canvas with the picture of one key, of another key of
// the same kind and of the first again, each followed by a picture of another kind, give the bytes
// of the pictures drawn directly, and only a new key or size draws a kind's image again.
TEST(KeptScreen, EachKeyOfAKindGivesTheBytesOfItsPictureAndOnlyANewKeyDrawsItAgain) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    namespace kept_screen = zoomfray::fx::kept_screen;
    namespace kind = pictor::renderer::kind;
    using pictor::color::Color;
    // A translucent gradient over a clear: its bytes do not depend on what lies under it.
    auto picture = [](float shade, float w, float h) {
        return [=](pictor::Canvas &c) {
            c.clear_rect(0, 0, w, h, Color::rgba(shade, 0.2f, 0.1f, 1.0f));
            pictor::path::Path all;
            all.rounded_rect({0, 0}, {w, h}, 0.0f);
            c.fill_path(all, pictor::paint::Paint::linear_gradient({0, 0}, {w, h}, Color::rgba(1, 1, 1, 0.3f),
                                                                   Color::rgba(0, shade, 1, 0.8f)));
        };
    };
    auto canvas = harness->canvas(120, 80);
    struct Frame {
        std::uint32_t w, h;
        float shade;
        bool drawn, other_drawn; // into the images of the two kinds
    };
    for (const Frame &f : {Frame{120, 80, 0.5f, true, true}, Frame{120, 80, 0.5f, false, false},
                           Frame{120, 80, 0.9f, true, false}, Frame{120, 80, 0.9f, false, false},
                           Frame{120, 80, 0.5f, true, false}, Frame{90, 60, 0.5f, true, true},
                           Frame{90, 60, 0.5f, false, false}}) {
        SCOPED_TRACE(testing::Message() << f.w << " " << f.shade);
        canvas.set_size(f.w, f.h, 1.0f);
        const float w = float(f.w), h = float(f.h);
        for (const auto &[key, shade, drawn] :
             {std::tuple{kept_screen::Key{kept_screen::arena_sky, {f.shade}}, f.shade, f.drawn},
              std::tuple{kept_screen::Key{kept_screen::menu_sky, {}}, 0.1f, f.other_drawn}}) {
            kept_screen::draw(canvas, w, h, key, picture(shade, w, h));
            const auto into_image = std::ranges::count_if(canvas.commands(), [](const auto &command) {
                const auto *set = std::get_if<kind::SetRenderTarget>(&command.kind);
                return set != nullptr && !set->target.is_screen();
            });
            EXPECT_EQ(into_image, drawn ? 1 : 0);
            auto kept = harness->flush(canvas, f.w, f.h);
            auto direct = harness->render(f.w, f.h, picture(shade, w, h));
            ASSERT_TRUE(kept && direct);
            EXPECT_TRUE(kept->rgba == direct->rgba);
        }
    }
}

TEST(EffectShapes, ColourFunctions) {
    const pictor::color::Color c{0.2f, 0.4f, 1.0f, 0.5f};
    const auto half = shape::lighten(c, 0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.6f);
    EXPECT_FLOAT_EQ(half.g, 0.7f);
    EXPECT_FLOAT_EQ(half.b, 1.0f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
    EXPECT_EQ(shape::lighten(c, 2.0f), (pictor::color::Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(shape::lighten(c, -1.0f), c);
    EXPECT_EQ(shape::lighten(c, nan), c);
    EXPECT_FLOAT_EQ(shape::alpha({0, 0, 0, 0.8f}, 1.5f).a, 0.8f);
    EXPECT_FLOAT_EQ(shape::alpha({0, 0, 0, 0.8f}, 0.5f).a, 0.4f);
    EXPECT_FLOAT_EQ(shape::alpha({0, 0, 0, 0.8f}, nan).a, 0.0f);
}

TEST(EffectShapes, FillsGlowsAndAdditiveDrawing) {
    auto canvas = scene_test::make_canvas();
    pictor::path::Path empty;
    shape::fill(canvas, empty, pictor::color::Color::white());
    shape::glow(canvas, {10, 10}, 0, pictor::color::Color::white());
    shape::glow(canvas, {10, 10}, -3, pictor::color::Color::white());
    EXPECT_TRUE(scene_test::draws(canvas).empty());

    canvas.set_composite_operation(pictor::CompositeOperation::Copy);
    const auto before = canvas.state().composite;
    shape::additive(canvas, [](pictor::Canvas &c) {
        EXPECT_EQ(c.state().composite, pictor::CompositeOperationState::of_factors(pictor::BlendFactor::One,
                                                                                   pictor::BlendFactor::One));
        shape::glow(c, {100, 100}, 50, {1, 0.5f, 0, 0.8f});
    });
    EXPECT_EQ(canvas.state().composite, before);
    EXPECT_EQ(canvas.state_count(), 1u);
    const auto drawn = scene_test::draws(canvas);
    ASSERT_EQ(drawn.size(), 1u);
    const auto box = scene_test::box_of(drawn[0].vertices);
    EXPECT_NEAR(box.max_x - box.min_x, 100.0f, 2.0f);
    EXPECT_EQ(canvas.commands().back().composite, pictor::CompositeOperationState::of_factors(
                                                      pictor::BlendFactor::One, pictor::BlendFactor::One));
}

} // namespace
