/*
 * Builds the director that demo clips run on: loads the content, moves it into a shell whose audio
 * records its cues, then sizes the view from the options. Failure to load, or a shell without
 * arenas, returns an error string.
 */
#include "zoomfray/demo/director.hpp"

#include <memory>

#include <zoomfray/audio/audio.hpp>
#include <zoomfray/demo/content.hpp>
#include <zoomfray/fx/fx.hpp>

namespace zoomfray::demo::director {

std::expected<Director, std::string> Director::create(const options::Options &options) {
    auto content = load_content();
    if (!content) {
        return std::unexpected(std::move(content.error()));
    }
    // The content is moved out here, so its fighters and levels must not be read from it
    // afterwards.
    shell::Shell shell(std::move(content->fighters), std::move(content->levels), std::nullopt,
                       std::make_unique<audio::Audio>(audio::Audio::recording()), std::make_unique<fx::Fx>(),
                       editor::EditorFactory{});
    if (shell.arenas.empty()) {
        return std::unexpected(fmt::format("no arenas found in {}", arenas_directory));
    }
    shell.view_size = {static_cast<float>(options.width), static_cast<float>(options.height)};
    return Director(std::move(shell), options);
}

scenario::Catalog Director::catalog() const {
    return catalog_of(shell.fighters, shell.arenas, shell.levels);
}

} // namespace zoomfray::demo::director
