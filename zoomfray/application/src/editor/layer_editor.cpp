/*
 * Edits the objects of a ground layer through one selection, a pair of object index and point
 * index, and draws the snapping grid. select() extends the selected object, picks a nearby point
 * or starts a new object; update() then moves the selected point, while try_undo() and remove()
 * take back a point or the whole object. The layer is passed in with each call, so the indices are
 * checked against it before they are used. update() and render() both derive the grid from
 * grid_power(), so a dragged point lands on the drawn lines.
 */
#include <zoomfray/editor/layer_editor.hpp>

#include <algorithm>
#include <cmath>

#include <pictor/canvas.hpp>

namespace zoomfray::editor::layer_editor {

namespace {

using quadrel::vector::Vector;
using world::ground::GroundKind;

float distance(Vector a, Vector b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The point object at the selection, or null when the indices are out of range.
Vector *selected_point(world::GroundLayer &layer, const LayerEditor::Selection &selection) {
    if (selection.first >= layer.objects.size()) {
        return nullptr;
    }
    auto &points = layer.objects[selection.first].points;
    return selection.second < points.size() ? &points[selection.second] : nullptr;
}

} // namespace

// Exponent of the grid step, which doubles each time the zoom does. A zoom of 16 gives log2(1) =
// 0, a step of 1; a zoom of 40 gives log2(2.5) = 1.32, rounded to 1, a step of 2. Within -64 to 64
// the step is a finite, non-zero float, so snapped() can divide by it.
int grid_power(float zoom) {
    const float power = std::round(std::log2(zoom * 0.0625f));
    // A zoom of 0, NaN or beyond the float range still gives a usable grid.
    if (!std::isfinite(power)) {
        return power > 0 ? 64 : -64;
    }
    return static_cast<int>(std::clamp(power, -64.0f, 64.0f));
}

// Rounds each coordinate to a multiple of 2^power, with halves going away from zero: at power 1 an
// x of 2.9 becomes 2, 3 becomes 4 and -3 becomes -4.
Vector snapped(Vector position, int power) {
    const float step = std::ldexp(1.0f, power);
    return {std::round(position.x / step) * step, std::round(position.y / step) * step};
}

void LayerEditor::select(world::GroundLayer &layer, Vector position, bool solid, float radius, int power) {
    const Vector point = snap ? snapped(position, power) : position;

    // A live selection means the object is being extended: the new point goes right after the
    // selected one and becomes the selection, so repeated calls build a chain. The min() turns a
    // point index past the end into an append. A selection whose object is gone falls through and
    // is replaced below.
    if (selection && selection->first < layer.objects.size()) {
        auto &points = layer.objects[selection->first].points;
        const std::size_t at = std::min(selection->second + 1, points.size());
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), point);
        selection->second = at;
        return;
    }

    // With snapping the reach is half a grid step, 1 for a step of 2, and radius goes unused. The
    // comparison below is strict, so a point exactly at the reach is not picked and the earlier of
    // two equally near points wins.
    const float reach = snap ? std::ldexp(1.0f, power - 1) : radius;
    std::optional<Selection> nearest;
    float best = reach;
    for (std::size_t i = 0; i < layer.objects.size(); ++i) {
        const auto &points = layer.objects[i].points;
        for (std::size_t k = 0; k < points.size(); ++k) {
            const float d = distance(points[k], point);
            if (d < best) {
                best = d;
                nearest = Selection{i, k};
            }
        }
    }
    if (nearest) {
        selection = nearest;
        return;
    }

    world::GroundObject object;
    // Both ends start at the same place and the second is selected, so update() drags that end
    // while the first stays put.
    object.points = {point, point};
    object.options.kind = solid ? GroundKind::Solid : GroundKind::Open;
    layer.objects.push_back(std::move(object));
    selection = Selection{layer.objects.size() - 1, 1};
}

void LayerEditor::update(world::GroundLayer &layer, Vector position, float zoom) const {
    if (!selection) {
        return;
    }
    if (Vector *point = selected_point(layer, *selection)) {
        *point = snap ? snapped(position, grid_power(zoom)) : position;
    }
}

void LayerEditor::remove(world::GroundLayer &layer) {
    if (selection && selection->first < layer.objects.size()) {
        layer.objects.erase(layer.objects.begin() + static_cast<std::ptrdiff_t>(selection->first));
    }
    // Cleared even when nothing was erased: after an erase the later objects move down by one, and
    // the old index would mean another object.
    selection.reset();
}

void LayerEditor::try_undo(world::GroundLayer &layer) {
    // Points 0 and 1 are kept, so an object never shrinks below two points here. With three points
    // and the last selected, one call erases index 2 and selects index 1; the next call does
    // nothing.
    if (!selection || selection->second < 2 || selected_point(layer, *selection) == nullptr) {
        return;
    }
    auto &points = layer.objects[selection->first].points;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(selection->second));
    --selection->second;
}

void LayerEditor::render(pictor::Canvas &canvas, const world::view::ViewTransform &view, float view_width,
                         float view_height, float zoom) const {
    if (!snap) {
        return;
    }
    const float step = std::ldexp(1.0f, grid_power(zoom));
    const float scale = view.scale();
    // Written as a negation so that a NaN scale returns too; the same form guards the cell count
    // below.
    if (!(scale > 0.0f)) {
        return;
    }
    const float diagonal = std::hypot(view_width, view_height);
    // Grid cells along the window's diagonal: 1280 by 720 pixels has a diagonal of about 1469, so
    // a step of 1 at scale 50 gives 29.4 and n is 29. The cap of 64 bounds the number of lines and
    // keeps the cast to int in range.
    const float across = diagonal / (step * scale);
    if (!(across >= 1.0f)) {
        return;
    }
    const int n = static_cast<int>(std::min(std::trunc(across), 64.0f));

    // The world point under the view's centre, through the inverse of the rotation-scale and offset.
    const Vector centre{view_width * 0.5f, view_height * 0.5f};
    // Dividing by the scale twice removes the rotor's own length and then undoes the scaling: with
    // s = 50 and b = 0, a is 0.02 and 100 pixels become 2 world units.
    const float a = view.rotor.s / (scale * scale);
    const float b = view.rotor.b / (scale * scale);
    const Vector local{centre.x - view.translation.x, centre.y - view.translation.y};
    const Vector world_centre{a * local.x + b * local.y, -b * local.x + a * local.y};
    const Vector base{std::round(world_centre.x / step) * step, std::round(world_centre.y / step) * step};

    // Screen directions of the world's two axes, unit length.
    const Vector along_x{view.rotor.s / scale, view.rotor.b / scale};
    const Vector along_y{-view.rotor.b / scale, view.rotor.s / scale};
    const float half = diagonal * 0.5f;

    pictor::path::Path path;
    // Takes a world point and a screen direction. Half the diagonal each way from the foot nearest
    // the view's centre reaches the window's edge at any rotation.
    const auto segment = [&](Vector through, Vector direction) {
        const Vector p = view.apply(through);
        path.move_to({p.x - direction.x * half, p.y - direction.y * half});
        path.line_to({p.x + direction.x * half, p.y + direction.y * half});
    };
    for (int j = -n; j < n; ++j) {
        const float offset = static_cast<float>(j) * step;
        // A line of constant x runs along the world's y axis, and one of constant y along its x axis.
        segment({base.x + offset, world_centre.y}, along_y);
        segment({world_centre.x, base.y + offset}, along_x);
    }
    pictor::paint::StrokeSettings settings(1.0f);
    settings.miter_limit = 10.0f;
    canvas.save();
    // The path is already in window pixels, so the caller's transform must not apply to it again;
    // restore() brings that transform back.
    canvas.reset_transform();
    canvas.stroke_path(path,
                       pictor::paint::Paint::color(
                           pictor::color::Color::rgb(192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f)),
                       settings);
    canvas.restore();
}

} // namespace zoomfray::editor::layer_editor
