// Drawing on a headless device: clears, orientation and faces, stencil-then-cover, blending,
// sampling a drawn texture, uniform writes after encoding, lifetimes.
#include "gpu_fixture.hpp"

#include <limits>

namespace gputest {
namespace {

using gpu::BlendState;
using gpu::CompareFunction;
using gpu::Face;
using gpu::FrontFace;
using gpu::StencilOperation;

// One draw of a recorded pass. Several draws may share a vertex buffer, with first and count
// choosing the range of vertices, and params_slot picks the uniform slot. The draws run in list
// order, which the stencil tests depend on.
struct Draw {
    gpu::RenderPipeline pipeline;
    gpu::Buffer vertices;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    // Counted in slots, not bytes: record multiplies it by PARAMS_STRIDE to get the dynamic
    // offset. The parameter buffer must hold at least params_slot + 1 entries.
    std::uint32_t params_slot = 0;
};

// Shared helpers for the tests below. record encodes a pass and hands back the command buffer
// unsubmitted, so a test can act between encoding and submitting; run does both at once.
class Render : public GpuTest {
protected:
    // One pass over `color` (and `stencil`), cleared to `clear` when given.
    gpu::CommandBuffer record(const gpu::Texture &color, const gpu::Texture *stencil_texture,
                              std::optional<gpu::Color> clear, const std::vector<Draw> &draws,
                              const gpu::Buffer &params, const gpu::Texture &image) {
        // The view size comes from the colour target, so for the pixel entry points one vertex
        // unit is one texel of whatever is being drawn into.
        auto view = view_size_buffer(float(color.width()), float(color.height()));
        auto group0 = view_group(view);
        // One bind group serves every draw of the pass. Only the dynamic offset changes between
        // draws, so the image is the same for all of them.
        auto group1 = params_group(params, image);
        auto encoder = device().create_command_encoder();
        gpu::RenderPassDescriptor pass_descriptor;
        // Without a clear colour the pass loads what the target already holds. Store is needed for
        // the later read to find the result.
        pass_descriptor.color_attachments.push_back(gpu::RenderPassColorAttachment{
            color.create_view(),
            {clear ? gpu::LoadOp<gpu::Color>::clear(*clear) : gpu::LoadOp<gpu::Color>::load(),
             gpu::StoreOp::Store}});
        // The stencil gets default operations and no clear value is chosen here. The tests that
        // pass one make it just before the run and count on it starting at zero.
        if (stencil_texture != nullptr) {
            pass_descriptor.depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{
                stencil_texture->create_view(), gpu::Operations<std::uint32_t>{}};
        }
        {
            // The block ends the pass: its destructor runs at the closing brace, before finish is
            // called on the encoder.
            auto pass = encoder.begin_render_pass(pass_descriptor);
            pass.set_bind_group(0, group0);
            // An empty list is allowed and leaves a pass that does nothing but its load operation;
            // some tests use that to check a clear alone.
            for (const auto &d : draws) {
                pass.set_pipeline(d.pipeline);
                // Slot 0 gives offset 0 and slot 1 gives PARAMS_STRIDE. The offset is passed as a
                // span of one element because the group has one dynamic binding.
                const std::uint32_t offset = d.params_slot * PARAMS_STRIDE;
                pass.set_bind_group(1, group1, std::span(&offset, 1));
                pass.set_vertex_buffer(0, d.vertices);
                // The arguments are vertex count, instance count, first vertex and first instance,
                // so first comes third here although it precedes count in Draw.
                pass.draw(d.count, 1, d.first, 0);
            }
        }
        return encoder.finish();
    }

    // Encodes and submits in one step. Nothing is returned; the tests look at the outcome with
    // read.
    void run(const gpu::Texture &color, const gpu::Texture *stencil_texture, std::optional<gpu::Color> clear,
             const std::vector<Draw> &draws, const gpu::Buffer &params, const gpu::Texture &image) {
        queue().submit(record(color, stencil_texture, clear, draws, params, image));
    }
};

// Six vertices, two triangles sharing the diagonal from (x0, y0) to (x1, y1). With x0 < x1 and y0
// < y1 they wind counter-clockwise where y points up and clockwise where it points down, so the
// facing depends on the entry point. The default texture coordinates span the whole image.
std::vector<Vertex> rect(float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0, float u1 = 1,
                         float v1 = 1) {
    return {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
            {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
}

const Params RED{{1, 0, 0, 1}, {0, 0, 0, 0}};
const Params GREEN{{0, 1, 0, 1}, {0, 0, 0, 0}};
const Params HALF_RED{{0.5f, 0, 0, 0.5f}, {0, 0, 0, 0}};
const Params TEXTURED{{1, 1, 1, 1}, {1, 0, 0, 0}};

TEST_F(Render, NewTexturesReadZeroAndAClearFillsTheTarget) {
    // The sides differ and a row is 7 * 4 = 28 bytes, so swapped axes or mishandled row padding in
    // the readback would show.
    auto t = target(7, 5);
    // Read before anything has been written: WebGPU requires a texture that was never initialised
    // to read as zero.
    EXPECT_EQ(read(t).at(3, 2), (Rgba{0, 0, 0, 0}));
    // No draws and no parameters, so the colour can come from nothing but the load operation.
    run(t, nullptr, gpu::Color{1.0, 0.5, 0.0, 1.0}, {}, params_buffer({}), white_texture());
    const Image image = read(t);
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 7; ++x) {
            // 0.5 * 255 is 127.5, which may round either way, hence near and not an exact match.
            // ASSERT stops at the first wrong texel instead of reporting up to 35 of them.
            ASSERT_TRUE(near(image.at(x, y), {255, 128, 0, 255})) << x << ", " << y;
        }
    }
    // The device collects errors and does not stop the test, so right pixels alone do not prove
    // that the calls were valid. The tests therefore end their valid work with this check.
    expect_no_errors();
}

TEST_F(Render, ClipYPlusOneIsRowZeroAndTheViewportStartsTopLeft) {
    auto t = target(8, 8);
    // The default options take positions directly in clip space, so the view size plays no part in
    // where the vertices land.
    auto p = pipeline({});
    // The upper half of clip space.
    auto v = vertices(rect(-1, 0, 1, 1));
    // Clip y maps to row (1 - y) / 2 * 8: y = 1 is row 0 and y = 0 is row 4. Rows 0 to 3 are red,
    // and rows 3 and 4 are sampled as the two sides of the edge.
    run(t, nullptr, gpu::Color{0, 0, 0, 1}, {{p, v, 0, 6, 0}}, params_buffer({RED}), white_texture());
    Image image = read(t);
    EXPECT_EQ(image.at(4, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(image.at(4, 3), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(image.at(4, 4), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(image.at(4, 7), (Rgba{0, 0, 0, 255}));

    // A full-screen quad in the viewport (0, 0, 4, 4) covers the top-left quadrant only.
    auto full = vertices(rect(-1, -1, 1, 1));
    auto view = view_size_buffer(8, 8);
    auto encoder = device().create_command_encoder();
    {
        // Written out by hand because record has no way to set a viewport. The clear still covers
        // the whole target, as a viewport does not limit load operations.
        auto pass =
            encoder.begin_render_pass({"",
                                       {gpu::RenderPassColorAttachment{
                                           t.create_view(), {gpu::LoadOp<gpu::Color>::clear({0, 0, 0, 1})}}},
                                       {}});
        pass.set_pipeline(p);
        pass.set_bind_group(0, view_group(view));
        const std::uint32_t offset = 0;
        // No variable of the test holds this parameter buffer or its group, so the recording has
        // to keep them until the submit below.
        pass.set_bind_group(1, params_group(params_buffer({GREEN}), white_texture()), std::span(&offset, 1));
        pass.set_vertex_buffer(0, full);
        // Clip -1..1 now maps to texels 0..4 on both axes, followed by the depth range 0 to 1.
        pass.set_viewport(0, 0, 4, 4, 0, 1);
        pass.draw(6);
    }
    queue().submit(encoder.finish());
    image = read(t);
    EXPECT_EQ(image.at(1, 1), (Rgba{0, 255, 0, 255}));
    // The last texel inside the viewport on both axes. The next two checks step out of it to the
    // right and downwards, where the clear colour must remain.
    EXPECT_EQ(image.at(3, 3), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(image.at(5, 1), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(image.at(1, 5), (Rgba{0, 0, 0, 255}));
    expect_no_errors();
}

TEST_F(Render, PixelRowsLandAsEachVertexEntryPointSays) {
    // The window entry point puts pixel row y on texel row y; the texture one on row h - 1 - y.
    for (auto entry : {VertexEntry::Pixels, VertexEntry::PixelsTexture}) {
        auto t = target(8, 8);
        // Two pixel rows of eight, so the painted band touches one edge of the target and a flip
        // moves it to the opposite edge.
        auto v = vertices(rect(0, 0, 8, 2));
        run(t, nullptr, gpu::Color{0, 0, 0, 1}, {{pipeline({.entry = entry}), v, 0, 6, 0}},
            params_buffer({RED}), white_texture());
        const Image image = read(t);
        const bool window = entry == VertexEntry::Pixels;
        // With a height of 8, pixel rows 0 and 1 become texel rows 7 and 6 for the texture entry
        // point. Row 2, texel 5 when flipped, is the first one outside the rectangle.
        EXPECT_EQ(image.at(3, window ? 0 : 7), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(image.at(3, window ? 1 : 6), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(image.at(3, window ? 2 : 5), (Rgba{0, 0, 0, 255}));
        EXPECT_EQ(image.at(3, window ? 7 : 0), (Rgba{0, 0, 0, 255}));
    }
    expect_no_errors();
}

// One row of the culling table. The name is for the failure trace, and drawn says whether the
// triangle should survive the cull.
struct FaceCase {
    const char *name;
    VertexEntry entry;
    FrontFace front;
    Face cull;
    bool counter_clockwise; // the winding in clip space (y up) for Clip, on screen (y down) otherwise
    bool drawn;
};

// A triangle is front facing when its winding matches front, and is dropped when its facing equals
// cull. The pixel entry points differ by a vertical flip, which reverses the winding, so they need
// opposite front settings for the same result.
TEST_F(Render, FrontFacesAndCullingFollowWebGpu) {
    // For example, a clockwise clip triangle with counter-clockwise fronts is a back face, so
    // culling backs removes it; with clockwise fronts the same triangle is a front face and stays.
    const FaceCase cases[] = {
        {"clip ccw, front ccw, cull back", VertexEntry::Clip, FrontFace::Ccw, Face::Back, true, true},
        {"clip cw, front ccw, cull back", VertexEntry::Clip, FrontFace::Ccw, Face::Back, false, false},
        {"clip ccw, front cw, cull back", VertexEntry::Clip, FrontFace::Cw, Face::Back, true, false},
        {"clip cw, front cw, cull back", VertexEntry::Clip, FrontFace::Cw, Face::Back, false, true},
        {"clip ccw, front ccw, cull front", VertexEntry::Clip, FrontFace::Ccw, Face::Front, true, false},
        // The renderer's pairs: the window entry point with ccw fronts, the texture one with cw
        // fronts, keep the same on-screen winding in front.
        {"window, screen ccw", VertexEntry::Pixels, FrontFace::Ccw, Face::Back, true, true},
        {"window, screen cw", VertexEntry::Pixels, FrontFace::Ccw, Face::Back, false, false},
        {"texture, screen ccw", VertexEntry::PixelsTexture, FrontFace::Cw, Face::Back, true, true},
        {"texture, screen cw", VertexEntry::PixelsTexture, FrontFace::Cw, Face::Back, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto t = target(8, 8);
        std::vector<Vertex> tri;
        // The coordinates depend on the entry point: -1..1 for Clip, texels 0..8 otherwise. Both
        // windings use the same three corners, so a case changes the facing and not the area
        // covered.
        if (c.entry == VertexEntry::Clip) {
            // (-1,-1) (1,-1) (-1,1) is counter-clockwise with y up.
            tri = c.counter_clockwise ? std::vector<Vertex>{{-1, -1, 0, 0}, {1, -1, 0, 0}, {-1, 1, 0, 0}}
                                      : std::vector<Vertex>{{-1, -1, 0, 0}, {-1, 1, 0, 0}, {1, -1, 0, 0}};
        } else {
            // (0,0) (0,8) (8,0) is counter-clockwise on a screen with y down.
            tri = c.counter_clockwise ? std::vector<Vertex>{{0, 0, 0, 0}, {0, 8, 0, 0}, {8, 0, 0, 0}}
                                      : std::vector<Vertex>{{0, 0, 0, 0}, {8, 0, 0, 0}, {0, 8, 0, 0}};
        }
        auto p = pipeline({.entry = c.entry, .front_face = c.front, .cull_mode = c.cull});
        run(t, nullptr, gpu::Color{0, 0, 0, 1}, {{p, vertices(tri), 0, 3, 0}}, params_buffer({RED}),
            white_texture());
        // The clip triangle fills the lower left and so covers (1, 6). The screen triangle fills
        // the upper left and covers (1, 1), or (1, 6) once the texture entry point has flipped it.
        const Image image = read(t);
        // Every triangle covers texel (1, 1) or (1, 6): whichever corner it was drawn over.
        const bool painted = image.at(1, 1).r == 255 || image.at(1, 6).r == 255;
        // Compared in both directions, so a triangle that should have been culled fails the test
        // just like one that is missing.
        EXPECT_EQ(painted, c.drawn);
    }
    expect_no_errors();
}

// Stencil-then-cover: a triangle fan counts windings without painting, then a rectangle around the
// shape paints where the count is not zero and clears it. This fills a concave outline without
// triangulating it.
TEST_F(Render, StencilCountedConcaveShapeIsCoveredOnceAndTheStencilIsReset) {
    // A concave arch: a 48x48 square with a 16x24 notch cut from the middle of its bottom edge.
    const std::vector<std::array<float, 2>> outline{{8, 8},   {56, 8},  {56, 56}, {40, 56},
                                                    {40, 32}, {24, 32}, {24, 56}, {8, 56}};
    std::vector<Vertex> data;
    // A fan around outline[0]: 8 points give 6 triangles and 18 vertices. Some spill outside the
    // arch. Texel (38, 48) in the notch lies in the second and third triangles, which wind
    // opposite ways, so their counts cancel.
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        for (auto p : {outline[0], outline[i], outline[i + 1]}) {
            data.push_back({p[0], p[1], 0, 0});
        }
    }
    // Must be taken before the rectangle is appended: it is both the length of the fan, 18, and
    // the first vertex of the cover.
    const auto fan_count = std::uint32_t(data.size());
    // The cover has to enclose the whole outline, since texels it misses would be neither painted
    // nor reset.
    for (auto v : rect(8, 8, 56, 56)) {
        data.push_back(v);
    }
    auto v = vertices(data);

    // The fan must leave no colour behind, as its triangles overlap and reach outside the shape;
    // it writes nothing but the stencil.
    auto stencil_pass = pipeline(
        {.entry = VertexEntry::Pixels, .write_mask = gpu::ColorWrites::NONE, .stencil = count_windings()});
    auto cover = pipeline({.entry = VertexEntry::Pixels,
                           .blend = BlendState::premultiplied_alpha_blending(),
                           .stencil = cover_and_reset()});
    auto t = target(64, 64);
    // Same size as the colour target, as WebGPU requires of the attachments of one pass.
    auto s = stencil(64, 64);
    // The cover drawn a second time finds the stencil cleared and paints nothing.
    run(t, &s, gpu::Color{0, 0, 1, 1},
        {{stencil_pass, v, 0, fan_count, 0}, {cover, v, fan_count, 6, 0}, {cover, v, fan_count, 6, 1}},
        params_buffer({HALF_RED, GREEN}), white_texture());
    const Image image = read(t);
    // Premultiplied blending gives 0.5 + 0 * 0.5 for red, 0 + 1 * 0.5 for blue and 0.5 + 1 * 0.5 =
    // 1 for alpha. The second cover is opaque green, so any stencil value left behind would
    // replace this colour completely.
    const Rgba covered{128, 0, 128, 255}; // half red over blue
    const Rgba background{0, 0, 255, 255};
    // The diagonal shared by the first two triangles runs through this texel, and the third and
    // fourth cover it too. With the third winding the other way the count is 1 - 1 + 1 = 1, so
    // overlaps inside the shape still leave it covered.
    EXPECT_TRUE(near(image.at(16, 16), covered));
    EXPECT_TRUE(near(image.at(48, 48), covered));
    EXPECT_TRUE(near(image.at(30, 20), covered));
    EXPECT_EQ(image.at(32, 48), background); // in the notch
    EXPECT_EQ(image.at(4, 4), background);
    EXPECT_EQ(image.at(60, 32), background);
    expect_no_errors();
}

// A stencil state is tested wherever its compare can fail or an operation of the face drawn
// writes: the left half of the stencil holds 1, a red rectangle is drawn over both halves with the
// case's state, then green where the stencil is 0 shows what the stencil holds afterwards.
TEST_F(Render, AStencilStateActsWhereItCanFailOrWriteOnTheFaceDrawn) {
    using gpu::StencilFaceState;
    // The three operations are, in order, for a failed stencil test, a failed depth test and a
    // pass. This state can neither reject a texel nor change the stencil.
    const StencilFaceState keep{CompareFunction::Always, StencilOperation::Keep, StencilOperation::Keep,
                                StencilOperation::Keep};
    const StencilFaceState zero{CompareFunction::Always, StencilOperation::Keep, StencilOperation::Keep,
                                StencilOperation::Zero};
    const StencilFaceState count{CompareFunction::Always, StencilOperation::Keep, StencilOperation::Keep,
                                 StencilOperation::IncrementClamp};
    // No pass sets a stencil reference, so the comparison is with the default of 0: it passes
    // where the stencil is still zero.
    const StencilFaceState equal{CompareFunction::Equal, StencilOperation::Keep, StencilOperation::Keep,
                                 StencilOperation::Keep};
    // front_facing does not alter the vertices; it chooses which winding counts as front. left and
    // right are the final colours of the two halves.
    struct Case {
        const char *name;
        StencilFaceState front, back;
        bool front_facing;
        Rgba left, right;
    };
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
    // Left starts at 1 and right at 0. Keeping everything leaves red on the left and lets green
    // through on the right. In the last case the back face counts, giving 2 and 1, so green is
    // rejected on both halves and red stays. Equal rejects red on the left, where blue survives.
    const Case cases[] = {
        {"always, keeping", keep, keep, true, red, green},
        {"always, zeroing where it passes", zero, zero, true, green, green},
        {"equal to zero", equal, equal, true, blue, green},
        {"keeping in front, counting behind, drawn in front", keep, count, true, red, green},
        {"keeping in front, counting behind, drawn behind", keep, count, false, red, red},
    };
    auto state = [](StencilFaceState front, StencilFaceState back) {
        gpu::StencilState s;
        s.front = front;
        s.back = back;
        return s;
    };
    // rect() winds clockwise on the screen: a back face for counter-clockwise fronts.
    auto v = vertices([] {
        // Vertices 0 to 5 are the left half for the marking draw; 6 to 11 span both halves and
        // serve the other two draws.
        std::vector<Vertex> data = rect(0, 0, 8, 8);
        for (const Vertex &w : rect(0, 0, 16, 8)) {
            data.push_back(w);
        }
        return data;
    }());
    // Both faces count, so the mark does not depend on the winding. Colour writes are off, which
    // leaves the left half blue until the case's own draw.
    auto mark = pipeline({.entry = VertexEntry::Pixels,
                          .write_mask = gpu::ColorWrites::NONE,
                          .stencil = state(count, count)});
    // Keeps the stencil and tests both faces alike, so its green reports the stencil contents
    // whatever the case did with facing.
    auto probe = pipeline({.entry = VertexEntry::Pixels, .stencil = state(equal, equal)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle is clockwise on screen, so clockwise fronts make it a front face and
        // counter-clockwise fronts a back face.
        auto drawn = pipeline({.entry = VertexEntry::Pixels,
                               .front_face = c.front_facing ? FrontFace::Cw : FrontFace::Ccw,
                               .stencil = state(c.front, c.back)});
        // A new target and stencil for each case, so no count carries over from the one before.
        auto t = target(16, 8);
        auto s = stencil(16, 8);
        // The order matters: mark sets the left half to 1, drawn applies the state under test in
        // red, and probe comes last in green from slot 1.
        run(t, &s, gpu::Color{0, 0, 1, 1}, {{mark, v, 0, 6, 0}, {drawn, v, 6, 6, 0}, {probe, v, 6, 6, 1}},
            params_buffer({RED, GREEN}), white_texture());
        const Image image = read(t);
        EXPECT_EQ(image.at(4, 4), c.left);
        EXPECT_EQ(image.at(12, 4), c.right);
    }
    expect_no_errors();
}

TEST_F(Render, PremultipliedBlendingIntoATextureThatIsThenSampled) {
    // The extra usage is needed because this target is bound as the image of the second pass.
    auto layer = target(16, 16, gpu::TextureFormat::Rgba8Unorm, gpu::TextureUsage::TEXTURE_BINDING);
    // Half red over transparent in the texture's pixel rows 0..8, drawn like an image target.
    run(layer, nullptr, gpu::Color{0, 0, 0, 0},
        {{pipeline(
              {.entry = VertexEntry::PixelsTexture, .blend = BlendState::premultiplied_alpha_blending()}),
          vertices(rect(0, 0, 16, 8)), 0, 6, 0}},
        params_buffer({HALF_RED}), white_texture());
    // Pixel rows 0 to 7 of a 16 row texture are stored in texel rows 15 to 8, so row 12 is painted
    // and row 3 keeps the transparent clear.
    const Image drawn = read(layer);
    EXPECT_TRUE(near(drawn.at(5, 12), {128, 0, 0, 128}));
    EXPECT_EQ(drawn.at(5, 3), (Rgba{0, 0, 0, 0}));

    // Sampled across a blue target: texel rows 8..16 of the layer land on rows 8..16.
    auto t = target(16, 16);
    // The layer is drawn one to one and holds premultiplied colour, so it is blended without
    // multiplying by alpha again: red stays 128 and blue becomes 255 * (1 - 128 / 255) = 127.
    // Where the layer is transparent, blue is untouched.
    run(t, nullptr, gpu::Color{0, 0, 1, 1},
        {{pipeline({.entry = VertexEntry::Pixels, .blend = BlendState::premultiplied_alpha_blending()}),
          vertices(rect(0, 0, 16, 16)), 0, 6, 0}},
        params_buffer({TEXTURED}), layer);
    const Image image = read(t);
    EXPECT_TRUE(near(image.at(5, 12), {128, 0, 128, 255}));
    EXPECT_EQ(image.at(5, 3), (Rgba{0, 0, 255, 255}));
    expect_no_errors();
}

TEST_F(Render, UniformsWrittenAfterEncodingAreTheOnesDrawn) {
    auto t = target(8, 4);
    // Both slots start as transparent black. If the values were captured while encoding, both
    // rectangles would come out as zero.
    auto params = params_buffer({{{0, 0, 0, 0}, {0, 0, 0, 0}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}});
    auto p = pipeline({.entry = VertexEntry::Pixels});
    // record and not run, because the writes below have to fall between encoding and submitting.
    auto buffer = record(t, nullptr, gpu::Color{0, 0, 0, 1},
                         {{p, vertices(rect(0, 0, 4, 4)), 0, 6, 0}, {p, vertices(rect(4, 0, 8, 4)), 0, 6, 1}},
                         params, white_texture());
    // Queue operations take effect in order, so a write made before the submit is seen by it. The
    // second write starts at PARAMS_STRIDE, the offset that slot 1 was recorded with.
    queue().write_buffer(params, 0, std::as_bytes(std::span(&RED, 1)));
    queue().write_buffer(params, PARAMS_STRIDE, std::as_bytes(std::span(&GREEN, 1)));
    queue().submit(buffer);
    // A write after the submit does not reach back into it.
    queue().write_buffer(params, 0, std::as_bytes(std::span(&GREEN, 1)));
    const Image image = read(t);
    // Slot 0 holds green by the time of this read, so red shows that the submitted draw used the
    // earlier value.
    EXPECT_EQ(image.at(1, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(image.at(6, 2), (Rgba{0, 255, 0, 255}));
    expect_no_errors();
}

TEST_F(Render, ARecordingKeepsWhatItUsesAlive) {
    auto t = target(4, 4);
    // Declared outside the block so that the recording outlives the handles it was made from.
    gpu::CommandBuffer buffer;
    {
        auto layer = device().create_texture(
            {.label = "layer",
             .size = {4, 4, 1},
             .format = gpu::TextureFormat::Rgba8Unorm,
             .usage = gpu::TextureUsage::TEXTURE_BINDING | gpu::TextureUsage::COPY_DST,
             .view_formats = {}});
        // 4 * 4 texels of 4 bytes, all 200, so alpha is 200 as well.
        const std::vector<std::uint8_t> texels(4 * 4 * 4, 200);
        // The data layout is offset 0 and 16 bytes per row, which is 4 texels of 4 bytes. The rows
        // per image can be left out for a single layer.
        queue().write_texture({layer}, bytes_of(texels), {0, 16, std::nullopt}, {4, 4, 1});
        // The pipeline, vertex buffer, parameters and layer lose their last handle in the test
        // when the block ends. From then until the submit the command buffer has to keep them.
        buffer = record(t, nullptr, gpu::Color{0, 0, 0, 1},
                        {{pipeline({.entry = VertexEntry::Pixels}), vertices(rect(0, 0, 4, 4)), 0, 6, 0}},
                        params_buffer({TEXTURED}), layer);
    }
    queue().submit(buffer);
    // White times the texel gives 200 in each channel, and without blending the alpha replaces the
    // opaque clear.
    EXPECT_EQ(read(t).at(2, 2), (Rgba{200, 200, 200, 200}));
    expect_no_errors();
}

TEST_F(Render, BgraTexturesKeepRedInTheShadersRedAndBgraBytesInCopies) {
    auto t = target(4, 4, gpu::TextureFormat::Bgra8Unorm);
    run(t, nullptr, gpu::Color{1, 0, 0, 1}, {}, params_buffer({}), white_texture());
    // read returns the bytes in memory order, so for this format the r field holds blue and b
    // holds red.
    EXPECT_EQ(read(t).at(0, 0), (Rgba{0, 0, 255, 255})); // B, G, R, A

    auto source =
        device().create_texture({.label = "bgra",
                                 .size = {1, 1, 1},
                                 .format = gpu::TextureFormat::Bgra8Unorm,
                                 .usage = gpu::TextureUsage::TEXTURE_BINDING | gpu::TextureUsage::COPY_DST,
                                 .view_formats = {}});
    // In memory order this is blue 10, green 20, red 30. The shader must see red as 30, so the
    // RGBA target below stores 30, 20, 10.
    const std::vector<std::uint8_t> texel{10, 20, 30, 255};
    queue().write_texture({source}, bytes_of(texel), {0, 4, std::nullopt}, {1, 1, 1});
    auto rgba = target(2, 2);
    run(rgba, nullptr, gpu::Color{0, 0, 0, 1},
        {{pipeline({.entry = VertexEntry::Pixels}), vertices(rect(0, 0, 2, 2)), 0, 6, 0}},
        params_buffer({TEXTURED}), source);
    EXPECT_EQ(read(rgba).at(1, 1), (Rgba{30, 20, 10, 255}));
    expect_no_errors();
}

TEST_F(Render, SingleChannelTexturesSampleAsRedOnly) {
    auto gray =
        device().create_texture({.label = "gray",
                                 .size = {3, 2, 1},
                                 .format = gpu::TextureFormat::R8Unorm,
                                 .usage = gpu::TextureUsage::TEXTURE_BINDING | gpu::TextureUsage::COPY_DST,
                                 .view_formats = {}});
    // Rows of 3 bytes with a stride of 5: the padding must not be read.
    const std::vector<std::uint8_t> texels{90, 90, 90, 1, 1, 90, 90, 90, 1, 1};
    // Row y starts at byte 5 * y, so row 1 is bytes 5 to 7. The stride is neither the row's own 3
    // bytes nor a multiple of four, so the upload cannot rely on tight or aligned rows.
    queue().write_texture({gray}, bytes_of(texels), {0, 5, std::nullopt}, {3, 2, 1});
    auto t = target(3, 2);
    run(t, nullptr, gpu::Color{0, 0, 0, 0},
        {{pipeline({.entry = VertexEntry::Pixels}), vertices(rect(0, 0, 3, 2)), 0, 6, 0}},
        params_buffer({TEXTURED}), gray);
    const Image image = read(t);
    // A sampled R8 texel gives green and blue 0 and alpha 1, and the unblended draw stores that
    // alpha as 255 over a transparent clear.
    EXPECT_EQ(image.at(0, 0), (Rgba{90, 0, 0, 255}));
    EXPECT_EQ(image.at(2, 1), (Rgba{90, 0, 0, 255}));
    expect_no_errors();
}

} // namespace
} // namespace gputest

namespace gputest {
namespace {

// The encoding is 1.055 * 0.5^(1 / 2.4) - 0.055, about 0.735, which times 255 is about 188. The
// clear and the draw are checked in separate passes.
TEST_F(Render, SrgbTargetsStoreEncodedValues) {
    // Linear 0.5 is stored as sRGB 188; a draw's output is encoded the same way.
    auto t = target(4, 4, gpu::TextureFormat::Rgba8UnormSrgb);
    auto encoder = device().create_command_encoder();
    // The pass is a temporary without draws, ended explicitly; its load operation alone has to do
    // the encoding.
    encoder
        .begin_render_pass({"",
                            {gpu::RenderPassColorAttachment{
                                t.create_view(), {gpu::LoadOp<gpu::Color>::clear({0.5, 0.5, 0.5, 1})}}},
                            {}})
        .end();
    queue().submit(encoder.finish());
    EXPECT_TRUE(near(read(t).at(1, 1), {188, 188, 188, 255}));
    const Params half_grey{{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}};
    // The pipeline's target format must equal the attachment's, sRGB suffix included, or the two
    // are incompatible.
    auto p = pipeline({.entry = VertexEntry::Clip, .format = gpu::TextureFormat::Rgba8UnormSrgb});
    auto v =
        vertices({{-1, -1, 0, 0}, {1, -1, 0, 0}, {-1, 1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}, {-1, 1, 0, 0}});
    auto view = view_size_buffer(4, 4);
    auto params = params_buffer({half_grey});
    auto e2 = device().create_command_encoder();
    {
        // Clears to black first, so the 188 left by the previous pass cannot make the second check
        // succeed.
        auto pass =
            e2.begin_render_pass({"",
                                  {gpu::RenderPassColorAttachment{
                                      t.create_view(), {gpu::LoadOp<gpu::Color>::clear({0, 0, 0, 1})}}},
                                  {}});
        pass.set_pipeline(p);
        pass.set_bind_group(0, view_group(view));
        const std::uint32_t offset = 0;
        pass.set_bind_group(1, params_group(params, white_texture()), std::span(&offset, 1));
        pass.set_vertex_buffer(0, v);
        pass.draw(6);
    }
    queue().submit(e2.finish());
    EXPECT_TRUE(near(read(t).at(2, 2), {188, 188, 188, 255}));
    expect_no_errors();
}

} // namespace
} // namespace gputest

namespace gputest {
namespace {

// The canvas's per-draw block: a std140 structure that ends at byte 208, bound 224 bytes a draw.
const char *FS_CANVAS_PARAMS = R"(#version 330 core
layout(std140) uniform Params {
    mat3x4 scissor_mat;
    mat3x4 paint_mat;
    vec4 inner_col;
    vec4 outer_col;
    vec2 scissor_ext;
    vec2 scissor_scale;
    vec2 extent;
    float radius;
    float feather;
    float stroke_mult;
    float stroke_thr;
    float tex_type;
    float shader_type;
    float glyph_texture_type;
    float image_blur_filter_sigma;
    vec2 image_blur_filter_direction;
    vec3 image_blur_filter_coeff;
};
uniform sampler2D image_texture;
uniform sampler2D glyph_texture;
layout(location = 0) out vec4 color;
void main() {
    color = vec4(inner_col.r, outer_col.g, shader_type / 255.0, image_blur_filter_coeff.z)
          + 0.0 * texture(image_texture, extent) + 0.0 * texture(glyph_texture, image_blur_filter_direction);
}
)";

// Each mat3x4 takes three 16 byte columns, so inner_col starts at 96. The scalars follow one
// another from 152 to 180, the vec2 direction lands at 184, and the vec3 is aligned up to 192.
// Four members spread over the block are checked through the four colour channels.
TEST_F(Render, TheCanvasParameterBlockIsReadAtItsStd140Offsets) {
    using gpu::ShaderStage;
    // The uniform binding takes a dynamic offset, supplied when the group is set. Each texture is
    // followed by its own sampler binding, since WebGPU binds the two separately.
    auto layout =
        device().create_bind_group_layout({"",
                                           {{0, ShaderStage::FRAGMENT, gpu::BufferBindingLayout{true, 224}},
                                            {1, ShaderStage::FRAGMENT, gpu::TextureBindingLayout{}},
                                            {2, ShaderStage::FRAGMENT, gpu::SamplerBindingLayout{}},
                                            {3, ShaderStage::FRAGMENT, gpu::TextureBindingLayout{}},
                                            {4, ShaderStage::FRAGMENT, gpu::SamplerBindingLayout{}}}});
    // The reflection lists tie GLSL names to bindings: Params to group 1, binding 0, and each
    // sampler2D to a texture and sampler pair, 1 with 2 and 3 with 4. They must agree with the
    // layout above.
    auto module = device().create_shader_module({"canvas params",
                                                 {{"vs_clip", ShaderStage::VERTEX, shaders::VS_CLIP},
                                                  {"fs_main", ShaderStage::FRAGMENT, FS_CANVAS_PARAMS}},
                                                 {{"Params", 1, 0}},
                                                 {{"image_texture", 1, 1, 2}, {"glyph_texture", 1, 3, 4}}});
    // The module is used for both stages. The vertex layout reads two floats at byte 0 for
    // location 0 and two at byte 8 for location 1.
    auto p = device().create_render_pipeline(
        {.layout = device().create_pipeline_layout({"", {view_layout_, layout}}),
         .vertex = {module,
                    "vs_clip",
                    {{sizeof(Vertex),
                      gpu::VertexStepMode::Vertex,
                      {{gpu::VertexFormat::Float32x2, 0, 0}, {gpu::VertexFormat::Float32x2, 8, 1}}}}},
         .fragment = gpu::FragmentState{module, "fs_main", {{gpu::TextureFormat::Rgba8Unorm}}}});
    // Checked before drawing, so a rejected layout, shader or pipeline is reported here and not as
    // a wrong pixel.
    expect_no_errors();

    // Two slots of 256 bytes; the second is drawn.
    std::vector<float> block(128, 0.0f);
    // Turns a byte offset of the block into a float of the second slot: 64 floats are 256 bytes,
    // so at(96) is block[64 + 24]. The first slot stays zero, and a draw that ignored its dynamic
    // offset would read zeros.
    auto at = [&](std::size_t byte_offset) -> float & { return block[64 + byte_offset / 4]; };
    at(96) = 0.4f;      // inner_col.r
    at(112 + 4) = 0.6f; // outer_col.g
    // The shader divides this by 255, so 51 is stored as 51.
    at(172) = 51.0f;    // shader_type
    at(192 + 8) = 0.8f; // image_blur_filter_coeff.z
    auto params = device().create_buffer_init(
        {"params", std::as_bytes(std::span(block)), gpu::BufferUsage::UNIFORM | gpu::BufferUsage::COPY_DST});
    // Bound to both textures because the layout requires them. The shader multiplies both samples
    // by zero, so the texels do not affect the result.
    auto white = white_texture();
    // The binding covers 224 bytes from offset 0 and the dynamic offset shifts it: 256 + 224 =
    // 480, within the 512 byte buffer.
    auto group = device().create_bind_group({"",
                                             layout,
                                             {{0, gpu::BufferBinding{params, 0, 224}},
                                              {1, white.create_view()},
                                              {2, sampler_},
                                              {3, white.create_view()},
                                              {4, sampler_}}});
    auto t = target(2, 2);
    auto v =
        vertices({{-1, -1, 0, 0}, {1, -1, 0, 0}, {-1, 1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}, {-1, 1, 0, 0}});
    auto view = view_size_buffer(2, 2);
    auto encoder = device().create_command_encoder();
    {
        auto pass =
            encoder.begin_render_pass({"",
                                       {gpu::RenderPassColorAttachment{
                                           t.create_view(), {gpu::LoadOp<gpu::Color>::clear({0, 0, 0, 0})}}},
                                       {}});
        pass.set_pipeline(p);
        pass.set_bind_group(0, view_group(view));
        const std::uint32_t offset = 256;
        pass.set_bind_group(1, group, std::span(&offset, 1));
        pass.set_vertex_buffer(0, v);
        pass.draw(6);
    }
    queue().submit(encoder.finish());
    // 0.4, 0.6, 51 / 255 and 0.8 times 255 are 102, 153, 51 and 204. The values differ, so two
    // swapped offsets would be noticed.
    EXPECT_TRUE(near(read(t).at(1, 1), {102, 153, 51, 204}));
    expect_no_errors();
}

// Without constants the colour comes from the parameters; each list of constants is its own
// variant, an integral value an integer literal and any other a float one.
const char *FS_CONSTANTS = R"(#version 330 core
layout(std140) uniform Params { vec4 color; vec4 mode; };
layout(location = 0) out vec4 out_color;
void main() {
#ifdef GREEN
    out_color = vec4(float(RED / 2), GREEN, 0.0, 1.0);
#else
    out_color = color;
#endif
}
)";

TEST_F(Render, PipelineConstantsAreDefinedInTheirOwnVariantOfTheEntryPoint) {
    using gpu::ShaderStage;
    auto module = device().create_shader_module(
        {"constants",
         {{"vs_clip", ShaderStage::VERTEX, shaders::VS_CLIP}, {"fs", ShaderStage::FRAGMENT, FS_CONSTANTS}},
         {{"Params", 1, 0}}});
    // Builds pipelines that differ in nothing but their fragment constants, all from the same
    // module, so differences in the output come from the variants. The list is taken by value and
    // moved into the descriptor.
    auto make = [&](std::vector<gpu::ConstantEntry> constants) {
        gpu::RenderPipelineDescriptor d{};
        d.layout = pipeline_layout_;
        d.vertex = {module,
                    "vs_clip",
                    {{sizeof(Vertex),
                      gpu::VertexStepMode::Vertex,
                      {{gpu::VertexFormat::Float32x2, 0, 0}, {gpu::VertexFormat::Float32x2, 8, 1}}}}};
        d.fragment =
            gpu::FragmentState{module, "fs", {{gpu::TextureFormat::Rgba8Unorm}}, std::move(constants)};
        return device().create_render_pipeline(d);
    };
    // RED / 2 is an integer division: 3 / 2 = 1, where 3.0 / 2 would not compile in GLSL 330.
    auto plain = make({});
    auto orange = make({{"RED", 3}, {"GREEN", 0.5}});
    // 1 / 2 is 0 in integers, so red is absent, and 0.25 gives a green of 64.
    auto green = make({{"RED", 1}, {"GREEN", 0.25}});
    // Repeats the constants of orange after a different variant was made, so it must give the
    // colour of orange and not that of the latest one.
    auto orange_again = make({{"RED", 3}, {"GREEN", 0.5}});
    expect_no_errors();
    auto t = target(8, 2);
    // The left edge of strip i in clip space. The step of 0.5 divides the width of 2 into four
    // strips, each 2 texels wide on this 8 texel target.
    auto third = [](float i) { return -1.0f + 0.5f * i; };
    std::vector<Draw> draws;
    const gpu::RenderPipeline pipelines[] = {plain, orange, green, orange_again};
    for (int i = 0; i < 4; ++i) {
        // All strips use parameter slot 0, which is blue. Just the strip without constants should
        // show it.
        draws.push_back({pipelines[i], vertices(rect(third(float(i)), -1, third(float(i + 1)), 1)), 0, 6, 0});
    }
    run(t, nullptr, gpu::Color{0, 0, 0, 0}, draws, params_buffer({{{0, 0, 1, 1}, {0, 0, 0, 0}}}),
        white_texture());
    const Image image = read(t);
    EXPECT_TRUE(near(image.at(0, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(near(image.at(2, 1), {255, 128, 0, 255}));
    EXPECT_TRUE(near(image.at(4, 0), {0, 64, 0, 255}));
    EXPECT_TRUE(near(image.at(6, 1), {255, 128, 0, 255}));
    expect_no_errors();

    // A list of constants that must not give a pipeline, with a piece of the message expected for
    // it.
    struct Refused {
        const char *name;
        std::vector<gpu::ConstantEntry> constants;
        const char *message_part;
    };
    // The first four are rejected for the constants themselves. The last is well formed, but
    // defining GREEN selects the branch that also uses RED, so the failure comes from compiling
    // the shader.
    const Refused refused[] = {
        {"not an identifier", {{"GREEN;", 1}}, "not a plain identifier"},
        {"reserved prefix", {{"GL_GREEN", 1}}, "not a plain identifier"},
        {"given twice", {{"GREEN", 1}, {"GREEN", 2}}, "given twice"},
        {"not finite", {{"GREEN", std::numeric_limits<double>::infinity()}}, "not a finite number"},
        {"breaks the shader", {{"GREEN", 1}}, "does not compile"}, // RED is missing
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.name);
        // The returned pipeline is dropped, as the outcome of interest is the error the device has
        // collected.
        make(r.constants);
        auto errors = device().take_errors();
        ASSERT_FALSE(errors.empty());
        // Matches the last error, so a case may report others before it. The full message is
        // printed on a mismatch.
        EXPECT_NE(errors.back().message.find(r.message_part), std::string::npos) << errors.back().message;
    }
}

} // namespace
} // namespace gputest

namespace gputest {
namespace {

// Indexed draws: each index names a vertex, a range past the index buffer is refused, and a buffer
// without INDEX usage cannot be an index buffer.
TEST_F(Render, IndexedDrawsTakeTheirVerticesFromTheIndexBuffer) {
    // Four corners of the left half; two triangles of them cover it, the right half stays clear.
    auto v = vertices({{0, 0, 0, 0}, {8, 0, 0, 0}, {8, 8, 0, 0}, {0, 8, 0, 0}});
    // Two triangles sharing the diagonal from vertex 0 to vertex 2. Six indices reuse four
    // vertices, so a draw that ignored the indices could not cover the square.
    const std::vector<std::uint32_t> list{0, 1, 2, 0, 2, 3};
    auto indices = device().create_buffer_init(
        {"indices", bytes_of(list), gpu::BufferUsage::INDEX | gpu::BufferUsage::COPY_DST});
    // The same data as the index buffer but with VERTEX usage, so the usage is the one thing that
    // can be refused.
    auto plain = device().create_buffer_init({"plain", bytes_of(list), gpu::BufferUsage::VERTEX});
    auto p = pipeline({.entry = VertexEntry::Pixels});
    auto t = target(16, 8);
    auto view = view_size_buffer(16, 8);
    auto group0 = view_group(view);
    auto params = params_buffer({RED});
    auto group1 = params_group(params, white_texture());
    // The counter belongs to the device and may not start at zero, so the test compares the
    // difference.
    const std::uint64_t before = device().draw_calls();
    // Hides the fixture's record, which has no indexed draws. It takes the index buffer and range
    // as parameters so that the valid and the refused recordings share the rest of the pass.
    auto record = [&](const gpu::Buffer &index_buffer, std::uint32_t count, std::uint32_t first) {
        auto encoder = device().create_command_encoder();
        gpu::RenderPassDescriptor descriptor;
        descriptor.color_attachments.push_back(gpu::RenderPassColorAttachment{
            t.create_view(), {gpu::LoadOp<gpu::Color>::clear({0, 0, 0, 0}), gpu::StoreOp::Store}});
        {
            auto pass = encoder.begin_render_pass(descriptor);
            pass.set_bind_group(0, group0);
            const std::uint32_t offset = 0;
            pass.set_bind_group(1, group1, std::span(&offset, 1));
            pass.set_pipeline(p);
            pass.set_vertex_buffer(0, v);
            // The format must match the element type of the list, 32 bit unsigned.
            pass.set_index_buffer(index_buffer, gpu::IndexFormat::Uint32);
            // The arguments are index count, instance count, first index, base vertex and first
            // instance. The base vertex of 0 uses the indices as they are.
            pass.draw_indexed(count, 1, first, 0, 0);
        }
        return encoder.finish();
    };
    queue().submit(record(indices, 6, 0));
    const Image image = read(t);
    EXPECT_EQ(image.at(2, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(image.at(6, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(image.at(12, 4), (Rgba{0, 0, 0, 0}));
    // One indexed draw counts as one call, and the read in between must not add to it.
    EXPECT_EQ(device().draw_calls(), before + 1);
    expect_no_errors();

    // Indices 1 to 6 are asked for and the buffer ends at index 5. The recording is not submitted:
    // the error has to be there after encoding.
    record(indices, 6, 1);
    auto errors = device().take_errors();
    // Exactly one error, so the range is reported once and nothing else in the pass is at fault.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("reach past the index buffer"), std::string::npos) << errors[0].message;
    record(plain, 6, 0);
    errors = device().take_errors();
    // Here further errors may follow the first, as the draw is left without a usable index buffer,
    // so the first message is the one compared.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("not a valid INDEX buffer"), std::string::npos) << errors[0].message;
}

} // namespace
} // namespace gputest
