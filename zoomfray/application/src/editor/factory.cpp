/*
 * Makes a factory whose every call builds an Editor with its own platform dialogs; the notices
 * stream is captured by reference and must outlive the factory and its editors.
 */
#include <zoomfray/editor/factory.hpp>

#include <zoomfray/editor/editor.hpp>

namespace zoomfray::editor {

EditorFactory native_factory(std::ostream &notices) {
    return [&notices](std::vector<character::Character> characters, combat::special::Special special,
                      world::WorldDocument document) -> std::unique_ptr<EditorService> {
        return std::make_unique<Editor>(std::move(characters), std::move(special), std::move(document),
                                        dialogs::native(notices), notices);
    };
}

} // namespace zoomfray::editor
