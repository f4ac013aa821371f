/*
 * Finds the effect state to draw for a shell, null without effects.
 */
#include <zoomfray/render/effects.hpp>

#include <zoomfray/shell/shell.hpp>

namespace zoomfray::render {

const fx::Fx *effect_state(const shell::Shell &shell) {
    return shell.fx ? shell.fx->drawn_state() : nullptr;
}

} // namespace zoomfray::render
