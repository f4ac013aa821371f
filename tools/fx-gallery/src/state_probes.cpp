// Probes of the effect state, each on a fresh state with events as the shell builds them:
// `defeats 30` (bursts left, first and last seed), `combat_hit S` and `match_hit S V` (kind, scale),
// `knockback`, `slam`, `shake 2` (steps of 1/60 s until it reads 0), `count` (the quality table),
// `cast 3` (the spell seed after three casts) and `impact` (the update that drops a new impact).
#include <fxgallery/probes.hpp>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <zoomfray/fx/fx.hpp>

namespace fxgallery {

namespace {

using zoomfray::fx::Fx;
using zoomfray::fx::FxEvent;
using zoomfray::fx::Quality;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float step = 1.0f / 60.0f;

std::string hex(std::uint32_t v) {
    return fmt::format("0x{:x}", v);
}

std::string kind_scale(const FxEvent &event) {
    Fx fx;
    fx.event(event);
    const auto &b = fx.bursts.at(0);
    return fmt::format("{} {}", int(b.kind), fixed4(b.scale));
}

std::string defeats() {
    Fx fx;
    for (int i = 0; i < 30; ++i) {
        fx.event(FxEvent::Defeat{{0, 0}});
    }
    return fmt::format("{} {} {}", fx.bursts.size(), hex(fx.bursts.front().seed), hex(fx.bursts.back().seed));
}

std::string knockback() {
    Fx fx;
    fx.event(FxEvent::Knockback{512, {0, 0}, {3, 4}});
    const auto &b = fx.bursts.at(0);
    return fmt::format("{} {}", int(b.kind), fixed4({b.direction.x, b.direction.y, b.scale, fx.shake}));
}

std::string slam() {
    Fx fx;
    fx.event(FxEvent::Slam{1536, {0, 0}, {0, 1}});
    return fmt::format("{} {} {} {} {}", int(fx.bursts.at(0).kind), fixed4(fx.bursts[0].scale),
                       int(fx.bursts.at(1).kind), fixed4(fx.bursts[1].scale), fixed4(fx.shake));
}

std::string shake() {
    Fx fx;
    fx.shake = 2.0f;
    int steps = 0;
    while (fx.shake != 0.0f && steps < 1000) {
        fx.update(step);
        ++steps;
    }
    return fmt::format("{}", steps);
}

std::string counts() {
    using zoomfray::fx::count;
    return fmt::format("{} {} {} {} {} {}", count(Quality::Low, 1), count(Quality::Low, 10),
                       count(Quality::Medium, 10), count(Quality::High, 10), count(Quality::Low, 0),
                       count(Quality::Low, 3));
}

std::string casts() {
    Fx fx;
    for (int i = 0; i < 3; ++i) {
        fx.magic.cast({});
    }
    return hex(fx.magic.next_seed);
}

std::string impact() {
    Fx fx;
    fx.magic.cast({});
    int steps = 0;
    while (!fx.magic.impacts.empty() && steps < 1000) {
        fx.update(step);
        ++steps;
    }
    return fmt::format("{}", steps);
}

} // namespace

std::vector<Probe> state_probes() {
    return {
        {"defeats", "30", defeats},
        {"combat_hit", "0.7",
         [] {
             return kind_scale(FxEvent::CombatHit{false, {0, 0}, 0.7f});
         }},
        {"combat_hit", "nan",
         [] {
             return kind_scale(FxEvent::CombatHit{false, {0, 0}, NaN});
         }},
        {"match_hit", "2 600",
         [] {
             return kind_scale(FxEvent::MatchHit{true, {0, 0}, 2.0f, 600.0f});
         }},
        {"match_hit", "2 nan",
         [] {
             return kind_scale(FxEvent::MatchHit{true, {0, 0}, 2.0f, NaN});
         }},
        {"knockback", "512 3 4", knockback},
        {"slam", "1536", slam},
        {"shake", "2", shake},
        {"count", "", counts},
        {"cast", "3", casts},
        {"impact", "", impact},
    };
}

} // namespace fxgallery
