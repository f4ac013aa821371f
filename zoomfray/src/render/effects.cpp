/*
 * Looks up the shell's effects as fx::Fx; the pointer is borrowed, and null when the object has
 * another type.
 */
#include <zoomfray/render/effects.hpp>

#include <zoomfray/fx/fx.hpp>
#include <zoomfray/shell/shell.hpp>

namespace zoomfray::render {

const fx::Fx *effect_state(const shell::Shell &shell) {
    return dynamic_cast<const fx::Fx *>(shell.fx.get());
}

} // namespace zoomfray::render
