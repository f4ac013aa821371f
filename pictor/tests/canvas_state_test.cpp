/*
 * Checks the canvas state stack, transforms, blend factors, sizes, render targets and image
 * cleanup against a renderer that records instead of drawing. Each test builds its own canvas, so
 * the tests share no state and can run in any order. Results are read from the current state, from
 * the commands still queued on the canvas, or from the frames and counts kept by the recorder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "canvas_fixture.hpp"

using namespace pictor;
using pictor::geometry::Transform2D;
using pictor_test::RecordingCanvas;
using Recorder = pictor::renderer::recording::RecordingRenderer;

namespace {

// Compares in the order a to f, where a point maps to (a·x + c·y + e, b·x + d·y + f). The
// tolerance is absolute: near 40 neighbouring floats are about 4e-6 apart, so such values have to
// match exactly.
void expect_transform(const Transform2D &t, std::array<float, 6> want) {
    const std::array<float, 6> got{t.a, t.b, t.c, t.d, t.e, t.f};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-6f) << "component " << i;
    }
}

// No size is set here, so width and height are 0 and the command list starts empty, unlike with
// make_canvas.
RecordingCanvas fresh() {
    return RecordingCanvas{Recorder{}};
}

} // namespace

TEST(CanvasState, CreationDefaults) {
    RecordingCanvas canvas = fresh();
    EXPECT_EQ(canvas.state_count(), 1u);
    EXPECT_EQ(canvas.state(), State{});
    EXPECT_EQ(canvas.width(), 0u);
    EXPECT_EQ(canvas.height(), 0u);
    // These three are the values for a pixel ratio of 1; SetSizeWithPixelRatio expects them halved
    // at a ratio of 2.
    EXPECT_FLOAT_EQ(canvas.fringe_width(), 1.0f);
    EXPECT_FLOAT_EQ(canvas.tessellation_tolerance(), 0.25f);
    EXPECT_FLOAT_EQ(canvas.distance_tolerance(), 0.01f);
    EXPECT_TRUE(canvas.commands().empty());
    EXPECT_TRUE(canvas.render_target().is_screen());
}

TEST(CanvasState, RotateByQuarterTurnMapsXToY) {
    RecordingCanvas canvas = fresh();
    // A float cannot hold π/2 exactly, so the cosine is only close to 0 and the checks need a
    // tolerance.
    canvas.rotate(std::numbers::pi_v<float> / 2.0f);
    expect_transform(canvas.state().transform, {0, 1, -1, 0, 0, 0});
    const auto p = canvas.state().transform.transform_point(1.0f, 0.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
}

TEST(CanvasState, TransformOperationsMultiplyOnTheRight) {
    RecordingCanvas canvas = fresh();
    // The later translation is scaled by the earlier scale: e is 2·10 = 20 and f is 3·5 = 15.
    canvas.scale(2.0f, 3.0f);
    canvas.translate(10.0f, 5.0f);
    // The translation is applied first, then the scale.
    expect_transform(canvas.state().transform, {2, 0, 0, 3, 20, 15});

    const Transform2D m{1, 2, 3, 4, 5, 6};
    // set_transform multiplies into the current transform instead of replacing it, so the scale
    // and translation from above have to be cleared first.
    canvas.reset_transform();
    canvas.set_transform(m);
    // The second call is the point of the check: replacing would leave m, while multiplying gives
    // m · m.
    canvas.set_transform(m);
    // m · m = (1+6, 2+8, 3+12, 6+16, 5+18+5, 10+24+6)
    expect_transform(canvas.state().transform, {7, 10, 15, 22, 28, 40});
    canvas.reset_transform();
    expect_transform(canvas.state().transform, {1, 0, 0, 1, 0, 0});

    canvas.translate(1.0f, 2.0f);
    canvas.skew_x(std::numbers::pi_v<float> / 4.0f);
    // Skew after the translation: (x + y, y) then moved by (1, 2).
    const auto p = canvas.state().transform.transform_point(1.0f, 1.0f);
    EXPECT_NEAR(p.x, 3.0f, 1e-6f);
    EXPECT_NEAR(p.y, 3.0f, 1e-6f);
}

TEST(CanvasState, TransformHelpers) {
    // The fixed constants pin the key's exact value, so a change in how it is computed fails here
    // even if keys stay distinct.
    EXPECT_EQ(Transform2D::identity().cache_key(), 0x980569d7c7be6d15ull);
    EXPECT_EQ((Transform2D{2, 0, 0, 2, 10, -5}).cache_key(), 0x93c45c1e8377b762ull);
    // The two zeros compare equal as floats but differ in their bits, and the key follows the
    // bits.
    EXPECT_NE((Transform2D{1, 0, 0, 1, 0.0f, 0}).cache_key(),
              (Transform2D{1, 0, 0, 1, -0.0f, 0}).cache_key());
    EXPECT_FLOAT_EQ((Transform2D{3, 0, 4, 2, 0, 0}).average_scale(), 3.5f); // (√(9 + 16) + √(0 + 4)) / 2
    Transform2D t{1, 0, 0, 1, 0, 7};
    // Called on the transform itself, the skew applies after what is already there, so it also
    // shifts the translation: e becomes 0 + 7·1. The canvas method in the test above applies it
    // before the translation and leaves e alone.
    t.skew_x(std::numbers::pi_v<float> / 4.0f);
    EXPECT_NEAR(t.e, 7.0f, 1e-5f); // e += f·tan
    EXPECT_NEAR(t.c, 1.0f, 1e-6f);
}

TEST(CanvasState, SaveRestoreAndReset) {
    RecordingCanvas canvas = fresh();
    canvas.translate(5, 5);
    canvas.set_global_alpha(0.5f);
    // The saved state starts as a copy, so the scale and blend mode set below belong to the upper
    // entry and vanish on restore, while the translation and alpha set before remain.
    canvas.save();
    canvas.scale(2, 2);
    canvas.set_composite_operation(CompositeOperation::Lighter);
    EXPECT_EQ(canvas.state_count(), 2u);
    canvas.restore();
    EXPECT_EQ(canvas.state_count(), 1u);
    expect_transform(canvas.state().transform, {1, 0, 0, 1, 5, 5});
    EXPECT_FLOAT_EQ(canvas.state().alpha, 0.5f);
    // With one state left, restore resets it and keeps it.
    canvas.restore();
    EXPECT_EQ(canvas.state_count(), 1u);
    EXPECT_EQ(canvas.state(), State{});

    canvas.save();
    canvas.translate(3, 3);
    canvas.set_global_alpha(0.2f);
    // Resets only the current entry; the stack keeps its depth of 2.
    canvas.reset_state();
    EXPECT_EQ(canvas.state_count(), 2u);
    EXPECT_EQ(canvas.state(), State{});
}

TEST(CanvasState, CompositeOperationBytes) {
    // Expected blend factors as their numeric values, each used for both colour and alpha.
    // Renumbering BlendFactor breaks this table even if the blending itself stays the same.
    struct Case {
        CompositeOperation op;
        std::uint8_t src;
        std::uint8_t dst;
    };
    const Case cases[] = {
        {CompositeOperation::SourceOver, 1, 7},
        {CompositeOperation::SourceIn, 8, 0},
        {CompositeOperation::SourceOut, 9, 0},
        {CompositeOperation::SourceAtop, 8, 7},
        {CompositeOperation::DestinationOver, 9, 1},
        {CompositeOperation::DestinationIn, 0, 6},
        {CompositeOperation::DestinationOut, 0, 7},
        {CompositeOperation::DestinationAtop, 9, 6},
        {CompositeOperation::Lighter, 1, 1},
        {CompositeOperation::Copy, 1, 0},
        {CompositeOperation::Xor, 9, 7},
    };
    RecordingCanvas canvas = fresh();
    // Read before any call, so it shows the default, which matches the SourceOver row: 1 and 7.
    const CompositeOperationState initial = canvas.state().composite;
    EXPECT_EQ(static_cast<int>(initial.src_rgb), 1);
    EXPECT_EQ(static_cast<int>(initial.src_alpha), 1);
    EXPECT_EQ(static_cast<int>(initial.dst_rgb), 7);
    EXPECT_EQ(static_cast<int>(initial.dst_alpha), 7);
    for (const Case &c : cases) {
        canvas.set_composite_operation(c.op);
        const CompositeOperationState s = canvas.state().composite;
        EXPECT_EQ(static_cast<int>(s.src_rgb), c.src) << static_cast<int>(c.op);
        EXPECT_EQ(static_cast<int>(s.src_alpha), c.src) << static_cast<int>(c.op);
        EXPECT_EQ(static_cast<int>(s.dst_rgb), c.dst) << static_cast<int>(c.op);
        EXPECT_EQ(static_cast<int>(s.dst_alpha), c.dst) << static_cast<int>(c.op);
    }
    // The two-argument form takes source and destination and applies each to colour and alpha
    // alike.
    canvas.set_composite_blend_factors(BlendFactor::SrcAlpha, BlendFactor::One);
    EXPECT_EQ(canvas.state().composite, (CompositeOperationState{BlendFactor::SrcAlpha, BlendFactor::SrcAlpha,
                                                                 BlendFactor::One, BlendFactor::One}));
}

TEST(CanvasState, SetSizeWithPixelRatio) {
    RecordingCanvas canvas = fresh();
    canvas.set_size(800, 600, 2.0f);
    EXPECT_EQ(canvas.width(), 800u);
    EXPECT_EQ(canvas.height(), 600u);
    // Fringe width and both tolerances are divided by the pixel ratio: 1/2, 0.25/2 and 0.01/2.
    EXPECT_FLOAT_EQ(canvas.fringe_width(), 0.5f);
    EXPECT_FLOAT_EQ(canvas.pixel_ratio(), 2.0f);
    EXPECT_FLOAT_EQ(canvas.tessellation_tolerance(), 0.125f);
    EXPECT_FLOAT_EQ(canvas.distance_tolerance(), 0.005f);
    // Setting the size also queues one command that selects the screen as target.
    ASSERT_EQ(canvas.commands().size(), 1u);
    const auto *set = std::get_if<renderer::kind::SetRenderTarget>(&canvas.commands()[0].kind);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->target.is_screen());
    EXPECT_EQ(canvas.commands()[0].tag(), 0u);
}

TEST(CanvasState, RenderTargetsAndTheirSizes) {
    RecordingCanvas canvas = pictor_test::make_canvas();
    // The fixture may have queued commands while setting its size, so the checks below count from
    // here.
    const std::size_t before = canvas.commands().size();
    // The screen is already the target, so selecting it again records nothing.
    canvas.set_render_target(RenderTarget::screen());
    EXPECT_EQ(canvas.commands().size(), before);

    auto id = canvas.create_image({64, 32, 0, image::PixelFormat::Rgba8});
    ASSERT_TRUE(id.has_value());
    canvas.set_render_target(RenderTarget::image(*id));
    // The repeated call is ignored as well. Only the switch to the image and the switch back are
    // recorded, hence before + 2 below.
    canvas.set_render_target(RenderTarget::image(*id));
    EXPECT_EQ(canvas.width(), 64u);
    EXPECT_EQ(canvas.height(), 32u);
    canvas.set_render_target(RenderTarget::screen());
    EXPECT_EQ(canvas.commands().size(), before + 2);
    EXPECT_EQ(canvas.width(), 1280u);

    // A target image that is gone has size 0 × 0.
    canvas.set_render_target(RenderTarget::image(*id));
    canvas.delete_image(*id);
    EXPECT_EQ(canvas.width(), 0u);
    EXPECT_EQ(canvas.height(), 0u);
}

TEST(CanvasState, EmptyFrameFlush) {
    RecordingCanvas canvas = fresh();
    // Flushing with nothing queued returns 0 but still hands the renderer a frame.
    EXPECT_EQ(canvas.flush_to_output({1280, 720}), 0u);
    ASSERT_EQ(canvas.renderer().frames().size(), 1u);
    EXPECT_TRUE(canvas.renderer().frames()[0].commands.empty());
    EXPECT_TRUE(canvas.renderer().frames()[0].vertices.empty());

    // Queues the target command, so the next flush returns 1 and then leaves the canvas's lists
    // empty.
    canvas.set_size(100, 100, 1.0f);
    EXPECT_EQ(canvas.flush_to_output({100, 100}), 1u);
    EXPECT_TRUE(canvas.commands().empty());
    EXPECT_TRUE(canvas.vertices().empty());
    canvas.flush_to_output({100, 100});
    // Index 2 is the third flush; it is empty because commands from the second are not sent again.
    EXPECT_TRUE(canvas.renderer().frames()[2].commands.empty());
}

TEST(CanvasState, DroppingTheCanvasDeletesItsImages) {
    Recorder *seen = nullptr;
    // Shared with the recorder, so the counts can still be read after the canvas and its renderer
    // are gone.
    std::shared_ptr<const Recorder::Counts> counts;
    {
        RecordingCanvas canvas = fresh();
        ASSERT_TRUE(canvas.create_image({4, 4, 0, image::PixelFormat::Rgba8}).has_value());
        ASSERT_TRUE(canvas.create_image({4, 4, 0, image::PixelFormat::Gray8}).has_value());
        seen = &canvas.renderer();
        RecordingCanvas moved = std::move(canvas);
        // The renderer keeps its address across the move, so pointers to it stay valid when the
        // canvas changes hands.
        EXPECT_EQ(&moved.renderer(), seen);
        EXPECT_EQ(moved.images().len(), 2u);
        // One of the two images is deleted by hand, which leaves one for the destructor.
        moved.delete_image(image::ImageId{1, 0});
        EXPECT_EQ(moved.renderer().deleted(), 1u);
        counts = moved.renderer().counts();
    }
    EXPECT_EQ(counts->allocated, 2u);
    // One deletion by hand and one at the end of the scope. A total of 2 also shows that the
    // moved-from canvas deleted nothing and that no image was deleted twice.
    EXPECT_EQ(counts->deleted, 2u);
}
