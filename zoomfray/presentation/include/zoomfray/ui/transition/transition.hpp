#pragma once
// The wipe of the versus intro: the slash style driven by one progress.
#include <vector>

#include <quadrel/vector.hpp>
#include <zoomfray/ui/transition/styles.hpp>

namespace zoomfray::ui::transition {

// The slash wipe at progress p: the bands sweep in over the first 45 %, hold for 10 % and sweep out
// over the last 45 %; seed 11. A size component that is not finite or below 1 counts as 1.
std::vector<styles::Piece> pieces(quadrel::vector::Vector size, float p);

} // namespace zoomfray::ui::transition
