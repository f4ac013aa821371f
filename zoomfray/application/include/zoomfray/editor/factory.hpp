#pragma once
// The game's editor factory: editors with the platform's dialogs and notices on a stream.
#include <iosfwd>

#include <zoomfray/editor/service.hpp>

namespace zoomfray::editor {

// `notices` (standard output in the game) must outlive every editor made.
EditorFactory native_factory(std::ostream &notices);

} // namespace zoomfray::editor
