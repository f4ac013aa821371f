/*
 * Sets up the shell that clips are played in and sends each plan to the player for its kind.
 * create loads the content, moves it into a shell with recording audio and sizes the view from the
 * options; the director then keeps that shell, so catalog and the clips work on the same fighters,
 * arenas and levels.
 */
#include "zoomfray/demo/director.hpp"

#include <memory>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <zoomfray/audio/audio.hpp>
#include <zoomfray/demo/content.hpp>
#include <zoomfray/fx/fx.hpp>

namespace zoomfray::demo::director {

std::expected<Director, std::string> Director::create(const options::Options &options) {
    auto content = load_content();
    if (!content) {
        return std::unexpected(std::move(content.error()));
    }
    shell::Shell shell(std::move(content->fighters), std::move(content->levels), std::nullopt,
                       std::make_unique<audio::Audio>(audio::Audio::recording()), std::make_unique<fx::Fx>(),
                       editor::EditorFactory{});
    // The arenas are not part of the loaded content, so they can be checked only once the shell
    // exists.
    if (shell.arenas.empty()) {
        return std::unexpected(fmt::format("no arenas found in {}", arenas_directory));
    }
    shell.view_size = {static_cast<float>(options.width), static_cast<float>(options.height)};
    shell.prompts = false; // footage: nobody to press for the results
    return Director(std::move(shell), options);
}

scenario::Catalog Director::catalog() const {
    return catalog_of(shell.fighters, shell.arenas, shell.levels);
}

std::expected<Record, std::string> Director::play(FrameSink &sink, std::uint32_t clip,
                                                  std::uint32_t first_frame, const scenario::ClipPlan &plan) {
    // play_card dereferences the title, so it is tested here. A card without a title, or a
    // showcase without its data, falls through to a versus clip.
    if (plan.kind == scenario::ClipKind::Card && plan.title) {
        Record record;
        record.clip = clip;
        record.first_frame = first_frame;
        record.seed = options.seed;
        return play_card(sink, std::move(record), plan);
    }
    if (plan.kind == scenario::ClipKind::Showcase && plan.showcase) {
        return play_showcase(sink, clip, first_frame, plan);
    }
    return play_versus(sink, clip, first_frame, plan);
}

} // namespace zoomfray::demo::director
