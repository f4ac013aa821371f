// The gallery scenes: fills, strokes, dashes, gradients, images, render targets, clears, blending
// and a blur, each in a 128 x 128 square.
#include <testkit/gallery.hpp>

#include <array>
#include <cmath>
#include <numbers>

#include <pictor/image_store.hpp>

namespace testkit::gallery {

namespace {

using pictor::Canvas;
using pictor::FillRule;
using pictor::LineCap;
using pictor::LineJoin;
using pictor::color::Color;
using pictor::paint::GradientStop;
using pictor::paint::Paint;
using pictor::paint::StrokeSettings;
using pictor::path::Path;

// The side of the square as a float, for the drawing coordinates.
constexpr float S = float(SCENE_SIZE);

// Clears the whole square with an opaque colour, so that the picture does not depend on what the
// target held before.
void background(Canvas &canvas) {
    canvas.clear_rect(0, 0, S, S, Color::rgb(0.95f, 0.95f, 0.92f));
}

// Joins points on a circle, starting at the top and going on by step points each time. With 5
// points and step 2 the angles are -90, 54, 198, 342 and 486 degrees, so the outline crosses
// itself and winds twice around the middle. The points and the step must share no factor: 6 and 2
// would trace one triangle twice.
Path star(float cx, float cy, float r, int points, int step) {
    Path path;
    for (int i = 0; i < points; ++i) {
        const float angle =
            -std::numbers::pi_v<float> / 2 + 2 * std::numbers::pi_v<float> * float(i * step) / float(points);
        const pictor::paint::Point p{cx + r * std::cos(angle), cy + r * std::sin(angle)};
        if (i == 0) {
            path.move_to(p);
        } else {
            path.line_to(p);
        }
    }
    path.close();
    return path;
}

// Takes the paint by value, so that a freshly made one can be adjusted and passed on within one
// call.
Paint with_aa(Paint paint, bool anti_alias) {
    paint.anti_alias = anti_alias;
    return paint;
}

// The two shapes stay apart: the rectangle ends at y = 60 and the ellipse starts at 92 - 24 = 68.
// The translucent one therefore blends with the background alone.
void convex_fills(Frame &f, bool anti_alias) {
    background(f.canvas);
    Path rect;
    rect.rounded_rect({12, 12}, {104, 48}, 14);
    f.canvas.fill_path(rect, with_aa(Paint::color(Color::rgb(0.1f, 0.3f, 0.8f)), anti_alias));
    Path circle;
    circle.ellipse({64, 92}, {28, 24});
    f.canvas.fill_path(circle, with_aa(Paint::color(Color::rgba(0.9f, 0.2f, 0.1f, 0.8f)), anti_alias));
}

// The fill rule shows in the star: its middle has winding number 2, which NonZero fills and
// EvenOdd leaves open. The arch does not cross itself, so both rules fill it alike.
void concave_fills(Frame &f, FillRule rule, bool anti_alias) {
    background(f.canvas);
    Path s = star(64, 68, 56, 5, 2);
    f.canvas.fill_path(s, with_aa(Paint::color(Color::rgb(0.2f, 0.6f, 0.2f)), anti_alias), rule);
    // A concave arch drawn over the star, half transparent.
    Path arch;
    arch.move_to({20, 20});
    arch.line_to({108, 20});
    arch.line_to({108, 60});
    arch.line_to({80, 60});
    arch.line_to({80, 36});
    arch.line_to({48, 36});
    arch.line_to({48, 60});
    arch.line_to({20, 60});
    arch.close();
    f.canvas.fill_path(arch, with_aa(Paint::color(Color::rgba(0.8f, 0.1f, 0.5f, 0.5f)), anti_alias), rule);
}

void caps(Frame &f) {
    background(f.canvas);
    const LineCap kinds[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
    for (int i = 0; i < 3; ++i) {
        Path line;
        // Rows at y = 28, 64 and 100, one for each cap.
        const float y = 28.0f + 36.0f * float(i);
        line.move_to({28, y});
        line.line_to({100, y});
        StrokeSettings settings(18.0f);
        settings.start_cap = settings.end_cap = kinds[i];
        f.canvas.stroke_path(line, Paint::color(Color::rgb(0.15f, 0.15f, 0.4f)), settings);
        // A thin line between the same end points shows where the path itself ends. Butt caps stop
        // there, while round and square ones reach 9 further, half the width of 18, so from x = 19
        // to 109.
        Path guide;
        guide.move_to({28, y});
        guide.line_to({100, y});
        f.canvas.stroke_path(guide, Paint::color(Color::rgb(1.0f, 0.8f, 0.2f)), StrokeSettings(1.0f));
    }
}

void joins(Frame &f) {
    background(f.canvas);
    const LineJoin kinds[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
    for (int i = 0; i < 3; ++i) {
        Path zigzag;
        // The zigzags start at x = 12, 50 and 88 and are 28 wide, so the last one ends at 116.
        // Their tip is sharp, 14 across for 80 down on each side, which sets the three joins
        // clearly apart.
        const float x = 12.0f + 38.0f * float(i);
        zigzag.move_to({x, 104});
        zigzag.line_to({x + 14, 24});
        zigzag.line_to({x + 28, 104});
        StrokeSettings settings(10.0f);
        settings.line_join = kinds[i];
        f.canvas.stroke_path(zigzag, Paint::color(Color::rgb(0.6f, 0.1f, 0.1f)), settings);
    }
}

// A self-overlapping translucent stroke: through the stencil (left) each pixel is covered once,
// directly (right) the overlaps come out darker.
void stencil_strokes(Frame &f) {
    background(f.canvas);
    for (int i = 0; i < 2; ++i) {
        Path loop;
        const float x = 8.0f + 60.0f * float(i);
        // The two diagonals cross at (x + 24, 65), and that is where the stroke overlaps itself.
        // At alpha 0.5 a pixel covered once gets 0.5, and one covered twice gets 1 - 0.5 * 0.5 =
        // 0.75.
        loop.move_to({x, 100});
        loop.line_to({x + 48, 30});
        loop.line_to({x + 48, 100});
        loop.line_to({x, 30});
        StrokeSettings settings(12.0f);
        settings.stencil_strokes = i == 0;
        settings.line_join = LineJoin::Round;
        f.canvas.stroke_path(loop, Paint::color(Color::rgba(0.1f, 0.2f, 0.7f, 0.5f)), settings);
    }
}

void dashes(Frame &f) {
    background(f.canvas);
    Path circle;
    circle.ellipse({64, 64}, {44, 44});
    StrokeSettings settings(6.0f);
    // Dash and gap lengths in turn, with a period of 30. The circle is about 276 long, a little
    // over nine periods, so the pattern does not close evenly where the path meets itself.
    const float pattern[] = {14.0f, 6.0f, 4.0f, 6.0f};
    settings.with_dash(pattern);
    f.canvas.stroke_path(circle, Paint::color(Color::rgb(0.1f, 0.5f, 0.3f)), settings);
    Path line;
    line.move_to({16, 64});
    line.line_to({112, 64});
    StrokeSettings thick(8.0f);
    // The line is 96 long, four periods of 20 and 16 more, so it does not end on a whole period.
    const float long_dash[] = {10.0f, 10.0f};
    thick.with_dash(long_dash);
    thick.start_cap = thick.end_cap = LineCap::Round;
    f.canvas.stroke_path(line, Paint::color(Color::rgb(0.7f, 0.3f, 0.0f)), thick);
}

void two_colour_gradients(Frame &f) {
    background(f.canvas);
    Path top;
    top.rounded_rect({8, 8}, {112, 52}, 6);
    // The gradient's axis runs over the same x range as the rectangle, 8 to 120, so each end
    // colour falls on an edge.
    f.canvas.fill_path(top, Paint::linear_gradient({8, 0}, {120, 0}, Color::rgb(1.0f, 0.2f, 0.2f),
                                                   Color::rgba(0.1f, 0.1f, 0.9f, 1.0f)));
    Path bottom;
    bottom.ellipse({64, 94}, {30, 30});
    // The outer radius equals that of the circle, so the second colour is reached just at the rim;
    // the first holds within radius 4.
    f.canvas.fill_path(bottom, Paint::radial_gradient({64, 94}, 4, 30, Color::rgb(1.0f, 1.0f, 0.6f),
                                                      Color::rgba(0.0f, 0.5f, 0.2f, 1.0f)));
}

void multi_stop_gradients(Frame &f) {
    background(f.canvas);
    // Positions rise from 0 to 1 with uneven gaps. Over the 112 wide rectangle they fall at x = 8,
    // 41.6, 75.2 and 120, and in the circle below at radius 0, 9, 18 and 30.
    const GradientStop stops[] = {{0.0f, Color::rgb(0.9f, 0.1f, 0.1f)},
                                  {0.3f, Color::rgb(1.0f, 0.8f, 0.0f)},
                                  {0.6f, Color::rgb(0.1f, 0.7f, 0.2f)},
                                  {1.0f, Color::rgb(0.1f, 0.2f, 0.9f)}};
    Path top;
    top.rounded_rect({8, 8}, {112, 52}, 6);
    f.canvas.fill_path(top, Paint::linear_gradient_stops({8, 0}, {120, 0}, stops));
    Path bottom;
    bottom.ellipse({64, 94}, {30, 30});
    f.canvas.fill_path(bottom, Paint::radial_gradient_stops({64, 94}, 0, 30, stops));
}

// Four small images side by side: gray, RGB, RGBA and premultiplied RGBA.
void image_patterns(Frame &f) {
    background(f.canvas);
    constexpr std::size_t N = 8;
    std::array<std::uint8_t, N * N> gray{};
    std::array<std::uint8_t, N * N * 3> rgb{};
    std::array<std::uint8_t, N * N * 4> rgba{};
    std::array<std::uint8_t, N * N * 4> premultiplied{};
    for (std::size_t y = 0; y < N; ++y) {
        for (std::size_t x = 0; x < N; ++x) {
            const std::size_t i = y * N + x;
            // Dividing by N - 1 makes the last texel reach the full 255; x = 3 gives 765 / 7 =
            // 109.
            const auto ramp = std::uint8_t(x * 255 / (N - 1));
            const auto fall = std::uint8_t(y * 255 / (N - 1));
            gray[i] = (x + y) % 2 == 0 ? 230 : 40;
            rgb[3 * i] = ramp;
            rgb[3 * i + 1] = fall;
            rgb[3 * i + 2] = 128;
            // Opaque in the top row, fully transparent in the bottom one.
            const std::uint8_t alpha = std::uint8_t(255 - fall);
            rgba[4 * i] = 255;
            rgba[4 * i + 1] = ramp;
            rgba[4 * i + 2] = 0;
            rgba[4 * i + 3] = alpha;
            // The same colour as in rgba, with each channel already multiplied by alpha; the full
            // red becomes alpha itself. At x = y = 3 the ramp is 109 and alpha 146, so green is
            // 109 * 146 / 255 = 62.
            premultiplied[4 * i] = alpha;
            premultiplied[4 * i + 1] = std::uint8_t(ramp * alpha / 255);
            premultiplied[4 * i + 2] = 0;
            premultiplied[4 * i + 3] = alpha;
        }
    }
    using pictor::image::ImageInfo;
    using pictor::image::ImageSource;
    using pictor::image::PixelFormat;
    namespace flags = pictor::image::flags;
    struct Entry {
        ImageInfo info;
        ImageSource source;
    };
    // The format in each info has to match the layout of its source, and only the last entry
    // carries the premultiplied flag. The gray image must stay first, as the loop below gives
    // index 0 its backdrop.
    const Entry entries[] = {
        {{N, N, flags::NEAREST, PixelFormat::Gray8}, ImageSource::gray(gray, N, N, N)},
        {{N, N, flags::NEAREST, PixelFormat::Rgb8}, ImageSource::rgb(rgb, N, N, N)},
        {{N, N, flags::NEAREST, PixelFormat::Rgba8}, ImageSource::rgba(rgba, N, N, N)},
        {{N, N, flags::NEAREST | flags::PREMULTIPLIED, PixelFormat::Rgba8},
         ImageSource::rgba(premultiplied, N, N, N)},
    };
    for (int i = 0; i < 4; ++i) {
        auto id = f.canvas.create_image(entries[i].info);
        // An image that cannot be made or filled leaves its cell empty, and the others are still
        // drawn.
        if (!id || !f.canvas.update_image(*id, entries[i].source, 0, 0)) {
            continue;
        }
        // A grid of two by two: index 2, for example, lands at x = 8, y = 68.
        const float x = 8.0f + 60.0f * float(i % 2);
        const float y = 8.0f + 60.0f * float(i / 2);
        if (i == 0) {
            // Gray texels spread to all four channels: shown over a dark backdrop.
            Path backdrop;
            backdrop.rounded_rect({x, y}, {52, 52}, 4);
            f.canvas.fill_path(backdrop, Paint::color(Color::rgb(0.1f, 0.1f, 0.3f)));
        }
        Path square;
        square.rounded_rect({x, y}, {52, 52}, 4);
        // The image starts at the square's corner and has its size, so one copy fills it and each
        // of the 8 texels is 6.5 wide.
        f.canvas.fill_path(square, Paint::image_tint(*id, {x, y}, {52, 52}, 0.0f, Color::white()));
    }
}

// A picture drawn into an image, then filled onto the screen twice (the second rotated).
void render_to_image(Frame &f) {
    namespace flags = pictor::image::flags;
    auto id = f.canvas.create_image({64, 64, flags::FLIP_Y, pictor::image::PixelFormat::Rgba8});
    // Without the image nothing is drawn at all, not even the background.
    if (!id) {
        return;
    }
    // From here until the switch back, drawing goes into the image, in its own 64 x 64
    // coordinates.
    f.canvas.set_render_target(pictor::RenderTarget::image(*id));
    f.canvas.clear_rect(0, 0, 64, 64, Color::rgb(0.2f, 0.2f, 0.3f));
    Path s = star(32, 34, 28, 5, 2);
    f.canvas.fill_path(s, Paint::color(Color::rgb(1.0f, 0.8f, 0.1f)));
    Path bar;
    bar.rounded_rect({4, 4}, {56, 8}, 3);
    f.canvas.fill_path(bar, Paint::color(Color::rgb(0.9f, 0.1f, 0.1f)));
    // The switch must come before the background, which would otherwise wipe the picture just
    // drawn.
    f.canvas.set_render_target(pictor::RenderTarget::screen());
    background(f.canvas);
    Path left;
    left.rounded_rect({4, 4}, {64, 64}, 0.0f);
    f.canvas.fill_path(left, Paint::image_tint(*id, {4, 4}, {64, 64}, 0.0f, Color::white()));
    // Moving first and turning second makes (92, 92) the centre of the rotation, since the square
    // below is laid around the origin. At 48 wide it shows the picture at three quarters of its
    // size.
    f.canvas.translate(92, 92);
    f.canvas.rotate(0.5f);
    Path right;
    right.rounded_rect({-24, -24}, {48, 48}, 0.0f);
    f.canvas.fill_path(right, Paint::image_tint(*id, {-24, -24}, {48, 48}, 0.0f, Color::rgba(1, 1, 1, 0.8f)));
}

void clear_rects(Frame &f) {
    background(f.canvas);
    Path circle;
    circle.ellipse({64, 64}, {54, 54});
    f.canvas.fill_path(circle, Paint::color(Color::rgb(0.8f, 0.3f, 0.1f)));
    // Both settings come after the circle and before the clears, so only the clears could be
    // affected by them.
    f.canvas.set_global_alpha(0.3f);
    f.canvas.rotate(0.3f);
    // Neither the alpha nor the transform applies: the clear replaces colour and alpha.
    f.canvas.clear_rect(24, 24, 40, 40, Color::rgba(0.1f, 0.6f, 0.9f, 1.0f));
    // Replacing with zero alpha cuts a transparent hole, where blending the same colour would
    // change nothing.
    f.canvas.clear_rect(70, 70, 30, 30, Color::rgba(0.0f, 0.0f, 0.0f, 0.0f));
}

void lighter(Frame &f) {
    // A dark ground leaves room for the sums. Where the red and green circles overlap, red comes
    // to 0.05 + 0.8 + 0.1 = 0.95; where all three do, it passes 1 and is clipped.
    f.canvas.clear_rect(0, 0, S, S, Color::rgb(0.05f, 0.05f, 0.1f));
    f.canvas.set_composite_operation(pictor::CompositeOperation::Lighter);
    const std::array<std::array<float, 2>, 3> centres{{{46, 50}, {82, 50}, {64, 82}}};
    const Color colours[] = {Color::rgb(0.8f, 0.1f, 0.1f), Color::rgb(0.1f, 0.8f, 0.1f),
                             Color::rgb(0.1f, 0.1f, 0.8f)};
    for (int i = 0; i < 3; ++i) {
        Path circle;
        circle.ellipse({centres[i][0], centres[i][1]}, {32, 32});
        f.canvas.fill_path(circle, Paint::color(colours[i]));
    }
}

// Shapes drawn into an image, blurred into a second image with sigma 3, both shown.
void blur(Frame &f) {
    namespace flags = pictor::image::flags;
    using pictor::image::PixelFormat;
    auto source = f.canvas.create_image({64, 64, flags::FLIP_Y, PixelFormat::Rgba8});
    auto target = f.canvas.create_image({64, 64, flags::FLIP_Y, PixelFormat::Rgba8});
    // Both images are needed; if either fails, the scene draws nothing.
    if (!source || !target) {
        return;
    }
    f.canvas.set_render_target(pictor::RenderTarget::image(*source));
    f.canvas.clear_rect(0, 0, 64, 64, Color::rgb(1, 1, 1));
    Path s = star(32, 34, 26, 5, 2);
    f.canvas.fill_path(s, Paint::color(Color::rgb(0.1f, 0.1f, 0.6f)));
    f.canvas.set_render_target(pictor::RenderTarget::screen());
    background(f.canvas);
    // The star is only recorded so far. It has to be submitted before the blur, which goes
    // straight to the renderer and reads the source image.
    if (auto buffer = f.canvas.flush_to_output(f.output)) {
        f.gpu.queue.submit(*buffer);
    }

    // The canvas records no blur; the renderer gets one command over the whole target image.
    using pictor::renderer::Command;
    using pictor::renderer::Vertex;
    // Two triangles covering the 64 x 64 target, each vertex given as x, y and its texture
    // coordinates from 0 to 1.
    const std::vector<Vertex> quad{{0, 0, 0, 0}, {64, 64, 1, 1}, {64, 0, 1, 0},
                                   {0, 0, 0, 0}, {0, 64, 0, 1},  {64, 64, 1, 1}};
    // The target image is named in the command's kind, while the image to read from is set
    // separately below.
    Command command(pictor::renderer::kind::FilterImage{3.0f, *target});
    command.image = *source;
    // Must cover all six vertices of the quad; a new vertex count has to be changed here too.
    command.triangles_range = pictor::renderer::VertexRange{0, 6};
    // Copy replaces what the target holds, which matters because that image is never cleared.
    command.composite = pictor::CompositeOperationState::of(pictor::CompositeOperation::Copy);
    std::vector<Command> commands;
    commands.push_back(std::move(command));
    if (auto buffer = f.canvas.renderer().render(f.output, f.canvas.images(), quad, std::move(commands))) {
        f.gpu.queue.submit(*buffer);
    }

    // The sharp source goes on the left and the blurred target on the right. These fills are
    // recorded after the blur was submitted, and the final flush in render draws them.
    Path left;
    left.rounded_rect({0, 32}, {64, 64}, 0.0f);
    f.canvas.fill_path(left, Paint::image_tint(*source, {0, 32}, {64, 64}, 0.0f, Color::white()));
    Path right;
    right.rounded_rect({64, 32}, {64, 64}, 0.0f);
    f.canvas.fill_path(right, Paint::image_tint(*target, {64, 32}, {64, 64}, 0.0f, Color::white()));
}

} // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. A new scene needs an entry here; functions with extra parameters are wrapped in a lambda
// that fixes them.
const std::vector<GalleryScene> &scenes() {
    static const std::vector<GalleryScene> all{
        {"convex-aa", [](Frame &f) { convex_fills(f, true); }},
        {"convex-no-aa", [](Frame &f) { convex_fills(f, false); }},
        {"concave-nonzero-aa", [](Frame &f) { concave_fills(f, FillRule::NonZero, true); }},
        {"concave-evenodd-aa", [](Frame &f) { concave_fills(f, FillRule::EvenOdd, true); }},
        {"concave-nonzero-no-aa", [](Frame &f) { concave_fills(f, FillRule::NonZero, false); }},
        {"concave-evenodd-no-aa", [](Frame &f) { concave_fills(f, FillRule::EvenOdd, false); }},
        {"caps", caps},
        {"joins", joins},
        {"stencil-strokes", stencil_strokes},
        {"dashes", dashes},
        {"gradients-two-colour", two_colour_gradients},
        {"gradients-multi-stop", multi_stop_gradients},
        {"image-patterns", image_patterns},
        {"render-to-image", render_to_image},
        {"clear-rect", clear_rects},
        {"lighter", lighter},
        {"blur", blur},
    };
    return all;
}

std::expected<Pixels, std::string> render(const CanvasHarness &harness, const GalleryScene &scene) {
    // Each scene gets a new canvas, because some leave a transform, an alpha or a composite
    // operation set when they return.
    GpuCanvas canvas = harness.canvas(SCENE_SIZE, SCENE_SIZE);
    // The target is made before drawing rather than by the harness's flush, since a scene such as
    // blur flushes to the output itself. The closing flush_into must use this same target to keep
    // what was drawn there.
    const framegrab::Target target =
        harness.headless().target(SCENE_SIZE, SCENE_SIZE, ::gpu::TextureFormat::Rgba8Unorm);
    Frame frame{canvas, harness.headless(), target.texture};
    scene.draw(frame);
    return harness.flush_into(canvas, target);
}

} // namespace testkit::gallery
