// fighter-sheet OUT.png: every roster fighter (and the boosted form) at rest and at a frame of run,
// punch, jump and hurt, side by side with its name, drawn headless on the GPU canvas.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <keepsake/printable.hpp>

#include <framegrab/framegrab.hpp>
#include <pictor/canvas.hpp>
#include <pictor/renderer/gpu.hpp>
#include <pictor/text/settings.hpp>
#include <pictor/text/textlayout.hpp>
#include <pictor_forms/prepared.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/ui/fonts.hpp>

namespace {

// Cells are square, and the sheet's width, height and text positions all derive from these sizes.
constexpr float cell = 150.0f;
constexpr float label_width = 230.0f;
constexpr float zoom = 3.0f;
// Each entry is both the column's caption and the animation name that pose_of() looks up, so
// renaming one changes the picture as well as the text.
const char *const poses[] = {"rest", "run_right", "punch_right", "jump_right", "hurt_right"};
constexpr std::size_t pose_count = std::size(poses);

struct Row {
    std::string name;
    vellum::Shapes shapes;
};

// Returns the exit code so that main can report and leave in one statement.
int fail(const std::string &message) {
    fmt::print(stderr, "Error: {}\n", keepsake::printable(message));
    return 1;
}

// The rest pose, or the middle frame of an animation (a punch's strike, a run's stride).
std::vector<quadrel::vector::Vector> pose_of(const vellum::Shapes &shapes, std::string_view name) {
    const auto found = shapes.animations.find(name);
    // A missing or empty animation falls back to the base points, which also keeps the index below
    // within range.
    if (found == shapes.animations.end() || found->second.frames.empty()) {
        return shapes.base_points();
    }
    const auto &frames = found->second.frames;
    // Integer division picks the middle: index 2 of 5 frames, index 2 of 4, and index 0 of a
    // single frame.
    return shapes.frame_points(frames[frames.size() / 2]);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fmt::print("Usage: fighter-sheet OUT.png\n");
        return 2;
    }
    std::vector<Row> rows;
    // Appends one row, or prints the reason and returns false. The exit code from fail() is
    // dropped here because the caller returns 1 itself.
    const auto load = [&](const std::string &name, const std::filesystem::path &path) -> bool {
        auto shapes = vellum::Shapes::load(path, zoomfray::assets::shapes_source);
        if (!shapes) {
            fail(fmt::format("loading character {} failed: {}", path.string(), shapes.error()));
            return false;
        }
        rows.push_back({name, std::move(*shapes)});
        return true;
    };
    for (const auto &def : zoomfray::roster::ROSTER) {
        if (!load(std::string(def.name), def.shapes_path())) {
            return 1;
        }
        // A fighter with a second form gets another row right below its own, labelled "name (form
        // name)".
        if (def.form) {
            if (!load(fmt::format("{} ({})", def.name, def.form->name), def.form_shapes_path(true))) {
                return 1;
            }
        }
    }

    // The size depends on the number of rows, so all shapes are loaded before the canvas exists.
    // Five poses give 230 + 5 * 150 = 980 pixels across; the extra 0.4 cell is the 60 pixel
    // caption strip, so eight rows give 150 * 8.4 = 1260 pixels down.
    const auto width = static_cast<std::uint32_t>(label_width + cell * pose_count);
    const auto height = static_cast<std::uint32_t>(cell * (static_cast<float>(rows.size()) + 0.4f));
    auto headless = framegrab::Headless::create();
    if (!headless) {
        return fail(fmt::format("no headless GPU: {}", framegrab::to_string(headless.error())));
    }
    pictor::CanvasWith<pictor::renderer::gpu::GpuRenderer> canvas(
        pictor::renderer::gpu::GpuRenderer(headless->device, headless->queue));
    canvas.set_size(width, height, 1.0f);
    canvas.clear_rect(0, 0, static_cast<float>(width), static_cast<float>(height),
                      pictor::color::Color::rgb(0.93f, 0.94f, 0.97f));

    zoomfray::ui::Ui ui;
    const auto fonts = ui.fonts(canvas);
    if (!fonts) {
        return fail("the UI fonts could not be registered");
    }
    const auto title = pictor::paint::TextSettings::create({fonts->extra_bold}, 22.0f);
    const auto caption = pictor::paint::TextSettings::create({fonts->light}, 16.0f);
    const auto ink = pictor::paint::Paint::color(pictor::color::Color::rgb(0.12f, 0.13f, 0.2f));

    // Captions start 12 pixels inside their column, at x = 242 for the first, and sit within the
    // strip above row 0.
    for (std::size_t column = 0; column < pose_count; ++column) {
        const float x = label_width + cell * static_cast<float>(column) + 12.0f;
        (void)canvas.fill_text(x, cell * 0.28f, poses[column], caption, ink);
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const float top = cell * (static_cast<float>(row) + 0.4f);
        // Odd rows get a darker band. It has to be painted before the row's name and figures, or
        // it would cover them.
        if (row % 2 == 1) {
            canvas.clear_rect(0, top, static_cast<float>(width), cell, pictor::color::Color::rgb(0.87f, 0.89f, 0.94f));
        }
        (void)canvas.fill_text(16.0f, top + cell * 0.55f, rows[row].name, title, ink);
        for (std::size_t column = 0; column < pose_count; ++column) {
            // The points are worked out for each cell and handed to prepare() with the row's
            // shapes, so the loaded shapes serve all five poses.
            const auto points = pose_of(rows[row].shapes, poses[column]);
            auto form = pictor_forms::prepared::prepare(rows[row].shapes, points);
            // The feet stand on the cell's floor line, the figure facing right.
            const float x = label_width + cell * (static_cast<float>(column) + 0.5f);
            // The floor line lies at 0.86 of the cell, 129 pixels below its top, which leaves 21
            // pixels beneath it.
            const float y = top + cell * 0.86f;
            // The matrix scales by zoom on both axes without rotation, then moves the figure's
            // origin to (x, y); the first column's origin is at x = 230 + 75 = 305.
            form.draw_at(canvas, {zoom, 0.0f, 0.0f, zoom, x, y}, 1.0f);
        }
    }

    const framegrab::Target target = headless->target(width, height, gpu::TextureFormat::Rgba8Unorm);
    // The flush may return no command buffer. When there is one it has to be submitted before
    // read_image(), or the image would lack the drawing.
    if (auto buffer = canvas.flush_to_output(target.texture)) {
        headless->queue.submit(*buffer);
    }
    auto image = headless->read_image(target);
    if (!image) {
        return fail(fmt::format("read-back failed: {}", framegrab::to_string(image.error())));
    }
    // The path is printed after the write succeeded, so a path on stdout means the picture was
    // written; a failure goes to stderr with code 1.
    if (auto written = framegrab::write_png(*image, argv[1]); !written) {
        return fail(fmt::format("writing {} failed: {}", argv[1], framegrab::to_string(written.error())));
    }
    fmt::print("{}\n", keepsake::printable(argv[1]));
    return 0;
}
