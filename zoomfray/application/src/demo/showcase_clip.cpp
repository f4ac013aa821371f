// A showcase clip: one fighter's level run under its script, played uncaptured up to the record step and
// through the settle frames, then captured with the script's or the plan's caption and the zoom about
// the fighter until the clip's length or the script's tail.
#include <zoomfray/demo/director.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <keepsake/printable.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/demo/cinematic.hpp>
#include <zoomfray/demo/clock.hpp>
#include <zoomfray/demo/scenario.hpp>
#include <zoomfray/demo/showcase_player.hpp>
#include <zoomfray/tutorial/world.hpp>

namespace zoomfray::demo::director {

namespace {

using quadrel::vector::Vector;

// Clip time run uncaptured between the record step and the first captured frame; frame_count turns
// it into whole frames at the clip's rate.
constexpr float settle_seconds = 0.25f;
constexpr float opening_perspective = 0.5f;
// A zoom this close to 1 counts as none: 1.0005 leaves the camera alone, 1.01 zooms.
constexpr float least_zoom_change = 0.001f;

// The stage's world and its record name.
struct Stage {
    world::World world;
    std::string arena;
};

// The tutorial world is built directly and ignores the choice's index; the other kinds index the
// shell's arenas or levels. Failures come back as text, which play_showcase returns unchanged.
std::expected<Stage, std::string> load_stage(const shell::Shell &shell, const scenario::StageChoice &choice) {
    using Kind = scenario::StageChoice::Kind;
    if (choice.kind == Kind::Tutorial) {
        return Stage{tutorial::world(), "tutorial"};
    }
    const campaign::Campaign &list = choice.kind == Kind::Arena ? shell.arenas : shell.levels;
    // Must come before the lookup below. An empty list refuses every index.
    if (choice.index >= list.size()) {
        return std::unexpected(std::string("the script chose a stage that does not exist"));
    }
    const campaign::LevelEntry &entry = list[choice.index];
    auto world = entry.load();
    if (!world) {
        return std::unexpected(
            fmt::format("loading the stage failed: {}", keepsake::printable(world.error().message())));
    }
    return Stage{std::move(*world), entry.key};
}

// Every character of the run at the point and layer, at rest and upright in its gravity, the point the
// respawn, the camera framing the first character at once.
void start_at(run::Run &run, const scenario::StartPoint &start) {
    const Vector at{start.x, start.y};
    for (character::Character &character : run.characters) {
        character.state.layer = start.layer;
        character.reset_motion();
        character.state.movement.transform.position = at;
        character.face_gravity(run.world.gravity_at(at));
    }
    run.respawn_at = world::markers::Marker{at, start.layer};
    // A run without characters still gets its camera placed, with a null pointer given to the
    // framing.
    const character::Character *first = run.characters.empty() ? nullptr : &run.characters.front();
    run.camera.snap(camera::framing(first), run.world.gravity_at(at), start.layer, opening_perspective);
}

} // namespace

// Advances the shell by one video frame, split into sub_steps(options.fps) updates of step_length,
// each with fresh input from the player. A null record means the frame is uncaptured and its
// sounds are dropped. The result is an error text, or nullopt when the clip may go on.
std::optional<std::string> Director::showcase_frame(std::uint32_t clip, showcase::Player &player,
                                                    Record *record) {
    const std::uint32_t steps = sub_steps(options.fps);
    const float view_min = std::min(shell.view_size.x, shell.view_size.y);
    for (std::uint32_t j = 0; j < steps; ++j) {
        // Read before the update, so the script's conditions measure the state that the previous
        // step left.
        const input::Input in = player.input(shell.run ? &*shell.run : nullptr);
        shell.update(ui::nav::MenuNav{}, in, step_length, view_min);
        // Taken even without a record, so that the sounds of uncaptured steps are not left for a
        // later, captured step to collect.
        for (const audio::Played &played : shell.audio->take_recorded()) {
            if (record != nullptr) {
                // The caller has already counted the frame it sent, so frames - 1 is that frame's
                // index, and frames must be at least 1 or the subtraction wraps. With 2 steps a
                // frame, 3 frames sent and j at 1, the sound falls on step (3 - 1) * 2 + 1 = 5.
                record->sounds.emplace_back(clip_time((record->frames - 1) * steps + j), played);
            }
        }
    }
    // Tested once after all the frame's steps; the player never clears its error, so one set in an
    // early step is still seen here. It goes before the screen test, so a script's timeout is
    // reported in preference to an ended run.
    if (player.error) {
        return fmt::format("showcase clip {}: {}", clip, *player.error);
    }
    if (shell.screen != shell::Screen::LevelPlay) {
        return fmt::format("showcase clip {}: the run ended early", clip);
    }
    return std::nullopt;
}

// Precondition: plan.showcase is set, since it is dereferenced at once. The stage is loaded and
// started before the player exists, because the player's input measures the running character.
std::expected<Record, std::string> Director::play_showcase(FrameSink &sink, std::uint32_t clip,
                                                           std::uint32_t first_frame,
                                                           const scenario::ClipPlan &plan) {
    const scenario::Showcase &showcase = *plan.showcase;
    auto stage = load_stage(shell, showcase.stage);
    if (!stage) {
        return std::unexpected(std::move(stage.error()));
    }
    if (shell.start_stage(std::move(stage->world), showcase.fighter)) {
        if (shell.fx) {
            shell.fx->forget_arrival();
        }
        shell.audio->take_recorded();
        // Without a start point the character stays where start_stage put it.
        if (showcase.start && shell.run) {
            start_at(*shell.run, *showcase.start);
        }
    }
    shell.overlay = plan.hud;

    Record record;
    record.clip = clip;
    record.first_frame = first_frame;
    record.seed = options.seed;
    record.bot_seed = 0;
    record.arena = std::move(stage->arena);
    // A fighter index past the list leaves the record's fighters empty instead of failing here.
    if (showcase.fighter < shell.fighters.size()) {
        record.fighters.push_back(shell.fighters[showcase.fighter].entrant_id());
    }
    record.music = audio::music::Music(audio::music::Level{0});

    // Not const: the script's tail can bring the end forward, never push it back.
    std::uint32_t n = frame_count(plan.seconds, options.fps);
    const std::uint32_t tail = frame_count(showcase.tail, options.fps);
    const std::uint32_t settle = frame_count(settle_seconds, options.fps);
    showcase::Player player(showcase.steps);

    // Uncaptured: up to the record step, then the settle frames.
    while (!player.recording) {
        if (auto ended = showcase_frame(clip, player, nullptr)) {
            return std::unexpected(std::move(*ended));
        }
        // Both tests are needed: a script whose last line is the record step can finish and start
        // recording within the same frame, which is no error.
        if (!player.recording && player.finished()) {
            return std::unexpected(
                fmt::format("showcase clip {}: the script ended before its record step", clip));
        }
    }
    // The player keeps reading the script here, so lines after the record step already use up
    // their time: of a one second wait that follows it, about 0.75 seconds remain at the first
    // captured frame.
    for (std::uint32_t k = 0; k < settle; ++k) {
        if (auto ended = showcase_frame(clip, player, nullptr)) {
            return std::unexpected(std::move(*ended));
        }
    }

    const auto fps = static_cast<float>(options.fps);
    const bool zoomed = std::fabs(showcase.zoom - 1.0f) > least_zoom_change;
    bool run_out = false;
    // Each pass draws first and steps afterwards, so frame 0 shows the state the settle frames
    // left.
    while (record.frames < n) {
        const std::uint32_t i = record.frames;
        const float t = static_cast<float>(i) / fps;
        Overlay overlay;
        // The script's caption wins over the plan's. Its age is taken on the player's clock, which
        // also counts uncaptured steps: shown at 1.0 and first captured at 1.5, it is already 0.5
        // seconds old.
        if (player.caption) {
            overlay.caption = player.caption->text;
            overlay.since = player.elapsed - player.caption->since;
        } else if (plan.caption && t - plan.caption_at >= 0.0f &&
                   (!plan.caption_for || plan.caption_at + *plan.caption_for - t > 0.0f)) {
            // The plan's caption runs on captured time, its start included and its end not: at 1
            // for 2 seconds it covers t from 1 up to but not including 3, and at t = 2.5 has 0.5
            // seconds left. Without caption_for it stays until the clip ends and left keeps its
            // default.
            overlay.caption = *plan.caption;
            overlay.since = t - plan.caption_at;
            if (plan.caption_for) {
                overlay.left = plan.caption_at + *plan.caption_for - t;
            }
        }
        overlay.fade = scenario::fade_alpha(i, n, fps, plan.fade_in, plan.fade_out);

        // The zoom is the drawn frame's alone: the run's camera goes back after the sink.
        std::optional<camera::Camera> kept;
        if (zoomed && shell.run && !shell.run->characters.empty()) {
            // The zoom is worked out from this unzoomed copy, so it does not build up from frame
            // to frame.
            kept = shell.run->camera;
            const Vector about = shell.run->characters.front().state.movement.transform.position;
            shell.run->camera = cinematic::zoom_about(*kept, showcase.zoom, about);
        }
        auto sent = sink.frame(*this, record.first_frame + i, overlay);
        // Put back before the sink's result is looked at, so a failed frame also leaves the run
        // with its own camera.
        if (kept) {
            shell.run->camera = *kept;
        }
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
        ++record.frames;
        // Leaves before stepping, so no step runs and no sound is recorded beyond the last frame.
        if (record.frames >= n) {
            break;
        }
        if (auto ended = showcase_frame(clip, player, &record)) {
            return std::unexpected(std::move(*ended));
        }
        // Acts once, at the first finished frame, so the tail is counted from there. With n = 300,
        // 100 frames sent and a tail of 30, n becomes 130; a tail of 250 exceeds the 200 left and
        // changes nothing. The break above guarantees frames < n, so the subtraction cannot wrap.
        if (!run_out && player.finished()) {
            run_out = true;
            if (tail < n - record.frames) {
                n = record.frames + tail;
            }
        }
    }
    // The cut result means the clip reached its length before the check above found the script
    // finished.
    record.result = run_out ? "showcase" : "showcase-cut";
    return record;
}

} // namespace zoomfray::demo::director
