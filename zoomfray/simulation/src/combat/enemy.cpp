// The enemy kinds, walking physics, the look-ahead probe and taking hits.
#include <zoomfray/combat/enemy.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <zoomfray/combat/attack_table.hpp>

namespace zoomfray::combat::enemy {

namespace {

namespace attacks = versus::battle::attacks;

// Holds the numbers of each kind and the movement and hit rules that the state machine builds on.
// The position is at the feet and y grows downwards. The physics step moves sideways first, then
// vertically, and leaves grounded for the states to read; take_hit sets the state, timer and
// velocity that the next behave step runs on. The tables here are indexed by the kind's value, so
// their rows must keep its order.
constexpr std::array<KindInfo, kind_count> kinds{{
    {2, 20.0f, 18.0f, 9.0f, 12.0f},
    {1, 16.0f, 16.0f, 8.0f, 10.0f},
    {1, 18.0f, 14.0f, 7.0f, 11.0f},
    {2, 20.0f, 22.0f, 11.0f, 12.0f},
    {4, 28.0f, 30.0f, 15.0f, 16.0f},
    {16, 56.0f, 60.0f, 30.0f, 30.0f},
}};

// Hit points an attack key takes; its hurt time is the key's stun.
constexpr std::array<std::uint8_t, attacks::count> damage{1, 1, 2, 1, 1, 1, 2, 2, 1, 2, 1, 2};

constexpr float flash_time = 0.15f;
constexpr float down_time = 0.5f;
// Surfaces are looked for from this far above the feet; a grounded body follows ground falling away
// by as much again.
constexpr float step_up = 6.0f;
constexpr float drop_depth = 12.0f;

// Knock-back scale by kind: Walker, Hopper, Flyer, Turret (none), Shield, Boss.
constexpr std::array<float, kind_count> knock_back{1.0f, 1.0f, 1.0f, 0.0f, 0.4f, 0.15f};

bool blocks(EnemyKind kind, std::uint8_t key) {
    return kind == EnemyKind::Shield && (key == attacks::punch || key == attacks::kick ||
                                         key == attacks::cross || key == attacks::special);
}

} // namespace

const KindInfo &kind_info(EnemyKind kind) {
    return kinds[static_cast<std::size_t>(kind)];
}

Enemy Enemy::make(EnemyKind kind, Vector position, std::uint8_t layer, std::uint32_t id) {
    Enemy e;
    e.position = position;
    e.home = position;
    e.hp = kind_info(kind).hp;
    e.max_hp = e.hp;
    e.id = id;
    e.layer = layer;
    e.kind = kind;
    return e;
}

void Enemy::physics(const terrain::Field &field, float gravity, float t) {
    const KindInfo &k = info();
    velocity.y += gravity * t;

    const float d = velocity.x * t;
    if (std::fabs(d) > frame::zero_length) {
        // Walls are tested at mid-height, from the centre to where the leading edge would be. A
        // Walker at x = 100 moving by 1 tests up to 111.
        const float m = position.y - k.height / 2.0f;
        const Vector lead{position.x + d + std::copysign(k.width / 2.0f, d), m};
        if (field.blocked({position.x, m}, lead) || field.solid(lead)) {
            // A blocked step is dropped whole, not shortened to touch the wall.
            velocity.x = 0.0f;
        } else {
            position.x += d;
        }
    }

    const float e = velocity.y * t;
    if (e >= 0.0f) {
        // The search starts above the feet so that small steps are climbed. At y = 100 with a fall
        // of 0.1, a grounded body searches 94 to 106.1, an airborne one only 94 to 100.1.
        const float bottom = position.y + e + (grounded ? step_up : 0.0f);
        if (const auto surface = field.surface_between(position.x, position.y - step_up, bottom)) {
            position.y = *surface;
            velocity.y = 0.0f;
            grounded = true;
            return;
        }
        position.y += e;
    } else {
        // On the way up the head is tested instead; a ceiling ends the rise, and the body falls
        // from the next step.
        const Vector head{position.x, position.y - k.height};
        if (field.blocked(head, {head.x, head.y + e})) {
            velocity.y = 0.0f;
        } else {
            position.y += e;
        }
    }
    grounded = false;
}

bool Enemy::ahead_blocked(const terrain::Field &field) const {
    const KindInfo &k = info();
    // The probe side comes from the velocity, not from facing, so a caller must set velocity.x
    // first; zero looks towards positive x.
    const float a = velocity.x >= 0.0f ? position.x + k.look_ahead : position.x - k.look_ahead;
    const float m = position.y - k.center;
    if (field.blocked({position.x, m}, {a, m}) || field.solid({a, m})) {
        return true;
    }
    // A missing floor counts as an obstacle only for a grounded body. Ground 10 lower still
    // passes; ground 13 lower does not.
    return grounded && !field.surface_between(a, position.y - step_up, position.y + drop_depth);
}

HitResult Enemy::take_hit(std::uint8_t key, std::uint8_t side) {
    // The key must be checked before it indexes the attack and damage tables.
    if (state == EnemyState::Down || key >= attacks::count) {
        return HitResult::Missed;
    }
    const attacks::Row &row = attacks::table[key];
    // The guard holds only towards the side the hit comes from: side 1 pushes against forward, so
    // it is blocked when facing is false. A shield already in Hurt is open.
    if (blocks(kind, key) && state != EnemyState::Hurt && facing != (side == 1)) {
        flash = flash_time;
        return HitResult::Blocked;
    }
    if (hp == 0) {
        return HitResult::Missed;
    }
    const std::uint8_t taken = damage[key];
    const std::uint8_t old = hp;
    // Taking the smaller value keeps the unsigned subtraction from wrapping: 1 hit point against
    // damage 2 leaves 0.
    hp = static_cast<std::uint8_t>(hp - std::min(taken, hp));
    const float d = side == 1 ? -1.0f : 1.0f;
    const Vector push = frame.forward * (row.launch_forward * d) + frame.rise * row.launch_rise;
    if (taken >= old) {
        state = EnemyState::Down;
        timer = down_time;
        velocity = push * 0.5f;
        return HitResult::Defeated;
    }
    flash = flash_time;
    const float q = knock_back[static_cast<std::size_t>(kind)];
    if (kind != EnemyKind::Turret) {
        velocity = push * q;
        // A push with an upward part leaves the ground at once, so the next physics step does not
        // use the longer downward search.
        if (velocity.x * frame.rise.x + velocity.y * frame.rise.y > 0.0f) {
            grounded = false;
        }
    }
    // An attacking boss loses hit points and is pushed, but its state and timer stay, so the
    // attack runs on.
    if (kind == EnemyKind::Boss && state == EnemyState::Attack) {
        return HitResult::Damaged;
    }
    state = EnemyState::Hurt;
    // Heavier kinds recover sooner, but not below half the stun: the Boss scale of 0.15 counts as
    // 0.5.
    timer = row.stun * std::max(q, 0.5f);
    return HitResult::Damaged;
}

Vector Enemy::center() const {
    return position + frame.rise * info().center;
}

geometry::Rect Enemy::hurtbox() const {
    const KindInfo &k = info();
    return geometry::Rect::standing(position, {k.width, k.height}, frame);
}

} // namespace zoomfray::combat::enemy
