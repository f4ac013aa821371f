#pragma once
// Point editing of the level editor's current ground layer: picking, drawing, dragging and removing points.
#include <cstddef>
#include <optional>
#include <utility>

#include <quadrel/vector.hpp>

#include <zoomfray/world/layer.hpp>
#include <zoomfray/world/view.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::editor::layer_editor {

// The grid power the editor uses at a zoom: round(log2(zoom × 0.0625)), so the step is 2^power.
int grid_power(float zoom);
// The position with each coordinate rounded to the nearest multiple of 2^power (halves away from zero).
quadrel::vector::Vector snapped(quadrel::vector::Vector position, int power);

class LayerEditor {
public:
    // (polygon index in the layer, point index in the polygon).
    using Selection = std::pair<std::size_t, std::size_t>;

    std::optional<Selection> selection;
    bool snap = false;

    // A click: extends the selected polygon after its selected point, else picks the nearest point within
    // the pick distance, else starts a new two-point polygon (Solid or Open) and selects its second point.
    void select(world::GroundLayer &layer, quadrel::vector::Vector position, bool solid, float radius,
                int power);
    // Moves the selected point to the position (snapped at the zoom's grid when snapping).
    void update(world::GroundLayer &layer, quadrel::vector::Vector position, float zoom) const;
    // Removes the selected polygon; the selection is cleared in any case.
    void remove(world::GroundLayer &layer);
    // While drawing: removes the selected point when it is the third or later, selecting the one before.
    void try_undo(world::GroundLayer &layer);
    // The snapping grid in screen coordinates while snapping is on.
    void render(pictor::Canvas &canvas, const world::view::ViewTransform &view, float view_width,
                float view_height, float zoom) const;
};

} // namespace zoomfray::editor::layer_editor
