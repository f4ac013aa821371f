#pragma once
// The game's effect state behind the shell's effects service, for the frame's world effects.
namespace zoomfray::fx {
class Fx;
}
namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::render {

// The effect state the shell's effects service draws with; none without a service, or for one that
// keeps no drawable state (a test's recording double draws no effects).
const fx::Fx *effect_state(const shell::Shell &shell);

} // namespace zoomfray::render
