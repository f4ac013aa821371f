/*
 * Builds an Input by asking the controls for the state of each action's button under the given
 * bindings.
 */
#include <zoomfray/input/action.hpp>

namespace zoomfray::input {

Input Input::read(const padmap::controls::Controls &controls, const ActionBindings &bindings) {
    Input input;
    for (const Action action : all_actions()) {
        input[action] = controls.button(bindings, action);
    }
    return input;
}

} // namespace zoomfray::input
