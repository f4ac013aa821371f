/*
 * Draws one demo frame on an offscreen canvas, reads it back as an image and queues it for writing
 * under its frame number. The entry points with and without an overlay both lead to capture, which
 * keeps the order record, submit, read, push. When a Split is given, a stopwatch runs beside these
 * steps, and each lap charges the time since the previous one to a single stage, so a lap has to
 * follow directly on the stage it measures.
 */
#include "demo/png_sink.hpp"

#include <utility>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <zoomfray/demo/director.hpp>
#include <zoomfray/demo/output.hpp>
#include <zoomfray/demo/overlay.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/render/effects.hpp>

namespace zoomfray::demo::capture {

void record_frame(render::Offscreen &offscreen, const shell::Shell &shell, const Overlay *overlay) {
    pictor::Canvas &canvas = offscreen.begin();
    if (overlay == nullptr) {
        render::draw(canvas, offscreen.ui(), shell, offscreen.size());
    } else if (overlay->card) {
        // A card clip's frame: only the menu backdrop at the effect clock under the card.
        const fx::Fx *effects = render::effect_state(shell);
        // The quality comes from the effect state when there is one, else from the shell's own fx,
        // else it is High.
        const fx::Quality quality =
            effects != nullptr ? effects->quality() : shell.fx ? shell.fx->quality() : fx::Quality::High;
        draw_card_frame(canvas, offscreen.ui(), offscreen.size(), *overlay,
                        effects != nullptr ? effects->time : 0.0f, quality);
    } else {
        render::draw(canvas, offscreen.ui(), shell, offscreen.size());
        // A copy, because the floor is set for this frame only and the caller's overlay is const.
        Overlay over = *overlay;
        // A caption that spans the intro keeps its place when the cards appear.
        if (const auto top = render::hud_cards_top(shell, offscreen.size(), true)) {
            over.caption_floor = *top;
        }
        draw_overlay(canvas, offscreen.ui(), offscreen.size(), over);
    }
}

void PngSink::lap(double &into) {
    if (split_ == nullptr) {
        return;
    }
    const Clock::time_point now = Clock::now();
    // A default time point means nothing was timed yet, so the first lap only starts the clock.
    if (since_ != Clock::time_point{}) {
        into += std::chrono::duration<double>(now - since_).count();
    }
    since_ = now;
}

void PngSink::resume() {
    if (split_ != nullptr) {
        since_ = Clock::now();
    }
}

std::expected<void, std::string> PngSink::frame(const director::Director &director, std::uint32_t number,
                                                const Overlay &overlay) {
    return capture(director.shell, number, &overlay);
}

std::expected<void, std::string> PngSink::tour_frame(const shell::Shell &shell, std::uint32_t number) {
    return capture(shell, number, nullptr);
}

std::expected<void, std::string> PngSink::capture(const shell::Shell &shell, std::uint32_t number,
                                                  const Overlay *overlay) {
    // Untimed captures still need a target for the laps, which then return at once.
    Split ignored;
    Split &split = split_ != nullptr ? *split_ : ignored;
    // Charges the time since the previous frame's last lap, or since resume, to the shell.
    lap(split.shell);

    record_frame(offscreen_, shell, overlay);
    lap(split.recording);

    offscreen_.submit();
    // Finishing before the lap counts that work as raster instead of read-back; an untimed capture
    // skips it.
    if (split_ != nullptr) {
        offscreen_.finish();
    }
    lap(split.raster);

    std::filesystem::path path = frame_path(frames_, number);
    auto image = offscreen_.read();
    if (!image) {
        return std::unexpected(fmt::format("writing frame {} failed: {}", keepsake::printable(path.string()),
                                           keepsake::printable(framegrab::to_string(image.error()))));
    }
    lap(split.read_back);

    auto queued = writes_.push(number, std::move(path), std::move(*image));
    lap(split.encode_wait);
    // Counted even when the push failed, whose error is returned below.
    ++split.frames;
    return queued;
}

} // namespace zoomfray::demo::capture
