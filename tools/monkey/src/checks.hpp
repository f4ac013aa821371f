#pragma once
// The values of a running shell that must stay finite: every fighter's (the level run's, the versus
// match's and the editor's play-test characters, the campaign enemies and shots), every camera's and the
// effect state's.
#include <optional>
#include <string>

namespace zoomfray::editor {
class Editor;
}
namespace zoomfray::fx {
class Fx;
}
namespace zoomfray::shell {
class Shell;
}

namespace monkey {

// The first value that is NaN or infinite, named with where it is ("versus fighter 1 velocity.y = nan");
// none when all are finite. `editor` is the shell's editor when the caller knows it, `fx` its effect state.
std::optional<std::string> first_non_finite(const zoomfray::shell::Shell &shell,
                                            const zoomfray::editor::Editor *editor,
                                            const zoomfray::fx::Fx &fx);

} // namespace monkey
