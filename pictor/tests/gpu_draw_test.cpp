// Draw passes and image textures on a headless device, checked pixel by pixel.
#include "gpu_fixture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include <pictor/image_store.hpp>
#include <pictor/paint.hpp>
#include <pictor/renderer/gpu.hpp>

namespace gpu_test {
namespace {

using pictor::Canvas;
using pictor::FillRule;
using pictor::color::Color;
using pictor::image::ImageId;
using pictor::image::ImageInfo;
using pictor::image::ImageSource;
using pictor::image::PixelFormat;
using pictor::paint::Paint;
using pictor::paint::StrokeSettings;
using pictor::path::Path;
using Rgba = testkit::Pixels::Rgba;
using pictor::error::ErrorKind;
namespace flags = pictor::image::flags;

// A radius of 0 gives plain corners. Callers append a second rectangle to the result to make a
// frame with a hole under the even-odd rule.
Path rect(float x, float y, float w, float h) {
    Path path;
    path.rounded_rect({x, y}, {w, h}, 0);
    return path;
}

// A closed five-pointed star that crosses itself, starting at its top point (cx, cy - r). The
// pentagon in its middle has a winding of 2: filled under non-zero, a hole under even-odd. That
// makes it a handy concave shape for the stencil passes.
Path pentagram(float cx, float cy, float r) {
    Path path;
    for (int i = 0; i < 5; ++i) {
        const float angle =
            -std::numbers::pi_v<float> / 2 + 2 * std::numbers::pi_v<float> * float(i * 2) / 5.0f;
        if (i == 0) {
            path.move_to({cx + r * std::cos(angle), cy + r * std::sin(angle)});
        } else {
            path.line_to({cx + r * std::cos(angle), cy + r * std::sin(angle)});
        }
    }
    path.close();
    return path;
}

// Gives the tests an opaque base, so the expected bytes can be worked out as blends over 255.
void white(Canvas &canvas, float size) {
    canvas.clear_rect(0, 0, size, size, Color::white());
}

class Draw : public GpuCanvasTest {};

TEST_F(Draw, FillRulesAndTheStencilIsZeroAfterEveryConcaveFill) {
    for (bool anti_alias : {true, false}) {
        SCOPED_TRACE(anti_alias);
        const testkit::Pixels pixels = render(64, 64, [&](Canvas &c) {
            white(c, 64);
            Path even = pentagram(32, 34, 30);
            Paint red = Paint::color(Color::rgb(1, 0, 0));
            red.anti_alias = anti_alias;
            c.fill_path(even, red, FillRule::EvenOdd);
            // The even-odd fill left windings of 2 in the centre; a following fill sees zero there.
            Path again = pentagram(32, 34, 30);
            // Half alpha makes the number of layers readable: one layer of blue over white gives
            // 128 in red and green, and over red it gives (128, 0, 128).
            Paint blue = Paint::color(Color::rgba(0, 0, 1, 0.5f));
            blue.anti_alias = anti_alias;
            c.fill_path(again, blue, FillRule::NonZero);
        });
        // Centre: even-odd left it white, the non-zero fill covers it once with half blue.
        EXPECT_TRUE(near(pixels.at(32, 34), {128, 128, 255, 255}));
        // A point: red under half blue.
        EXPECT_TRUE(near(pixels.at(32, 8), {128, 0, 128, 255}));
        // Outside.
        EXPECT_TRUE(near(pixels.at(2, 62), {255, 255, 255, 255}));
    }
}

// At a sharp tip of a curve a fringed fill vertex lies pixels past the path's bounds (outward on a
// contour wound against the rest of its path). The cover still clears every winding there, so the next
// frame draws exactly as on a fresh canvas: a winding left behind showed through its even-odd hole.
TEST_F(Draw, AConcaveFillWithASharpTipLeavesNoWindingForTheNextFrame) {
    // The two directions of the spike relative to the block. Where a contour is wound against the
    // rest of its path, the fringe moves its vertices outwards, so each direction puts the tip's
    // vertices elsewhere.
    struct Case {
        const char *name;
        bool spike_clockwise;
    };
    const std::array<Case, 2> cases{{{"spike clockwise", true}, {"spike counter-clockwise", false}}};
    auto spiked = [](bool clockwise) {
        Path path;
        path.rounded_rect({8, 32}, {48, 28}, 0);
        // A thin spike above the block: 2 pixels wide at its base, its tip at y = 14.
        path.move_to({clockwise ? 31.5f : 33.5f, 48});
        // With both control points at y = 2.67 the curve's middle is at 48 / 4 + 3 * 2.67 / 4 =
        // 14, the tip. The base at y = 48 lies inside the block, which starts at y = 32, so spike
        // and block overlap and both directions have windings to add up.
        path.bezier_to({32.5f, 2.67f}, {32.5f, 2.67f}, {clockwise ? 33.5f : 31.5f, 48});
        path.close();
        return path;
    };
    // The next frame: a black frame with a hole (even-odd) where the spike's tip was.
    auto framed_hole = [](Canvas &c) {
        white(c, 64);
        // The frame spans x 12 to 52 and y -8 to 22, its hole x 20 to 44 and y -4 to 13. The hole
        // ends one pixel above the spike's tip, just where vertices past the path's bounds would
        // leave their windings.
        Path frame = rect(12, -8, 40, 30);
        frame.rounded_rect({20, -4}, {24, 17}, 0);
        c.fill_path(frame, Paint::color(Color::rgb(0, 0, 0)), FillRule::EvenOdd);
    };
    const testkit::Pixels fresh = render(64, 64, framed_hole);
    // The reference itself must show the hole, or comparing with it would prove nothing.
    ASSERT_EQ(fresh.at(32, 8), (Rgba{255, 255, 255, 255}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One canvas for both frames, so that whatever the first leaves in the stencil is there
        // for the second.
        testkit::GpuCanvas canvas = harness().canvas(64, 64);
        white(canvas, 64);
        Path path = spiked(c.spike_clockwise);
        canvas.fill_path(path, Paint::color(Color::rgb(1, 0, 0)), FillRule::NonZero);
        (void)flush(canvas, 64, 64);
        // Starts by clearing the colours to white, so the red of the first frame cannot cause a
        // difference.
        framed_hole(canvas);
        const testkit::Pixels after = flush(canvas, 64, 64);
        int differ = 0;
        for (std::uint32_t y = 0; y < 64; ++y) {
            for (std::uint32_t x = 0; x < 64; ++x) {
                // The count goes up only for differing pixels, because && stops at equal ones. The
                // first one is reported with its place and the rest are only counted, which keeps
                // a broken picture from flooding the log.
                if (after.at(x, y) != fresh.at(x, y) && ++differ == 1) {
                    ADD_FAILURE() << "first differing pixel: " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

// A path of many contours far apart, of one colour, covers each contour's box alone: the pixels are
// those of its contours filled one by one, and no winding is left for a fill drawn over all of them.
TEST_F(Draw, AFillOfOneColourCoveringEachContourAloneGivesThePixelsOfItsContoursFilledOneByOne) {
    constexpr std::uint32_t S = 96;
    // Centre and radius of one star. The spots do not overlap, so filling them together or in turn
    // lays the paint on each pixel equally often.
    struct Spot {
        float x, y, r;
    };
    // Pentagrams: concave alone too, and their fringed fill vertices lie past the bounds at the tips.
    const Spot spots[] = {{10, 10, 7}, {40, 12, 5},    {80, 9, 6},  {12, 50, 4}, {47, 47, 8},   {85, 55, 3},
                          {20, 85, 6}, {60, 84, 5.5f}, {88, 88, 4}, {30, 30, 2}, {70, 30, 2.5f}};
    // Used for the joined path and for the single fills alike, so both have the same vertices and
    // differ only in how they are grouped.
    auto contour = [](Path &path, const Spot &s) { path.append(pentagram(s.x, s.y, s.r)); };
    for (const bool anti_alias : {true, false}) {
        for (const FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
            SCOPED_TRACE(testing::Message() << "aa " << anti_alias << " rule " << int(rule));
            // Translucent, so that a pixel covered twice, for example by two boxes, would come out
            // darker than in the single fills.
            Paint paint = Paint::color(Color::rgba(0.8f, 0.2f, 0.1f, 0.7f));
            paint.anti_alias = anti_alias;
            // Over everything afterwards: a concave fill that shows a winding left behind.
            auto over = [&](Canvas &c) {
                // Reaches from 2 to 94 and so lies over all the spots. The second rectangle makes
                // it a concave fill that reads the stencil; under even-odd, an odd winding left
                // behind would swap inside and outside at its pixel.
                Path all = rect(2, 2, 92, 92);
                all.rounded_rect({30, 30}, {30, 30}, 0);
                c.fill_path(all, Paint::color(Color::rgba(0, 0.3f, 0.9f, 0.4f)), FillRule::EvenOdd);
            };
            testkit::GpuCanvas canvas = harness().canvas(S, S);
            white(canvas, S);
            Path path;
            for (const Spot &s : spots) {
                contour(path, s);
            }
            canvas.fill_path(path, paint, rule);
            // One quad per contour, each joined by two repeated corners.
            const auto &fill = canvas.commands().back();
            ASSERT_TRUE(fill.triangles_range.has_value());
            // Eleven spots give 11 * 4 = 44 corners, and the 10 joins between them add 2 each: 64
            // = 6 * 11 - 2. A single box around the whole path would have a far smaller count, so
            // this shows that the boxes really are separate.
            EXPECT_EQ(fill.triangles_range->count, 6 * std::size(spots) - 2);
            over(canvas);
            const testkit::Pixels together = flush(canvas, S, S);
            // The same spots with the same paint and rule, one fill each, under the same covering
            // fill: the picture that the joined path has to match.
            const testkit::Pixels alone = render(S, S, [&](Canvas &c) {
                white(c, S);
                for (const Spot &s : spots) {
                    Path one;
                    contour(one, s);
                    c.fill_path(one, paint, rule);
                }
                over(c);
            });
            int differ = 0;
            for (std::uint32_t y = 0; y < S; ++y) {
                for (std::uint32_t x = 0; x < S; ++x) {
                    if (together.at(x, y) != alone.at(x, y) && ++differ == 1) {
                        ADD_FAILURE() << "first differing pixel: " << x << "," << y;
                    }
                }
            }
            EXPECT_EQ(differ, 0);
            // The contours are there.
            const testkit::Pixels without = render(S, S, [&](Canvas &c) {
                white(c, S);
                over(c);
            });
            // Counts bytes, not pixels, that differ from the picture without spots. The index
            // lives in the lambda and moves on by one per call, so the bytes must be visited in
            // order from the first.
            EXPECT_GT(std::count_if(
                          together.rgba.begin(), together.rgba.end(),
                          [&, i = std::size_t{0}](std::uint8_t b) mutable { return b != without.rgba[i++]; }),
                      300);
        }
    }
}

// Checks one pixel on a single arm and one where the path crosses itself, for both ways of
// stroking.
TEST_F(Draw, StencilStrokesCoverEachPixelOnceAndDirectStrokesTwice) {
    for (bool stencil : {true, false}) {
        SCOPED_TRACE(stencil);
        const testkit::Pixels pixels = render(64, 64, [&](Canvas &c) {
            white(c, 64);
            Path cross;
            // The two diagonals meet at (32, 32). Half black over white gives 128; a direct stroke
            // blends there twice and gives 64, while a stencil stroke lets the pixel through once
            // and stays at 128.
            cross.move_to({8, 8});
            cross.line_to({56, 56});
            cross.line_to({56, 8});
            cross.line_to({8, 56});
            StrokeSettings settings(8.0f);
            settings.stencil_strokes = stencil;
            c.stroke_path(cross, Paint::color(Color::rgba(0, 0, 0, 0.5f)), settings);
        });
        // On the first diagonal, well away from the crossing and from the second diagonal, which
        // passes x = 16 near y = 48.
        const Rgba single = pixels.at(16, 16);
        EXPECT_TRUE(near(single, {128, 128, 128, 255}));
        const Rgba crossing = pixels.at(32, 32);
        if (stencil) {
            EXPECT_TRUE(near(crossing, single));
        } else {
            EXPECT_TRUE(near(crossing, {64, 64, 64, 255}));
        }
    }
}

// A stencil stroke leaves the stencil clear wherever it drew, on the screen and in an image (whose
// front faces differ): a second stroke over the same path covers every pixel of the first.
TEST_F(Draw, AStencilStrokeLeavesNoStencilBehindForTheNextOne) {
    // Kept for all four frames, so a stencil value left by one frame would also show in the next.
    testkit::GpuCanvas canvas = harness().canvas(48, 48);
    // Draws the two strokes in red and, if `second` is set, both again in blue over them. The
    // clear at the start removes the colours of the frame before.
    auto strokes = [&](Canvas &c, bool second) {
        c.clear_rect(0, 0, 48, 48, Color::white());
        Path zigzag;
        zigzag.move_to({4, 6});
        zigzag.line_to({40, 20});
        zigzag.line_to({8, 30});
        zigzag.line_to({44, 44});
        // Axis-aligned, its box edges on pixel centres.
        Path bar;
        bar.move_to({4.5f, 40.5f});
        // Six pixels wide about y = 40.5, so the long sides are at 37.5 and 43.5, where pixel
        // centres lie. There it is up to the rasteriser's tie rule which pixels are drawn, and the
        // pass that clears the stencil must hit the same ones as the pass that set it.
        bar.line_to({20.5f, 40.5f});
        StrokeSettings settings(6.0f);
        settings.stencil_strokes = true;
        for (bool blue : {false, true}) {
            if (blue && !second) {
                break;
            }
            const Paint paint = Paint::color(blue ? Color::rgb(0, 0, 1) : Color::rgb(1, 0, 0));
            c.stroke_path(zigzag, paint, settings);
            c.stroke_path(bar, paint, settings);
        }
    };
    // Gives the finished picture, drawn on the screen or by way of an image, in the same
    // orientation, so the loops below can treat both alike.
    auto frame = [&](bool second, bool into_image) {
        if (!into_image) {
            strokes(canvas, second);
            return flush(canvas, 48, 48);
        }
        // Nearest sampling at the image's own size maps each texel to one pixel without mixing,
        // and FLIP_Y shows the image upright.
        auto id = canvas.create_image(
            {48, 48, pictor::image::flags::NEAREST | pictor::image::flags::FLIP_Y, PixelFormat::Rgba8});
        EXPECT_TRUE(id.has_value());
        canvas.set_render_target(pictor::RenderTarget::image(*id));
        strokes(canvas, second);
        // The switch has to come before the image is used as paint: a draw that samples its own
        // target is skipped.
        canvas.set_render_target(pictor::RenderTarget::screen());
        Path all = rect(0, 0, 48, 48);
        canvas.fill_path(all, Paint::image_tint(*id, {0, 0}, {48, 48}, 0.0f, Color::white()));
        testkit::Pixels pixels = flush(canvas, 48, 48);
        // Only after the flush, since commands that name a deleted image are skipped when the
        // frame is rendered.
        canvas.delete_image(*id);
        return pixels;
    };
    for (bool into_image : {false, true}) {
        SCOPED_TRACE(into_image);
        const testkit::Pixels red = frame(false, into_image);
        const testkit::Pixels both = frame(true, into_image);
        int covered = 0;
        for (std::uint32_t y = 0; y < 48; ++y) {
            for (std::uint32_t x = 0; x < 48; ++x) {
                // Only pixels the first stroke covered fully are looked at, as its soft edges mix
                // with white. Opaque blue must replace each of them exactly; a stencil value left
                // by the red stroke would keep the blue one out and leave red showing.
                if (red.at(x, y) == (Rgba{255, 0, 0, 255})) {
                    ++covered;
                    EXPECT_EQ(both.at(x, y), (Rgba{0, 0, 255, 255})) << x << "," << y;
                }
            }
        }
        // Makes sure that the loop had pixels to check.
        EXPECT_GT(covered, 200);
    }
}

TEST_F(Draw, AClearReplacesColourAndAlphaWhateverTheCompositeOperation) {
    const testkit::Pixels pixels = render(16, 16, [](Canvas &c) {
        white(c, 16);
        c.set_composite_operation(pictor::CompositeOperation::Lighter);
        c.set_global_alpha(0.25f);
        // Neither setting may reach the clear. Adding to white would leave (8, 8) white, and the
        // global alpha would lower the stored alpha from 128 to about 32. The square spans 4 to
        // 12, so (1, 1) keeps the white.
        c.clear_rect(4, 4, 8, 8, Color::rgba(0.0f, 1.0f, 0.0f, 0.5f));
    });
    // Stored premultiplied: (0, 0.5, 0, 0.5).
    EXPECT_TRUE(near(pixels.at(8, 8), {0, 128, 0, 128}));
    EXPECT_TRUE(near(pixels.at(1, 1), {255, 255, 255, 255}));
}

TEST_F(Draw, AScissorTakenInTheTransformClipsFillsStrokesAndImagesUntilRestore) {
    const testkit::Pixels pixels = render(64, 64, [](Canvas &c) {
        white(c, 64);
        c.save();
        // A 20 x 20 square about (32, 32), turned by a quarter of a right angle.
        c.translate(32, 32);
        // The turn comes after the translation and so goes about (32, 32), the origin of the
        // scissor taken next.
        c.rotate(std::numbers::pi_v<float> / 8);
        c.scissor(-10, -10, 20, 20);
        c.reset_transform(); // the scissor stays
        Path all = rect(0, 0, 64, 64);
        c.fill_path(all, Paint::color(Color::rgb(1, 0, 0)));
        // Brings back both the transform and the state without a scissor that were saved before
        // the square was set.
        c.restore();
        // After the restore the scissor is gone.
        Path corner = rect(0, 0, 8, 8);
        c.fill_path(corner, Paint::color(Color::rgb(0, 0, 1)));
        // A negative size clips everything away.
        c.save();
        // The fill after it covers (50, 50), which must stay white. Were the width taken without
        // its sign, or the scissor ignored, green could appear.
        c.scissor(40, 40, -5, 10);
        Path late = rect(40, 40, 24, 24);
        c.fill_path(late, Paint::color(Color::rgb(0, 1, 0)));
        c.restore();
    });
    EXPECT_TRUE(near(pixels.at(32, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixels.at(32, 24), {255, 0, 0, 255}));
    // Turned, the square's corner (10, 10) points down at (37.4, 45.1): just left of it the square
    // reaches below its unturned side, while the same depth on the other side of the centre is out.
    EXPECT_TRUE(near(pixels.at(36, 43), {255, 0, 0, 255}));
    // From the centre this pixel lies at (-4.5, 11.5). Turned back by 22.5 degrees its y is about
    // 12.3, beyond the square's 10, while (36, 43) comes to about (8.6, 8.9) and is inside.
    EXPECT_TRUE(near(pixels.at(27, 43), {255, 255, 255, 255}));
    // At (9.5, 9.5) from the centre this would be inside an unturned square; turned back, its x is
    // about 12.4 and outside. It fails if the rotation is lost on the way to the scissor.
    EXPECT_TRUE(near(pixels.at(41, 41), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixels.at(4, 4), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixels.at(50, 50), {255, 255, 255, 255}));
}

TEST_F(Draw, LighterAddsColours) {
    const testkit::Pixels pixels = render(16, 16, [](Canvas &c) {
        c.clear_rect(0, 0, 16, 16, Color::rgb(0.25f, 0.0f, 0.5f));
        c.set_composite_operation(pictor::CompositeOperation::Lighter);
        Path r = rect(0, 0, 16, 16);
        c.fill_path(r, Paint::color(Color::rgb(0.5f, 0.5f, 0.75f)));
    });
    // Red is 0.25 + 0.5 = 0.75, or 191; green 0 + 0.5, or 128; blue 0.5 + 0.75 = 1.25, which is
    // held at 255.
    EXPECT_TRUE(near(pixels.at(8, 8), {191, 128, 255, 255}));
}

// Draws the same shapes into an image with and without FLIP_Y and shows it at its own size on the
// screen, so the rows tell which way up it is.
TEST_F(Draw, ImagesDrawnIntoAreUpsideDownAndFlipYShowsThemUpright) {
    testkit::GpuCanvas canvas = harness().canvas(32, 32);
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        auto id =
            canvas.create_image({32, 32, flags::NEAREST | (flip ? flags::FLIP_Y : 0u), PixelFormat::Rgba8});
        ASSERT_TRUE(id.has_value());
        canvas.set_render_target(pictor::RenderTarget::image(*id));
        canvas.clear_rect(0, 0, 32, 32, Color::rgb(0, 0, 1));
        // A concave fill and a convex one in the image's top-left quarter: both pass culling.
        Path top_left = rect(0, 0, 16, 16);
        canvas.fill_path(top_left, Paint::color(Color::rgb(1, 0, 0)));
        Path star = pentagram(24, 24, 6);
        canvas.fill_path(star, Paint::color(Color::rgb(0, 1, 0)));
        canvas.set_render_target(pictor::RenderTarget::screen());
        Path all = rect(0, 0, 32, 32);
        canvas.fill_path(all, Paint::image_tint(*id, {0, 0}, {32, 32}, 0.0f, Color::white()));
        const testkit::Pixels pixels = flush(canvas, 32, 32);
        // Without the flag, row y of the picture shows row 31 - y of what was drawn: the red
        // quarter's row 4 appears at 27, and the star's centre at 24 appears at 7. With the flag
        // the rows stay where they were drawn.
        EXPECT_EQ(pixels.at(4, flip ? 4 : 27), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixels.at(4, flip ? 27 : 4), (Rgba{0, 0, 255, 255}));
        EXPECT_EQ(pixels.at(24, flip ? 24 : 7), (Rgba{0, 255, 0, 255}));
        canvas.delete_image(*id);
    }
}

// Anti-aliased edges, a gradient, a concave fill and translucency over a clear, 40x30.
void scene(Canvas &c) {
    // An opaque clear of the whole area comes first, so the result does not depend on what the
    // target held before. This matters because the scene is drawn both on the screen and into an
    // image.
    c.clear_rect(0, 0, 40, 30, Color::rgb(0.1f, 0.2f, 0.3f));
    Path star = pentagram(20, 15, 13);
    c.fill_path(
        star,
        Paint::linear_gradient({0, 0}, {0, 30}, Color::rgba(1, 0.5f, 0, 0.8f), Color::rgba(0, 0.3f, 1, 0.6f)),
        FillRule::NonZero);
    Path disc;
    disc.ellipse({31, 9}, {7.3f, 5.1f});
    c.fill_path(disc, Paint::color(Color::rgba(0.9f, 0.9f, 0.2f, 0.5f)));
}

void bar(Canvas &c) {
    // Spans y 12.5 to 17.5, so its edges cover half a pixel, and it is translucent. Its result
    // therefore depends on the pixels beneath it and shows whether blending over a copy equals
    // blending over the draws themselves.
    Path r = rect(0, 12.5f, 40, 5);
    c.fill_path(r, Paint::color(Color::rgba(0, 1, 0, 0.5f)));
}

// Compares the bytes exactly, with no tolerance: the copy stands in for repeating the scene's
// draws, so it may not round or shift anything.
TEST_F(Draw, AScreenCopyImageCopiedOntoTheScreenGivesTheBytesOfItsDrawsMadeOnTheScreen) {
    const testkit::Pixels direct = render(40, 30, [](Canvas &c) {
        scene(c);
        bar(c);
    });
    testkit::GpuCanvas canvas = harness().canvas(40, 30);
    // Drawn into the same way up as the screen, unlike a plain image, so it can be copied without
    // turning it over.
    auto id = canvas.create_image({40, 30, flags::SCREEN_COPY, PixelFormat::Rgba8});
    ASSERT_TRUE(id.has_value());
    // The first frame draws the image, the second only copies it; both draw over the copy.
    for (std::uint64_t frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(canvas.frame(), frame);
        // The scene goes into the image only once. The second frame passes only if the image keeps
        // its pixels across a flush.
        if (frame == 0) {
            canvas.set_render_target(pictor::RenderTarget::image(*id));
            scene(canvas);
            canvas.set_render_target(pictor::RenderTarget::screen());
        }
        canvas.clear_rect(0, 0, 40, 30, Color::rgb(1, 0, 0)); // overwritten by the copy
        canvas.copy_image(*id);
        bar(canvas);
        const testkit::Pixels pixels = flush(canvas, 40, 30);
        EXPECT_TRUE(pixels.rgba == direct.rgba);
        // After a flush this names the frame just rendered, while frame() has already moved on, as
        // the check at the top of the loop shows: 0 in the first pass, 1 in the second.
        EXPECT_EQ(canvas.last_rendered_frame(), frame);
    }
    EXPECT_NE(direct.at(20, 15), direct.at(31, 9)); // the scene is not flat
}

// Four images with one property each: smaller than the target, the same size but drawn upside
// down, larger than the target, and of another format. All are recorded in one frame, so a copy
// that does nothing must also leave the later commands working.
TEST_F(Draw, ACopyCoversWhatImageAndTargetShareAndAnImageOfAnotherFormatOrTheTargetCopiesNothing) {
    testkit::GpuCanvas canvas = harness().canvas(16, 16);
    auto small = canvas.create_image({6, 4, flags::SCREEN_COPY, PixelFormat::Rgba8});
    auto plain = canvas.create_image({16, 16, 0, PixelFormat::Rgba8});
    auto large = canvas.create_image({20, 20, flags::SCREEN_COPY, PixelFormat::Rgba8});
    auto gray = canvas.create_image({16, 16, 0, PixelFormat::Gray8});
    ASSERT_TRUE(small && plain && large && gray);
    canvas.set_render_target(pictor::RenderTarget::image(*small));
    canvas.clear_rect(0, 0, 6, 4, Color::rgb(0, 0, 1));
    // A plain image is drawn into upside down: its top half comes out at the bottom.
    canvas.set_render_target(pictor::RenderTarget::image(*plain));
    canvas.clear_rect(0, 0, 16, 16, Color::rgb(0, 1, 0));
    // Red is drawn in the upper half, rows 0 to 7. The copy takes the stored rows as they are, so
    // on the screen green fills rows 0 to 7 and red rows 8 to 15.
    canvas.clear_rect(0, 0, 16, 8, Color::rgb(1, 0, 0));
    canvas.copy_image(*plain); // onto itself: nothing
    canvas.set_render_target(pictor::RenderTarget::image(*large));
    canvas.clear_rect(0, 0, 20, 20, Color::rgb(1, 1, 0));
    canvas.set_render_target(pictor::RenderTarget::screen());
    white(canvas, 16);
    // The order makes each copy visible where it should be: the large one paints the target
    // yellow, the plain one covers that fully, the small one replaces its 6 x 4 corner, and the
    // gray one comes last so that any effect of it would show on top.
    canvas.copy_image(*large);
    canvas.copy_image(*plain);
    canvas.copy_image(*small);
    canvas.copy_image(*gray);
    const testkit::Pixels pixels = flush(canvas, 16, 16);
    EXPECT_EQ(pixels.at(2, 2), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixels.at(5, 3), (Rgba{0, 0, 255, 255}));
    // The first column right of the small image, and the next check the first row below it: the
    // copy must end exactly at the image's size.
    EXPECT_EQ(pixels.at(6, 3), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixels.at(2, 4), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixels.at(12, 7), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixels.at(12, 8), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixels.at(15, 15), (Rgba{255, 0, 0, 255}));
}

TEST_F(Draw, CommandsNamingImagesNotInTheStoreAreSkipped) {
    testkit::GpuCanvas canvas = harness().canvas(16, 16);
    auto id = canvas.create_image({16, 16, 0, PixelFormat::Rgba8});
    ASSERT_TRUE(id.has_value());
    white(canvas, 16);
    // Recorded while the image lives, deleted before the flush.
    canvas.set_render_target(pictor::RenderTarget::image(*id));
    canvas.set_render_target(pictor::RenderTarget::screen());
    Path left = rect(0, 0, 8, 16);
    canvas.fill_path(left, Paint::image_tint(*id, {0, 0}, {16, 16}, 0.0f, Color::white()));
    // The commands recorded above still hold the id, which no longer names an image when the frame
    // is rendered.
    canvas.delete_image(*id);
    // A target switch to the gone image is skipped, so this draw still lands on the screen.
    Path right = rect(8, 0, 8, 16);
    canvas.fill_path(right, Paint::color(Color::rgb(0, 1, 0)));
    const testkit::Pixels pixels = flush(canvas, 16, 16);
    // Not the empty texture's red: the draw naming the gone image did not happen.
    EXPECT_EQ(pixels.at(3, 8), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixels.at(12, 8), (Rgba{0, 255, 0, 255}));
}

TEST_F(Draw, ADrawSamplingItsOwnTargetIsSkippedAndTheFrameGoesOn) {
    testkit::GpuCanvas canvas = harness().canvas(16, 16);
    auto id = canvas.create_image({16, 16, 0, PixelFormat::Rgba8});
    ASSERT_TRUE(id.has_value());
    canvas.set_render_target(pictor::RenderTarget::image(*id));
    Path all = rect(0, 0, 16, 16);
    // The image is texture and target at once. Common graphics APIs forbid this or leave the
    // result undefined, so the renderer has to drop the draw, not the frame.
    canvas.fill_path(all, Paint::image_tint(*id, {0, 0}, {16, 16}, 0.0f, Color::white()));
    canvas.set_render_target(pictor::RenderTarget::screen());
    // An opaque fill of the whole screen after the dropped draw: its green proves that the later
    // commands of the frame still ran.
    canvas.fill_path(all, Paint::color(Color::rgb(0, 1, 0)));
    const testkit::Pixels pixels = flush(canvas, 16, 16);
    EXPECT_EQ(pixels.at(8, 8), (Rgba{0, 255, 0, 255}));
}

TEST_F(Draw, GlyphTexturesMaskThePaintOrBringTheirOwnColour) {
    using pictor::renderer::GlyphTexture;
    using pictor::renderer::Vertex;
    // Two pixels, one for each kind of glyph texture.
    testkit::GpuCanvas canvas = harness().canvas(2, 1);
    auto mask = canvas.create_image({1, 1, flags::NEAREST, PixelFormat::Gray8});
    auto colour = canvas.create_image({1, 1, flags::NEAREST, PixelFormat::Rgba8});
    ASSERT_TRUE(mask && colour);
    const std::uint8_t coverage[] = {128};
    const std::uint8_t emoji[] = {255, 128, 0, 128}; // straight alpha
    ASSERT_TRUE(canvas.update_image(*mask, ImageSource::gray(coverage, 1, 1, 1), 0, 0));
    ASSERT_TRUE(canvas.update_image(*colour, ImageSource::rgba(emoji, 1, 1, 1), 0, 0));
    // Over transparent black the blended result is the premultiplied source itself, so the checks
    // read the shader's output directly.
    canvas.clear_rect(0, 0, 2, 1, Color::transparent());
    const GlyphTexture glyphs[] = {GlyphTexture::alpha_mask(*mask), GlyphTexture::color_texture(*colour)};
    for (int i = 0; i < 2; ++i) {
        const float x = float(i);
        // Two triangles over the pixel at column i, with texture coordinates from 0 to 1 over the
        // 1 x 1 glyph.
        const std::vector<Vertex> quad{{x, 0, 0, 0}, {x + 1, 1, 1, 1}, {x + 1, 0, 1, 0},
                                       {x, 0, 0, 0}, {x, 1, 0, 1},     {x + 1, 1, 1, 1}};
        canvas.render_triangles(quad, pictor::geometry::Transform2D::identity(),
                                pictor::paint::PaintFlavor{pictor::paint::flavor::Color{Color::rgb(0, 0, 1)}},
                                glyphs[i]);
    }
    const testkit::Pixels pixels = flush(canvas, 2, 1);
    // The paint's blue times the coverage; the colour glyph premultiplied, whatever the paint.
    EXPECT_TRUE(near(pixels.at(0, 0), {0, 0, 128, 128}, 1));
    // Straight (255, 128, 0) with alpha 128 is multiplied on the way: 255 * 128 / 255 = 128 and
    // 128 * 128 / 255 = 64. The blue paint leaves no trace.
    EXPECT_TRUE(near(pixels.at(1, 0), {128, 64, 0, 128}, 1));
}

// Runs the blur as a hand-built command straight through the canvas's renderer, then draws the
// result with the canvas itself into the same output. The two are submitted one after the other,
// so the canvas samples a finished blur.
class Blur : public GpuCanvasTest {
protected:
    // Source: top half red, bottom half blue (as texel rows); a blur of it into `target`.
    testkit::Pixels blurred(float sigma, bool target_present) {
        testkit::GpuCanvas canvas = harness().canvas(32, 32);
        auto source = canvas.create_image({32, 32, flags::NEAREST, PixelFormat::Rgba8});
        auto target = canvas.create_image({32, 32, flags::NEAREST, PixelFormat::Rgba8});
        EXPECT_TRUE(source && target);
        std::vector<std::uint8_t> texels(32 * 32 * 4);
        for (std::size_t i = 0; i < 32 * 32; ++i) {
            const bool top = i < 16 * 32;
            texels[4 * i] = top ? 255 : 0;
            texels[4 * i + 2] = top ? 0 : 255;
            texels[4 * i + 3] = 255;
        }
        EXPECT_TRUE(canvas.update_image(*source, ImageSource::rgba(texels, 32, 32, 32), 0, 0));
        // The target starts out white, so a blur that never ran would show as white rather than as
        // red and blue.
        canvas.update_image(*target,
                            ImageSource::rgba(std::vector<std::uint8_t>(32 * 32 * 4, 255), 32, 32, 32), 0, 0);
        if (!target_present) {
            // The id is still used in the command below and then names no image.
            canvas.delete_image(*target);
        }
        const framegrab::Target output = gpu().target(32, 32, ::gpu::TextureFormat::Rgba8Unorm);
        using pictor::renderer::Vertex;
        const std::vector<Vertex> quad{{0, 0, 0, 0}, {32, 32, 1, 1}, {32, 0, 1, 0},
                                       {0, 0, 0, 0}, {0, 32, 0, 1},  {32, 32, 1, 1}};
        // The command carries two images: the filter holds the one written to, `image` the one
        // read from.
        pictor::renderer::Command command(pictor::renderer::kind::FilterImage{sigma, *target});
        command.image = *source;
        command.triangles_range = pictor::renderer::VertexRange{0, 6};
        // Copy replaces what the target held instead of blending with its white.
        command.composite = pictor::CompositeOperationState::of(pictor::CompositeOperation::Copy);
        std::vector<pictor::renderer::Command> commands;
        commands.push_back(std::move(command));
        if (auto buffer =
                canvas.renderer().render(output.texture, canvas.images(), quad, std::move(commands))) {
            gpu().queue.submit(*buffer);
        }
        // Show the target (or, when it is gone, a white square) on the screen, texel rows as they are.
        Path all = rect(0, 0, 32, 32);
        // With the target gone, a plain white fill takes its place, so white pixels show that
        // drawing still works after the skipped blur.
        if (target_present) {
            canvas.fill_path(all, Paint::image_tint(*target, {0, 0}, {32, 32}, 0.0f, Color::white()));
        } else {
            canvas.fill_path(all, Paint::color(Color::white()));
        }
        auto pixels = harness().flush_into(canvas, output);
        // EXPECT with an empty picture as fallback, because ASSERT returns without a value and
        // cannot be used in a function that has a result.
        EXPECT_TRUE(pixels.has_value());
        return pixels ? *pixels : testkit::Pixels{};
    }
};

TEST_F(Blur, KeepsOrientationAndUniformAreasAndBlendsAcrossTheEdge) {
    for (float sigma : {2.0f, 20.0f}) {
        SCOPED_TRACE(sigma);
        const testkit::Pixels pixels = blurred(sigma, true);
        // Rows 2 and 29 lie 13.5 pixels from the colour edge. At a sigma of 20 a full Gaussian
        // would mix in about a quarter of the other colour there, so a tolerance of 3 requires a
        // blur whose reach is cut short.
        EXPECT_TRUE(near(pixels.at(16, 2), {255, 0, 0, 255}, 3));
        EXPECT_TRUE(near(pixels.at(16, 29), {0, 0, 255, 255}, 3));
        const Rgba above = pixels.at(16, 15);
        const Rgba below = pixels.at(16, 16);
        // Rows 15 and 16 touch the edge from either side. Each must keep more of its own colour,
        // which a picture turned upside down would fail, and take more than 20 of the other, which
        // an unblurred one would.
        EXPECT_GT(above.r, above.b);
        EXPECT_GT(below.b, below.r);
        EXPECT_GT(above.b, 20);
        EXPECT_GT(below.r, 20);
    }
}

TEST_F(Blur, ASigmaOfZeroOrNotFiniteCopiesTheImage) {
    for (float sigma :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(sigma);
        const testkit::Pixels pixels = blurred(sigma, true);
        // Exact values on the two rows next to the edge: the slightest blur would mix red and blue
        // here. The values of sigma include a negative one, NaN and infinity, which could
        // otherwise spoil the weights.
        EXPECT_EQ(pixels.at(16, 15), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixels.at(16, 16), (Rgba{0, 0, 255, 255}));
    }
}

TEST_F(Blur, ABlurIntoAMissingImageIsSkipped) {
    const testkit::Pixels pixels = blurred(2.0f, false);
    // The white is that of the square drawn afterwards, not of the deleted target.
    EXPECT_EQ(pixels.at(16, 16), (Rgba{255, 255, 255, 255}));
}

class Images : public GpuCanvasTest {};

TEST_F(Images, RgbRowsHonourTheirStrideAndGetOpaqueAlpha) {
    testkit::GpuCanvas canvas = harness().canvas(3, 2);
    auto id = canvas.create_image({3, 2, flags::NEAREST, PixelFormat::Rgb8});
    ASSERT_TRUE(id.has_value());
    // Width 3, stride 5: two padding pixels per row that must not be uploaded.
    std::vector<std::uint8_t> rows(5 * 3 * 2, 7);
    for (std::size_t y = 0; y < 2; ++y) {
        for (std::size_t x = 0; x < 3; ++x) {
            // The stride counts pixels, so the last pixel of the second row starts at byte (1 * 5
            // + 2) * 3 = 21. Bytes not written here keep the 7, which would turn up in the picture
            // if rows were read without regard to the stride.
            std::uint8_t *p = &rows[(y * 5 + x) * 3];
            p[0] = std::uint8_t(40 * (x + 1));
            p[1] = std::uint8_t(100 * y);
            p[2] = 200;
        }
    }
    ASSERT_TRUE(canvas.update_image(*id, ImageSource::rgb(rows, 3, 2, 5), 0, 0));
    Path all = rect(0, 0, 3, 2);
    canvas.clear_rect(0, 0, 3, 2, Color::transparent());
    canvas.fill_path(all, Paint::image_tint(*id, {0, 0}, {3, 2}, 0.0f, Color::white()));
    const testkit::Pixels pixels = flush(canvas, 3, 2);
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 3; ++x) {
            // The picture was cleared to transparent, so the alpha of 255 comes from the upload:
            // the source has three bytes per pixel and none for alpha.
            EXPECT_EQ(pixels.at(x, y), (Rgba{int(40 * (x + 1)), int(100 * y), 200, 255})) << x << ", " << y;
        }
    }
}

TEST_F(Images, GrayImagesSpreadTheirChannelAndPremultipliedFlagsChooseTheTexelAdjustment) {
    testkit::GpuCanvas canvas = harness().canvas(3, 1);
    const std::uint8_t gray[] = {200};
    const std::uint8_t straight[] = {255, 0, 0, 128};
    const std::uint8_t premultiplied[] = {128, 0, 0, 128};
    struct Case {
        ImageInfo info;
        ImageSource source;
    };
    const Case cases[] = {
        {{1, 1, 0, PixelFormat::Gray8}, ImageSource::gray(gray, 1, 1, 1)},
        {{1, 1, 0, PixelFormat::Rgba8}, ImageSource::rgba(straight, 1, 1, 1)},
        {{1, 1, flags::PREMULTIPLIED, PixelFormat::Rgba8}, ImageSource::rgba(premultiplied, 1, 1, 1)},
    };
    canvas.clear_rect(0, 0, 3, 1, Color::transparent());
    for (int i = 0; i < 3; ++i) {
        // The images stay alive until after the flush, because the recorded fills name them by id.
        auto id = canvas.create_image(cases[i].info);
        ASSERT_TRUE(id.has_value());
        ASSERT_TRUE(canvas.update_image(*id, cases[i].source, 0, 0));
        Path pixel = rect(float(i), 0, 1, 1);
        canvas.fill_path(pixel, Paint::image_tint(*id, {float(i), 0}, {1, 1}, 0.0f, Color::white()));
    }
    const testkit::Pixels pixels = flush(canvas, 3, 1);
    // The single gray value goes to all four channels, alpha included. The straight red is
    // multiplied by its alpha, 255 * 128 / 255 = 128, while the premultiplied one already holds
    // 128 and must not be multiplied again, which would give 64.
    EXPECT_TRUE(near(pixels.at(0, 0), {200, 200, 200, 200}, 1));
    EXPECT_TRUE(near(pixels.at(1, 0), {128, 0, 0, 128}, 1));
    EXPECT_TRUE(near(pixels.at(2, 0), {128, 0, 0, 128}, 1));
}

TEST_F(Images, TheRendererRefusesBadSizesUpdatesOutsideAndMismatchedSources) {
    // Used without a canvas, so the errors are those of the renderer itself.
    pictor::renderer::gpu::GpuRenderer renderer(gpu().device, gpu().queue);
    EXPECT_EQ(renderer.alloc_image({0, 4, 0, PixelFormat::Rgba8}).error(), ErrorKind::InvalidImageSize);
    EXPECT_EQ(renderer.alloc_image({4, 0, 0, PixelFormat::Rgba8}).error(), ErrorKind::InvalidImageSize);
    // One texel over the limit in one direction only; the limit is asked of the renderer since it
    // can differ between devices.
    EXPECT_EQ(renderer.alloc_image({renderer.max_image_size() + 1, 4, 0, PixelFormat::Rgba8}).error(),
              ErrorKind::InvalidImageSize);
    auto image = renderer.alloc_image({4, 4, 0, PixelFormat::Rgba8});
    ASSERT_TRUE(image.has_value());
    const std::vector<std::uint8_t> bytes(4 * 4 * 4, 9);
    struct Case {
        ImageSource source;
        std::size_t x, y;
        ErrorKind error;
    };
    // The image is 4 x 4. The first three reach past it, as 1 + 4 = 5 does; in the fourth the
    // offset plus 1 wraps around to 0, so a plain sum would let it through. Then come a width of
    // 0, a stride of 3 below the width of 4, 10 bytes where 64 are needed, and a gray source for
    // an RGBA image.
    const Case cases[] = {
        {ImageSource::rgba(bytes, 4, 4, 4), 1, 0, ErrorKind::ImageUpdateOutOfBounds},
        {ImageSource::rgba(bytes, 4, 4, 4), 0, 1, ErrorKind::ImageUpdateOutOfBounds},
        {ImageSource::rgba(bytes, 2, 2, 2), 3, 3, ErrorKind::ImageUpdateOutOfBounds},
        {ImageSource::rgba(bytes, 1, 1, 1), std::size_t(-1), 0, ErrorKind::ImageUpdateOutOfBounds},
        {ImageSource::rgba(bytes, 0, 4, 4), 0, 0, ErrorKind::InvalidImageSize},
        {ImageSource::rgba(bytes, 4, 4, 3), 0, 0, ErrorKind::InvalidImageSize},
        {ImageSource::rgba(std::span(bytes).first(10), 4, 4, 4), 0, 0, ErrorKind::InvalidImageSize},
        {ImageSource::gray(bytes, 4, 4, 4), 0, 0, ErrorKind::UnsupportedImageFormat},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.source.width() << "x" << c.source.height() << " at " << c.x << ", " << c.y);
        auto result = renderer.update_image(*image, c.source, c.x, c.y);
        // Stops before error() is read, which only holds something if the update failed.
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.error);
    }
    // Ends exactly at the corner, 2 + 2 = 4, so the bounds check must allow equality. It also
    // shows that the refused updates left the image usable.
    EXPECT_TRUE(renderer.update_image(*image, ImageSource::rgba(bytes, 2, 2, 2), 2, 2).has_value());
}

} // namespace
} // namespace gpu_test
