#pragma once
// One render worker of a parallel capture, run in the forked child: its own headless GPU, the same
// clips (or the menu tour) stepped through its copy of the director, and only the frames it takes
// drawn, read back and written.
#include <cstdint>
#include <span>

#include <zoomfray/demo/director.hpp>
#include <zoomfray/demo/plan.hpp>

#include "demo/render_crew.hpp"

namespace zoomfray::demo::capture {

// One of `count` workers: the frames its link takes. The exit status: 0 after every clip
// (or the director's own failure, which the road meets too), 1 after a failure of its own.
int render_worker(director::Director &director, std::span<const scenario::ClipPlan> plans, std::uint32_t count,
                  Link &link);

} // namespace zoomfray::demo::capture
