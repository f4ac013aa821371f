// A versus clip's captured frames: the caption and fade of each frame, the split view held shut when the
// plan says so, the cinematic camera's shot on frames of one shared view, one frame of shell steps after
// each capture until the clip's length or the match's end.
#include <zoomfray/demo/director.hpp>

#include <algorithm>
#include <optional>
#include <variant>

#include <zoomfray/demo/cinematic.hpp>
#include <zoomfray/demo/clock.hpp>
#include <zoomfray/demo/scenario.hpp>

namespace zoomfray::demo::director {

namespace {

namespace battle = zoomfray::versus::battle;

// The plan's caption on a frame at clip time t: from `caption_at` until `caption_for` later, or until
// the clip's seconds.
void caption_at(Overlay &overlay, const scenario::ClipPlan &plan, float t) {
    if (!plan.caption) {
        return;
    }
    const float end = plan.caption_for ? plan.caption_at + *plan.caption_for : plan.seconds;
    const float since = t - plan.caption_at;
    const float left = end - t;
    if (since >= 0.0f && left > 0.0f) {
        overlay.caption = *plan.caption;
        overlay.since = since;
        overlay.left = left;
    }
}

// The frames the clip still captures once its match is decided: the outro's clock runs to its finish
// on the steps' lengths (slowed by the cinematic camera's moments), and the frame whose steps reach it
// is the clip's last. Without an outro, the clip's own frames.
std::uint32_t frames_left(const shell::Shell &shell, const cinematic::Cinematic *cinematic,
                          std::uint32_t steps, std::uint32_t left) {
    if (!shell.versus || !shell.versus->outro) {
        return left;
    }
    std::optional<cinematic::Cinematic> ahead;
    if (cinematic != nullptr) {
        ahead = *cinematic;
    }
    float clock = shell.versus->outro->clock;
    std::uint64_t taken = 0;
    const std::uint64_t most = std::uint64_t(left) * steps;
    while (clock < ui::intro::outro::finish_at && taken < most) {
        clock += ahead ? step_length * ahead->time_scale() : step_length;
        if (ahead) {
            ahead->tick();
        }
        ++taken;
    }
    return std::uint32_t(std::min<std::uint64_t>((taken + steps - 1) / steps, left));
}

} // namespace

std::string clip_result(const shell::Shell &shell) {
    if (!shell.versus) {
        return "unfinished";
    }
    const battle::Match &match = shell.versus->match;
    const auto *finished = std::get_if<battle::Stage::Finished>(&match.stage.value);
    if (finished == nullptr) {
        return "unfinished";
    }
    if (finished->draw) {
        return "draw";
    }
    for (const battle::Fighter &fighter : match.fighters) {
        if (fighter.team == finished->winner) {
            return "winner:" + fighter.id;
        }
    }
    return "winner:unknown";
}

// The shell's camera is put back after the frame, so its own camera logic never sees the shot.
std::expected<void, std::string> Director::frame(FrameSink &sink,
                                                 const std::optional<cinematic::Cinematic> &cinematic,
                                                 std::uint32_t number, const Overlay &overlay) {
    auto *session = shell.versus ? &*shell.versus : nullptr;
    if (!cinematic || session == nullptr || session->intro || session->outro ||
        session->split.amount > 0.0f) {
        return sink.frame(*this, number, overlay);
    }
    const camera::Camera kept = session->camera;
    session->camera = cinematic->apply(kept);
    auto sent = sink.frame(*this, number, overlay);
    shell.versus->camera = kept;
    return sent;
}

std::expected<Record, std::string> Director::play_versus(FrameSink &sink, std::uint32_t clip,
                                                         std::uint32_t first_frame,
                                                         const scenario::ClipPlan &plan) {
    auto started = start_plan(clip, first_frame, plan);
    if (!started) {
        return started;
    }
    Record record = std::move(*started);
    std::optional<cinematic::Cinematic> cinematic;
    if (plan.camera == scenario::CameraMode::Cinematic) {
        cinematic = cinematic::Cinematic::of(plan.frame, plan.seconds);
    }
    const std::uint32_t n = frame_count(plan.seconds, options.fps);
    const std::uint32_t steps = sub_steps(options.fps);
    const auto fps = static_cast<float>(options.fps);
    std::uint32_t end = n; // where the fade-out ends: earlier when the match ends first
    while (record.frames < n) {
        const std::uint32_t i = record.frames;
        end = std::min(end, i + frames_left(shell, cinematic ? &*cinematic : nullptr, steps, n - i));
        Overlay overlay;
        caption_at(overlay, plan, static_cast<float>(i) / fps);
        overlay.fade = scenario::fade_alpha(i, end, fps, plan.fade_in, plan.fade_out);
        if (plan.split == scenario::Split::Off && shell.versus) {
            shell.versus->split.open = false;
            shell.versus->split.amount = 0.0f;
        }
        if (auto sent = frame(sink, cinematic, record.first_frame + i, overlay); !sent) {
            return std::unexpected(std::move(sent.error()));
        }
        ++record.frames;
        if (record.frames < n) {
            advance(i * steps, false, cinematic ? &*cinematic : nullptr, record);
            if (shell.screen != shell::Screen::VersusPlay) {
                break;
            }
        }
    }
    record.result = clip_result(shell);
    return record;
}

} // namespace zoomfray::demo::director
