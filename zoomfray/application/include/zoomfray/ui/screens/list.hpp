#pragma once
// A menu list: the window of rows around the cursor, sliding in from the right one after another,
// the selected row marked by chevrons, each row's value as a text, a slider or an on/off badge.
#include <cstddef>
#include <span>
#include <vector>

#include <zoomfray/shell/screen.hpp>
#include <zoomfray/shell/screen_list.hpp>
#include <zoomfray/ui/frame.hpp>
#include <zoomfray/ui/screens/rows.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui::screens {

// One visible row as it is drawn this frame.
struct PlacedRow {
    std::size_t index = 0; // into the whole list
    layout::Rect rect;     // the row's panel, entrance slide and selection shift included
    bool selected = false;
};

// How far right visible row k still stands at a screen time: 120 px at first, in place after
// 0.25 s, each row 0.03 s after the one above.
float row_slide(float screen_time, std::size_t k);

struct ListPlan {
    layout::ListWindow window;
    std::vector<PlacedRow> rows;
    bool up_arrow = false;
    bool down_arrow = false;
};

// Where the rows of a list of n rows lie this frame.
ListPlan plan_list(const Frame &frame, std::size_t n, std::size_t cursor, shell::Screen screen);

// The slider bar of a row's value column.
layout::Rect slider_bar(const layout::Rect &row);

void draw_list(pictor::Canvas &canvas, const Frame &frame, std::span<const Row> rows, std::size_t cursor,
               shell::Screen screen);

} // namespace zoomfray::ui::screens
