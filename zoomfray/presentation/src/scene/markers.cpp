/*
 * Paints the checkpoint flags, the goal and the spawn arrow straight onto the canvas. Each marker
 * is turned into a screen position and a zoom by screen_position, and every length is multiplied
 * by that zoom, so markers grow and shrink with their layer. Movement comes only from the clock
 * argument; nothing is remembered between calls.
 */
#include <zoomfray/scene/markers.hpp>

#include <cmath>

#include <pictor/canvas.hpp>
#include <zoomfray/camera/layer_view.hpp>
#include <zoomfray/course/course.hpp>
#include <zoomfray/ui/theme.hpp>

namespace zoomfray::scene {

namespace {

namespace theme = ui::theme;
using quadrel::vector::Vector;

constexpr theme::Packed teal = theme::pack(44, 181, 170);
constexpr theme::Packed pole = theme::pack(242, 240, 255);
constexpr theme::Packed goal_inner = theme::pack(255, 208, 64, 160);
constexpr theme::Packed goal_outer = theme::pack(255, 138, 30, 16);
constexpr theme::Packed goal_ring = theme::pack(255, 208, 64);
constexpr theme::Packed checker = theme::pack(20, 18, 36);

// Fills a closed triangle in one flat colour; the flags and the spawn arrow share it.
void fill_triangle(pictor::Canvas &canvas, Vector a, Vector b, Vector c, theme::Packed color) {
    pictor::path::Path path;
    path.move_to(a);
    path.line_to(b);
    path.line_to(c);
    path.close();
    canvas.fill_path(path, pictor::paint::Paint::color(theme::to_color(color)));
}

} // namespace

void draw_checkpoints(pictor::Canvas &canvas, const course::Course &course, const camera::Camera &camera,
                      float s, float clock) {
    // The flag tip sways between -2 and 2 units before zoom. The value is computed once, so all
    // flags wave in step.
    const float w = 2.0f * std::sin(6.0f * clock);
    for (const world::markers::Marker &checkpoint : course.checkpoints) {
        const ScreenPoint at = screen_position(camera, s, checkpoint);
        const float x = at.position.x;
        const float y = at.position.y;
        const float z = at.zoom;
        pictor::path::Path staff;
        // The staff starts at the marker and rises, because smaller y is higher on the canvas.
        staff.move_to(Vector{x, y});
        staff.line_to(Vector{x, y - 38.4f * z});
        canvas.stroke_path(staff, pictor::paint::Paint::color(theme::to_color(pole)),
                           pictor::paint::StrokeSettings(2.0f * z));
        // Two corners stay fixed to the staff, at its top and 8 units below, and only the outer
        // tip takes the sway. At zoom 1 the tip is 12 units out and moves between 36.4 and 32.4
        // units above the marker.
        fill_triangle(canvas, {x, y - 38.4f * z}, {x + 12.0f * z, y - 34.4f * z + w * z}, {x, y - 30.4f * z},
                      teal);
    }
}

void draw_goal(pictor::Canvas &canvas, const course::Course &course, const camera::Camera &camera, float s,
               float clock) {
    const ScreenPoint at = screen_position(camera, s, course.goal);
    const Vector c = at.position;
    const float z = at.zoom;
    // The radius pulses by a tenth either way, from 21.6 to 26.4 at zoom 1. The gradient below
    // ends at the same r, so its outer colour stays on the rim.
    const float r = 24.0f * z * (1.0f + 0.1f * std::sin(4.0f * clock));
    pictor::path::Path disc;
    disc.ellipse(c, Vector{r, r});
    canvas.fill_path(disc,
                     pictor::paint::Paint::radial_gradient({c.x, c.y}, 0.0f, r, theme::to_color(goal_inner),
                                                           theme::to_color(goal_outer)));
    canvas.stroke_path(disc, pictor::paint::Paint::color(theme::to_color(goal_ring)),
                       pictor::paint::StrokeSettings(2.5f * z));
    const float cell = 6.0f * z;
    // The pattern is three cells of 6 units wide, 18 in all, so starting 9 units left of and above
    // the centre keeps it centred. It follows the zoom but not the pulse.
    const Vector corner{c.x - 9.0f * z, c.y - 9.0f * z};
    // Pairs of column and row: the four corners and the middle of a three by three board. The
    // other four cells are left unpainted and show the disc.
    constexpr int cells[5][2] = {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}};
    pictor::path::Path squares;
    for (const auto &[column, row] : cells) {
        const Vector at_cell{corner.x + float(column) * cell, corner.y + float(row) * cell};
        squares.move_to(at_cell);
        squares.line_to(Vector{at_cell.x + cell, at_cell.y});
        squares.line_to(Vector{at_cell.x + cell, at_cell.y + cell});
        squares.line_to(Vector{at_cell.x, at_cell.y + cell});
        squares.close();
    }
    canvas.fill_path(squares, pictor::paint::Paint::color(theme::to_color(checker)));
}

void draw_spawn(pictor::Canvas &canvas, const world::markers::Marker &marker, const camera::Camera &camera,
                float s) {
    const ScreenPoint at = screen_position(camera, s, marker);
    const float x = at.position.x;
    const float y = at.position.y;
    const float z = at.zoom;
    // The arrow points down, with its tip exactly on the marker and its flat edge 14 units above.
    fill_triangle(canvas, {x, y}, {x - 8.0f * z, y - 14.0f * z}, {x + 8.0f * z, y - 14.0f * z}, teal);
}

} // namespace zoomfray::scene
