#pragma once
// The lines level-run prints while it plays a level: one per run event, the closing tally and the
// medal.
#include <cstdint>
#include <optional>
#include <string>
#include <zoomfray/course/medal.hpp>
#include <zoomfray/run/run.hpp>

namespace levelrun {

// "NAME key=value…": the event's variant and payload names, three decimals, vectors as X,Y.
std::string event_text(const zoomfray::run::RunEvent &event);

// "end step N timer T falls F".
std::string end_text(std::uint64_t steps, const zoomfray::run::Run &run);

// "medal Gold", "medal Silver", "medal Bronze" or "medal none".
std::string medal_text(std::optional<zoomfray::shell::Medal> medal);

} // namespace levelrun
