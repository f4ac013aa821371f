#pragma once
// The outro of a decided versus match.
#include <cstdint>

#include <zoomfray/ui/intro/outro.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::shell::versus {

// Without a draw, the first fighter of the winning team still in the match (else the first of that
// team at all) gives the winner's tag, the focus and its slot colour. A draw, or a team with nobody,
// gives no tag, the fighters' mean position (the origin without fighters) and amber. Clock and cursor 0.
ui::intro::outro::Outro outro_of(const zoomfray::versus::battle::Match &match, bool draw,
                                 std::uint8_t winner);

} // namespace zoomfray::shell::versus
