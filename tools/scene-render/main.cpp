// scene-render WORLD SHAPES OUT.png [ANIMATION [FRAME]]: draws a world and a fighter standing at its
// spawn (at rest, or at one frame of an animation) headless into a 1280 × 720 PNG.
#include <charconv>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <framegrab/framegrab.hpp>
#include <keepsake/printable.hpp>
#include <keepsake/read_capped.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/gpu.hpp>
#include <pictor_forms/prepared.hpp>
#include <vellum/imports.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/scene/figure_still.hpp>
#include <zoomfray/world/world.hpp>

namespace {

constexpr std::uint32_t width = 1280;
constexpr std::uint32_t height = 720;

// Returns the exit status, so that main can report and leave in one statement. Messages may quote
// paths and arguments, hence the pass through printable.
int fail(const std::string &message) {
    fmt::print(stderr, "Error: {}\n", keepsake::printable(message));
    return 1;
}

} // namespace

// Exits with 2 for a wrong number of arguments, 1 when a step fails and 0 once the PNG is written.
// Inputs are loaded and checked before the GPU is asked for, so a mistyped path or frame is
// reported even on a machine without one.
int main(int argc, char **argv) {
    // argc counts the program name, so 4 to 6 means three to five arguments.
    if (argc < 4 || argc > 6) {
        fmt::print("Usage: scene-render WORLD SHAPES OUT.png [ANIMATION [FRAME]]\n");
        return 2;
    }
    const std::string world_path = argv[1];
    const std::string shapes_path = argv[2];
    const std::string out_path = argv[3];

    const auto bytes = keepsake::read_capped(world_path, keepsake::max_world_bytes);
    if (!bytes) {
        return fail(to_string(bytes.error(), world_path));
    }
    // The span only views the bytes read above, which must stay alive during the load.
    auto world = zoomfray::world::World::load(
        std::span(reinterpret_cast<const std::uint8_t *>(bytes->data()), bytes->size()));
    if (!world) {
        return fail(fmt::format("Loading {} failed: {}", world_path, world.error()));
    }
    auto shapes = vellum::Shapes::load(shapes_path, vellum::imports::read_source);
    if (!shapes) {
        return fail(fmt::format("Loading {} failed: {}", shapes_path, vellum::to_string(shapes.error())));
    }

    // This pose at rest stays in use when no ANIMATION is given.
    std::vector<quadrel::vector::Vector> pose = shapes->base_points();
    if (argc >= 5) {
        const auto found = shapes->animations.find(std::string_view(argv[4]));
        if (found == shapes->animations.end()) {
            return fail(fmt::format("no animation '{}' in {}", argv[4], shapes_path));
        }
        // Frame 0 is used when ANIMATION comes without FRAME.
        std::size_t frame = 0;
        if (argc == 6) {
            const std::string_view text = argv[5];
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frame);
            // The whole argument has to be a number: "12x" stops at the x and is refused, as are
            // an empty text, "-1" and a value too large for the type.
            if (error != std::errc{} || end != text.data() + text.size()) {
                return fail(fmt::format("invalid frame number '{}'", text));
            }
        }
        const auto &frames = found->second.frames;
        // Frames count from 0, so with 8 frames 7 is the last one accepted. An animation without
        // frames is refused here even when no FRAME was given.
        if (frame >= frames.size()) {
            return fail(fmt::format("animation '{}' has {} frames", argv[4], frames.size()));
        }
        pose = shapes->frame_points(frames[frame]);
    }

    const zoomfray::world::markers::Marker stand = zoomfray::scene::figure_place(*world);

    auto headless = framegrab::Headless::create();
    if (!headless) {
        return fail(fmt::format("no headless GPU: {}", framegrab::to_string(headless.error())));
    }
    pictor::CanvasWith<pictor::renderer::gpu::GpuRenderer> canvas(
        pictor::renderer::gpu::GpuRenderer(headless->device, headless->queue));
    // The target below uses the same width and height, so canvas and picture match in size.
    canvas.set_size(width, height, 1.0f);

    pictor_forms::prepared::Prepared fighter = pictor_forms::prepared::prepare(*shapes, pose);
    zoomfray::scene::draw_figure_still(canvas, *world, stand, fighter);

    const framegrab::Target target = headless->target(width, height, gpu::TextureFormat::Rgba8Unorm);
    // The flush may yield no command buffer, and then there is nothing to submit. The submit has
    // to precede read_image, which reads this target back.
    if (auto buffer = canvas.flush_to_output(target.texture)) {
        headless->queue.submit(*buffer);
    }
    auto image = headless->read_image(target);
    if (!image) {
        return fail(fmt::format("read-back failed: {}", framegrab::to_string(image.error())));
    }
    if (auto written = framegrab::write_png(*image, out_path); !written) {
        return fail(fmt::format("writing {} failed: {}", out_path, framegrab::to_string(written.error())));
    }
    // The path appears on standard output only after the file was written; failures go to standard
    // error.
    fmt::print("{}\n", keepsake::printable(out_path));
    return 0;
}
