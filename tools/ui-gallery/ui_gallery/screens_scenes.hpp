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

// A finished versus match of four: the title and the ranked table, 960×540.
void versus_results_scene(pictor::Canvas &canvas);
// The arcade ladder after a won fourth rung (`clear` false) or after the sixth, 960×540.
void arcade_results_scene(pictor::Canvas &canvas, bool clear);
// The score on the versus card of a timed match for fighters with these knock-outs and falls.
long long versus_score(unsigned knockouts, unsigned falls);

} // namespace ui_gallery
