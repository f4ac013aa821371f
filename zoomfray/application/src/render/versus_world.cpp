// The versus world: the cleared target and the arena's sky, the match view through its frame shot
// under the screen shake, then (but for the intro's shots) the pane frames and arrows or the edge
// markers, which do not shake.
#include <cmath>
#include <variant>

#include <pictor/canvas.hpp>
#include <zoomfray/fx/kept_screen.hpp>
#include <zoomfray/render/arrows.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/render/match.hpp>
#include <zoomfray/ui/intro/draw.hpp>

#include "passes.hpp"

namespace zoomfray::render {

namespace shot = ui::intro::shot;

Vector shake_offset(float amplitude, float time) {
    if (!(amplitude > 0.0f)) {
        return {0.0f, 0.0f};
    }
    return {std::sin(83.0f * time) * amplitude, std::sin(71.0f * time + 1.5707964f) * amplitude * 0.7f};
}

Vector clear_size(const pictor::Canvas &canvas, Vector size) {
    // An image target the canvas no longer finds answers 0 by 0; clearing nothing would leave the last
    // frame under this one, so the window is cleared instead.
    if (canvas.render_target().image_id() != nullptr && canvas.width() == 0 && canvas.height() == 0) {
        return size;
    }
    return {static_cast<float>(canvas.width()), static_cast<float>(canvas.height())};
}

FrameShot frame_shot(const shell::versus::VersusSession &session, Vector size) {
    const shot::CameraShot base = session.camera.shot();
    if (session.intro) {
        return {session.intro->camera(size), true};
    }
    if (session.outro) {
        return {shot::Single{session.outro->camera(base)}, false};
    }
    if (auto split = session.split.shot(session.match, base, size)) {
        return {std::move(*split), false};
    }
    return {shot::Single{base}, false};
}

void draw_versus_world(pictor::Canvas &canvas, const shell::Shell &shell,
                       const shell::versus::VersusSession &session, const fx::Fx &effects, Vector size) {
    const Vector cleared = clear_size(canvas, size);
    const world::scenery::Scenery &scenery = session.match.world.scenery;
    // The cleared target under the sky is the same every frame of the arena: it is kept.
    const tincture::Color top = scenery.theme.sky_top;
    const tincture::Color bottom = scenery.theme.sky_bottom;
    const fx::kept_screen::Key key{fx::kept_screen::arena_sky,
                                   {float(top.r), float(top.g), float(top.b), float(top.a), float(bottom.r),
                                    float(bottom.g), float(bottom.b), float(bottom.a)}};
    canvas.save();
    canvas.reset_transform();
    fx::kept_screen::draw(canvas, size.x, size.y, key, [&](pictor::Canvas &c) {
        c.clear_rect(0.0f, 0.0f, cleared.x, cleared.y, pictor::color::Color{1.0f, 1.0f, 1.0f, 1.0f});
        scenery.draw_sky(c, size.x, size.y);
    });
    canvas.restore();

    const float s = view_scale(size);
    const FrameShot chosen = frame_shot(session, size);
    const float falloff = session.camera.perspective;
    canvas.save();
    canvas.reset_transform();
    const Vector shake = shake_offset(effects.shake, effects.time);
    canvas.translate(shake.x, shake.y);
    shot::draw_shot(canvas, size, chosen.shot, session.camera.layer, falloff,
                    [&](pictor::Canvas &view, const camera::Camera &camera) {
                        draw_match(view, camera, shell, session, s);
                    });
    canvas.restore();

    if (chosen.from_intro) {
        return;
    }
    if (const auto *split = std::get_if<shot::Split>(&chosen.shot)) {
        canvas.save();
        canvas.reset_transform();
        ui::intro::draw::draw_pane_frames(canvas, size, chosen.shot);
        canvas.restore();
        canvas.save();
        canvas.reset_transform();
        draw_pane_arrows(canvas,
                         pane_arrows(split->panes, size, arrow_bound(size), session.match, s, falloff));
        canvas.restore();
    } else if (const auto *single = std::get_if<shot::Single>(&chosen.shot)) {
        canvas.save();
        canvas.reset_transform();
        draw_edge_markers(canvas, single->shot, size, s, session.match);
        canvas.restore();
    }
}

} // namespace zoomfray::render
