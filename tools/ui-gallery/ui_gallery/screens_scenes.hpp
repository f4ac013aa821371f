#pragma once
// The screens' scenes of the UI gallery: fighter cards, menu lists and the results screens.
namespace pictor {
class Canvas;
}

namespace ui_gallery {

// A four-card heads-up row in mixed states over a level-run card, 1280×720.
void cards_scene(pictor::Canvas &canvas);
// The settings list with its slider, toggles, a hint and a toast, 960×540.
void settings_list_scene(pictor::Canvas &canvas);
// A 20-level select scrolled to the middle, with medals, 960×540.
void level_list_scene(pictor::Canvas &canvas);

} // namespace ui_gallery
