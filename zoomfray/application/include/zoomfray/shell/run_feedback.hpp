#pragma once
// What the player hears and sees of one level run event.
#include <zoomfray/run/event.hpp>
#include <zoomfray/shell/feedback.hpp>

namespace zoomfray::shell {

Feedback run_feedback(const run::RunEvent &event);

} // namespace zoomfray::shell
