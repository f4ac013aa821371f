// One enemy on its own: the words of the command line and the picture.
#include <combat_sheet/sheet.hpp>

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>
#include <pictor/canvas.hpp>
#include <zoomfray/camera/camera.hpp>
#include <zoomfray/combat/combat.hpp>
#include <zoomfray/combat/draw.hpp>

namespace combat_sheet {

namespace {

// The words accepted on the command line. The error texts in parse_enemy list them by hand, so a
// new entry has to be added there too.
constexpr std::array<std::pair<std::string_view, EnemyKind>, 6> kinds{{
    {"Walker", EnemyKind::Walker},
    {"Hopper", EnemyKind::Hopper},
    {"Flyer", EnemyKind::Flyer},
    {"Turret", EnemyKind::Turret},
    {"Shield", EnemyKind::Shield},
    {"Boss", EnemyKind::Boss},
}};
constexpr std::array<std::pair<std::string_view, EnemyState>, 4> states{{
    {"Idle", EnemyState::Idle},
    {"Windup", EnemyState::Windup},
    {"Hurt", EnemyState::Hurt},
    {"Down", EnemyState::Down},
}};

} // namespace

// Words must match exactly, including capitals. The kind is checked first, so when both words are
// wrong only the kind is reported.
std::expected<EnemyShot, std::string> parse_enemy(std::string_view kind, std::string_view state, bool back) {
    EnemyShot shot{.back = back};
    const auto kind_at =
        std::find_if(kinds.begin(), kinds.end(), [&](const auto &k) { return k.first == kind; });
    if (kind_at == kinds.end()) {
        return std::unexpected(
            fmt::format("unknown enemy kind \"{}\" (Walker, Hopper, Flyer, Turret, Shield, Boss)", kind));
    }
    const auto state_at =
        std::find_if(states.begin(), states.end(), [&](const auto &s) { return s.first == state; });
    if (state_at == states.end()) {
        return std::unexpected(fmt::format("unknown enemy state \"{}\" (Idle, Windup, Hurt, Down)", state));
    }
    shot.kind = kind_at->second;
    shot.state = state_at->second;
    return shot;
}

// Starts from a normally made enemy and overwrites just the fields that decide the pose, so the
// rest keeps what make gives it. A true facing means facing back.
zoomfray::combat::enemy::Enemy posed(const EnemyShot &shot) {
    auto e = zoomfray::combat::enemy::Enemy::make(shot.kind, {0.0f, 0.0f}, 0, 1);
    e.state = shot.state;
    e.facing = shot.back;
    e.age = 0.0f;
    // The comparisons bind before the question mark: Windup and Down both get 0.25, Idle and Hurt
    // get 0.
    e.timer = shot.state == EnemyState::Windup || shot.state == EnemyState::Down ? 0.25f : 0.0f;
    e.flash = shot.state == EnemyState::Hurt ? 0.15f : 0.0f;
    return e;
}

std::expected<testkit::Pixels, std::string> render_enemy(const testkit::CanvasHarness &harness,
                                                         const EnemyShot &shot) {
    // A new Combat that holds only this enemy and is never stepped, so the pose is drawn just as
    // it was set.
    zoomfray::combat::Combat combat;
    combat.enemies.push_back(posed(shot));
    zoomfray::camera::Camera camera;
    camera.translation = {128.0f, 200.0f};
    // Scales by 4 without turning: a point 10 units right of the feet lands at x 128 + 40 = 168.
    // The 256-pixel square therefore shows 64 world units, from -32 to 32 across.
    camera.rotor = {4.0f, 0.0f};
    camera.layer = 0.0f;
    constexpr float size = static_cast<float>(ENEMY_SIZE);
    return harness.render(ENEMY_SIZE, ENEMY_SIZE, [&](pictor::Canvas &canvas) {
        // Has to come before the drawing, which it would otherwise paint over; it also gives the
        // pixels around the enemy their opaque white.
        canvas.clear_rect(0.0f, 0.0f, size, size, pictor::color::Color::white());
        zoomfray::combat::draw::draw(canvas, combat, camera, 1.0f, 0.0f);
    });
}

} // namespace combat_sheet
