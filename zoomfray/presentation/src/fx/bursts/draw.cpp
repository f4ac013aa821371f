/*
 * Paints bursts one colour group at a time, so that a whole group shares one set of paths and one
 * batch flush. For each living burst a frame of derived values is computed once, and the recipe
 * functions use it to append geometry and batch marks; the group is then painted in a single
 * colour. Extras also receive the canvas, and what they draw there at once lies beneath the rest
 * of their group.
 */
#include <zoomfray/fx/bursts/draw.hpp>

#include <algorithm>

#include <zoomfray/fx/shape.hpp>

#include <zoomfray/fx/bursts/recipe.hpp>

namespace zoomfray::fx::bursts {

namespace {

constexpr std::array<Color, GROUP_COUNT> FIXED_COLORS{{
    {242.0f / 255.0f, 240.0f / 255.0f, 1.0f, 0.55f},
    {}, // the accent
    {1.0f, 208.0f / 255.0f, 64.0f / 255.0f, 1.0f},
    {44.0f / 255.0f, 181.0f / 255.0f, 170.0f / 255.0f, 1.0f},
    {200.0f / 255.0f, 210.0f / 255.0f, 224.0f / 255.0f, 1.0f},
    {1.0f, 74.0f / 255.0f, 94.0f / 255.0f, 1.0f},
}};

void paint_group(pictor::Canvas &canvas, recipe::Paths &paths, glyphweave::draw::Batch &batch,
                 std::uint8_t group, Color c, float h) {
    // Dots go first with normal blending, so the additive streaks, sparks and rings brighten them.
    // Group 0 keeps its own colour and alpha here; the others use a lightened, fainter tint.
    shape::fill(canvas, paths.dots, group == 0 ? c : shape::alpha(shape::lighten(c, 0.3f), 0.28f));
    shape::additive(canvas, [&](pictor::Canvas &canvas) {
        shape::fill(canvas, paths.streaks, shape::alpha(shape::lighten(c, 0.4f), 0.8f));
        shape::fill(canvas, paths.young_sparks, shape::alpha(shape::lighten(c, 0.7f), 0.95f));
        shape::fill(canvas, paths.old_sparks, shape::alpha(shape::lighten(c, 0.15f), 0.6f));
        if (!paths.rings.is_empty()) {
            canvas.stroke_path(paths.rings,
                               pictor::paint::Paint::color(shape::alpha(shape::lighten(c, 0.3f), 0.85f)),
                               pictor::paint::StrokeSettings(std::max(2.5f * h, 1.5f)));
        }
    });
    batch.flush(canvas, c);
}

} // namespace

recipe::Frame recipe::frame_of(const Burst &burst, const kinema::transform::Transform &view,
                               Quality quality) {
    recipe::Frame f;
    f.burst = &burst;
    f.quality = quality;
    f.q = static_cast<std::uint32_t>(quality);
    f.h = shape::view_scale(view);
    f.P = shape::screen(view, burst.position);
    f.D = shape::view_direction(view, burst.direction);
    f.N = {-f.D.y, f.D.x};
    f.life = lifetime(burst.kind);
    f.t = std::clamp(burst.age / f.life, 0.0f, 1.0f);
    f.E = shape::ease_out(f.t);
    // There is no range check here: the kind must be below KIND_COUNT, which draw() tests before
    // it calls.
    f.base = BASE_SIZES[index(burst.kind)];
    f.R = f.base * burst.scale * f.h;
    return f;
}

Color group_color(std::uint8_t group, Color accent) {
    // Group 1 and any group outside the table take the accent, so the blank table entry is never
    // returned.
    return group < GROUP_COUNT && group != 1 ? FIXED_COLORS[group] : accent;
}

std::size_t drawn_count(Quality quality) {
    return 8 + 8 * static_cast<std::size_t>(std::min<std::uint8_t>(static_cast<std::uint8_t>(quality), 2));
}

void draw(pictor::Canvas &canvas, glyphweave::draw::Batch &batch, const kinema::transform::Transform &view,
          std::span<const Burst> bursts, Color accent, Quality quality) {
    const std::size_t shown = std::min(bursts.size(), drawn_count(quality));
    // Keeps the tail of the list. With 30 bursts and a limit of 8, the first 22 are dropped. Dead
    // bursts still use up places, because alive() is tested only afterwards.
    const std::span<const Burst> drawn = bursts.subspan(bursts.size() - shown);
    const float h = shape::view_scale(view);
    for (std::uint8_t group = 0; group < GROUP_COUNT; ++group) {
        batch.clear();
        const Color c = group_color(group, accent);
        recipe::Paths paths;
        bool any = false;
        for (const Burst &burst : drawn) {
            // The range test must stay first, since it guards the GROUPS lookup.
            if (index(burst.kind) >= KIND_COUNT || GROUPS[index(burst.kind)] != group || !burst.alive()) {
                continue;
            }
            any = true;
            const recipe::Frame f = recipe::frame_of(burst, view, quality);
            recipe::rings(f, paths);
            recipe::dots(f, paths);
            recipe::streaks(f, paths);
            recipe::sparks(f, paths);
            recipe::extras(f, paths, batch, canvas, c);
        }
        if (any) {
            paint_group(canvas, paths, batch, group, c, h);
        }
    }
}

} // namespace zoomfray::fx::bursts
