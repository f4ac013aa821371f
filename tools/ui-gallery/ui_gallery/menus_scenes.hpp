#pragma once
// The menu screens of the UI gallery: every screen with a menu layer, drawn over a plain sky with its
// dim, at 1280×720 and at 1000×720.
#include <ui_gallery/scenes.hpp>

namespace ui_gallery {

// Title, the fighter select, both stage selects, the pause menus, both results screens, the level
// results with each medal and none, the settings and the credits; each at half its size.
Scene menus_scene();

} // namespace ui_gallery
