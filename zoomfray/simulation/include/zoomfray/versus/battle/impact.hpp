#pragma once
// Impact knock-outs: in impact mode a flung fighter is knocked out by hitting a ceiling, or a wall
// with its back, fast enough.
#include <cstddef>
#include <vector>
#include <zoomfray/versus/battle/events.hpp>
#include <zoomfray/versus/battle/fighter.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace zoomfray::versus::battle::impact {

// The knock-out speed, pixels per second: 800, in sudden death falling by 40 a second to 200.
float ko_impact(const Stage &stage);

// Ends the flight of a flung fighter that met a surface at 100 px/s or more after 0.1 s of flight. At
// the knock-out speed a floor or a wall faced stuns it for 0.3 s; a ceiling, or a wall met with the
// back or side, knocks it out: ImpactKnockOut is pushed and the knock-out left for the frame's pass.
void land(Fighter &fighter, std::size_t index, float ko_speed, std::vector<MatchEvent> &events,
          std::vector<PendingKnockOut> &pending);

} // namespace zoomfray::versus::battle::impact
