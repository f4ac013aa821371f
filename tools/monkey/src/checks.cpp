/*
 * Walks the fighters, cameras, combat and effect state of a shell and names the first float that
 * is NaN or infinite. first_non_finite sends each part to a Finder, whose larger methods break it
 * down into calls of number, where the actual test is made. The Finder keeps the first hit only,
 * so the order of the calls decides which value is reported when several are bad. Names are passed
 * as callables and put together only on a hit, because the check runs after every step over many
 * values.
 */
#include "checks.hpp"

#include <cmath>
#include <span>
#include <string_view>

#include <fmt/format.h>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/editor/editor.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/shell/shell.hpp>

namespace monkey {
namespace {

using quadrel::vector::Vector;

// Remembers the first value that is not finite, with its name built only then.
class Finder {
public:
    bool found() const { return first_.has_value(); }
    // Moves the text out but leaves the optional engaged, so found() stays true after a hit. A
    // Finder therefore serves for one walk and is dropped afterwards.
    std::optional<std::string> take() { return std::move(first_); }

    // `name` is called at once or not at all, so the callers' lambdas may capture locals and loop
    // variables by reference. After a first hit the remaining values are still visited but cost
    // only the found() test.
    template <class Name> void number(float value, const Name &name) {
        if (!found() && !std::isfinite(value)) {
            first_ = fmt::format("{} = {}", name(), value);
        }
    }
    // Wraps the name once more for each component: a bad y in "versus fighter 1 velocity" is
    // reported as "versus fighter 1 velocity.y = nan". When both are bad, x is the one reported.
    template <class Name> void vector(Vector value, const Name &name) {
        number(value.x, [&] { return fmt::format("{}.x", name()); });
        number(value.y, [&] { return fmt::format("{}.y", name()); });
    }

    // Position comes before velocity, so when a bad velocity has already spoiled the position in
    // the same step, the report names the position.
    void character(const zoomfray::character::Character &c, std::string_view who) {
        const auto &movement = c.state.movement;
        vector(movement.transform.position, [&] { return fmt::format("{} position", who); });
        number(movement.transform.rotor.s, [&] { return fmt::format("{} rotor.s", who); });
        number(movement.transform.rotor.b, [&] { return fmt::format("{} rotor.b", who); });
        vector(movement.movement.velocity, [&] { return fmt::format("{} velocity", who); });
        number(movement.movement.angular_rate.xy, [&] { return fmt::format("{} angular rate", who); });
        for (std::size_t i = 0; i < c.state.points.size(); ++i) {
            // free() gives a pointer that may be null; only points that yield one have a position
            // checked here.
            if (const auto *free = c.state.points[i].free()) {
                vector(free->position, [&] { return fmt::format("{} point {}", who, i); });
            }
        }
        number(c.anim_rate, [&] { return fmt::format("{} animation rate", who); });
    }
    void characters(std::span<const zoomfray::character::Character> list, std::string_view who) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // This name is built for each character even when all is finite, unlike the value
            // names. The temporary string lives until the call returns, which is as long as `who`
            // is used. A bad x position in the first character of the run reads "run character 0
            // position.x".
            character(list[i], fmt::format("{} character {}", who, i));
        }
    }

    // Every field but the zoom limit, which is infinite unless a world limits it.
    void camera(const zoomfray::camera::Camera &c, std::string_view which) {
        vector(c.translation, [&] { return fmt::format("{} translation", which); });
        number(c.rotor.s, [&] { return fmt::format("{} rotor.s", which); });
        number(c.rotor.b, [&] { return fmt::format("{} rotor.b", which); });
        vector(c.offset, [&] { return fmt::format("{} offset", which); });
        number(c.radius, [&] { return fmt::format("{} radius", which); });
        number(c.layer, [&] { return fmt::format("{} layer", which); });
        number(c.perspective, [&] { return fmt::format("{} perspective", which); });
        number(c.height, [&] { return fmt::format("{} height", which); });
    }

    // Enemies are checked for position and velocity, shots and bolts for position only.
    void combat(const zoomfray::combat::Combat &c, std::string_view who) {
        for (std::size_t i = 0; i < c.enemies.size(); ++i) {
            vector(c.enemies[i].position, [&] { return fmt::format("{} enemy {} position", who, i); });
            vector(c.enemies[i].velocity, [&] { return fmt::format("{} enemy {} velocity", who, i); });
        }
        // Both lists have the same type, so one loop serves them through pointers, and comparing
        // the address with that of c.shots picks the word "shot" or "bolt" for the name.
        for (const auto *list : {&c.shots, &c.bolts}) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                vector((*list)[i].position, [&] {
                    return fmt::format("{} {} {} position", who, list == &c.shots ? "shot" : "bolt", i);
                });
            }
        }
    }

    // Covers the clocks and the shake first, then each list of the effect state with the index in
    // the name, so a report points at one entry.
    void effects(const zoomfray::fx::Fx &fx) {
        number(fx.time, [] { return std::string("effect time"); });
        number(fx.course_time, [] { return std::string("effect course time"); });
        number(fx.shake, [] { return std::string("effect shake"); });
        for (std::size_t i = 0; i < fx.bursts.size(); ++i) {
            const auto &burst = fx.bursts[i];
            vector(burst.position, [&] { return fmt::format("effect burst {} position", i); });
            vector(burst.direction, [&] { return fmt::format("effect burst {} direction", i); });
            number(burst.scale, [&] { return fmt::format("effect burst {} scale", i); });
            number(burst.age, [&] { return fmt::format("effect burst {} age", i); });
        }
        for (std::size_t i = 0; i < fx.trackers.size(); ++i) {
            // The samples are fetched by the tracker's index, so `i` has to run over fx.trackers
            // while `k` runs over what samples(i) returns.
            const auto samples = fx.samples(i);
            for (std::size_t k = 0; k < samples.size(); ++k) {
                vector(samples[k].position, [&] { return fmt::format("effect tracker {} sample {}", i, k); });
            }
        }
        for (std::size_t i = 0; i < fx.dodging.size(); ++i) {
            number(fx.dodging[i], [&] { return fmt::format("effect dodge {}", i); });
        }
        for (std::size_t i = 0; i < fx.magic.charges.size(); ++i) {
            number(fx.magic.charges[i], [&] { return fmt::format("effect charge {}", i); });
        }
        for (std::size_t i = 0; i < fx.magic.impacts.size(); ++i) {
            vector(fx.magic.impacts[i].spell.at, [&] { return fmt::format("effect impact {} position", i); });
            number(fx.magic.impacts[i].age, [&] { return fmt::format("effect impact {} age", i); });
        }
        for (std::size_t i = 0; i < fx.magic.bolts.size(); ++i) {
            // Two indices go into the name: "effect bolt 2 trail 5" is the sixth trail point of
            // the third bolt.
            for (std::size_t k = 0; k < fx.magic.bolts[i].trail.size(); ++k) {
                vector(fx.magic.bolts[i].trail[k],
                       [&] { return fmt::format("effect bolt {} trail {}", i, k); });
            }
        }
    }

private:
    // Empty as long as every value seen so far was finite.
    std::optional<std::string> first_;
};

} // namespace

// Goes from the level run to the versus match, the editor, the gauges and last the effects. With a
// NaN in both a fighter and a burst, the fighter is named, which usually lies nearer to the cause.
std::optional<std::string> first_non_finite(const zoomfray::shell::Shell &shell,
                                            const zoomfray::editor::Editor *editor,
                                            const zoomfray::fx::Fx &fx) {
    Finder find;
    // Run and versus session exist only at times, so each is tested before it is read; the gauges
    // and effects are checked regardless.
    if (shell.run) {
        find.characters(shell.run->characters, "run");
        find.camera(shell.run->camera, "run camera");
        find.combat(shell.run->combat, "run");
        find.number(shell.run->timer, [] { return std::string("run timer"); });
    }
    if (shell.versus) {
        const auto &session = *shell.versus;
        for (std::size_t i = 0; i < session.match.fighters.size(); ++i) {
            const auto &fighter = session.match.fighters[i];
            find.character(fighter.character, fmt::format("versus fighter {}", i));
            find.number(fighter.damage, [&] { return fmt::format("versus fighter {} damage", i); });
        }
        find.camera(session.camera, "versus camera");
        // The split screen's pane cameras are checked apart from the session's main camera, with
        // the pane's index in the name.
        for (std::size_t i = 0; i < session.split.cameras.size(); ++i) {
            find.camera(session.split.cameras[i], fmt::format("versus pane camera {}", i));
        }
        find.number(session.split.amount, [] { return std::string("versus split amount"); });
    }
    // Null when the caller has no editor to pass; the editor's values are then skipped and the
    // rest is still checked.
    if (editor != nullptr) {
        find.characters(editor->characters, "editor");
        find.camera(editor->camera, "editor camera");
        find.combat(editor->combat, "editor");
        find.vector(editor->cursor_world, [] { return std::string("editor pointer"); });
        find.number(editor->zoom, [] { return std::string("editor zoom"); });
    }
    for (std::size_t i = 0; i < shell.gauges.size(); ++i) {
        find.number(shell.gauges[i], [&] { return fmt::format("speed gauge {}", i); });
    }
    find.effects(fx);
    return find.take();
}

} // namespace monkey
