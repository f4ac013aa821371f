// One frame of campaign combat: the player's attack, the enemies in their own gravity frames, new
// shots, the player's hits, bolts, body contact, enemy shots and the removal of defeated enemies.
#include <zoomfray/combat/combat.hpp>

#include <algorithm>
#include <cmath>
#include <span>
#include <variant>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/attack_table.hpp>
#include <zoomfray/combat/launch.hpp>
#include <zoomfray/combat/terrain.hpp>

namespace zoomfray::combat {

namespace {

namespace attacks = versus::battle::attacks;
using character::animator::AttackPhase;
using enemy::EnemyState;
using enemy::HitResult;

constexpr float hurtbox_width = 12.0f;  // the player's
constexpr float rush_rehit = 0.08f;     // seconds between two rush hits on one target
constexpr float stomp_tolerance = 6.0f; // feet this far below an enemy's top still stomp
constexpr float stomp_bounce = 150.0f;
constexpr float aerial_bounce = 120.0f;
constexpr float bolt_rise = 19.2f;
constexpr float bolt_ahead = 12.0f;

float dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y;
}

// A layer that does not exist yields an empty span, so callers need no null check and simply find
// no ground there.
std::span<const world::GroundObject> objects_of(const world::World &world, std::size_t layer) {
    const world::GroundLayer *ground = world.layer_at(layer);
    if (ground == nullptr) {
        return {};
    }
    return ground->objects;
}

// Moves a projectile for t seconds under the gravity at its old position; false when it is gone:
// out of life, across a ground edge of its layer or inside solid ground.
bool fly(Projectile &p, const world::World &world, float t) {
    // The old position is kept for the crossing test below, and velocity is updated before
    // position, so this frame's gravity already affects the move.
    const Vector from = p.position;
    p.velocity += frame::pull(world.gravity_at(from)) * (p.fall * t);
    p.position += p.velocity * t;
    p.life -= t;
    if (p.life <= 0.0f) {
        return false;
    }
    const auto objects = objects_of(world, p.layer);
    // The first test catches ground crossed between the two positions, which a fast projectile
    // could otherwise skip over; the second catches one that ends inside.
    return !terrain::blocked(objects, from, p.position) && !terrain::solid(objects, p.position);
}

float sign_of(side::Side side) {
    return side == side::Side::Left ? -1.0f : 1.0f;
}

// Uses the same encoding as the direction fly_bolts passes to take_hit: 1 for left, 0 for right.
std::uint8_t side_byte(side::Side side) {
    return side == side::Side::Left ? 1 : 0;
}

// Keeps, in order, the projectiles for which keep(projectile) is true; keep may change them.
template <class Keep> void keep_if(std::vector<Projectile> &list, Keep &&keep) {
    // Survivors are moved down over the gaps and the tail is cut off at the end. keep runs exactly
    // once per element, in order, which matters because callers move projectiles and deal damage
    // inside it; std::remove_if does not allow a predicate that changes its elements.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (keep(list[i])) {
            if (kept != i) {
                list[kept] = list[i];
            }
            ++kept;
        }
    }
    list.resize(kept);
}

// A bolt that hit an enemy, handled once every bolt has moved.
struct BoltHit {
    HitResult result;
    // Where the bolt was on impact, used for the hit and block events, while center is the enemy's
    // middle and places the defeat event.
    Vector at;
    Vector center;
    enemy::EnemyKind kind;
};

} // namespace

// Position, hurtbox and frame are taken once at the start, so a launch or bounce during the step
// changes the character's velocity but not the box the later stages test. The order of the stages
// matters, as noted at each one.
void Combat::step(const world::World &world, character::Character &character, float dt) {
    const Vector position = character.state.movement.transform.position;
    const std::uint8_t player_layer = character.state.layer;

    // 1. Clocks.
    events.clear();
    shake = std::max(shake - dt, 0.0f);
    // While shake lasts, everything driven by t runs at the hit-stop rate. Shake itself is reduced
    // by the full dt, so the slowdown does not prolong itself.
    const float t = shake > 0.0f ? hit_stop_rate * dt : dt;
    stagger = std::max(stagger - t, 0.0f);
    grace = std::max(grace - t, 0.0f);
    combo_timer = std::max(combo_timer - t, 0.0f);
    // The exact comparison is sound because std::max returns 0.0f itself once the timer runs out.
    if (combo_timer == 0.0f) {
        combo = 0;
    }

    // 2. The player's frame, hurtbox and centre.
    const frame::Frame f = frame::Frame::of(character);
    const float h = character.state.crouched ? attacks::unit_crouched : attacks::unit_standing;
    const geometry::Rect body = geometry::Rect::standing(position, {hurtbox_width, h}, f);
    const Vector center = body.center;

    // 3. Follow the attack.
    follow_attack(character, f);

    // 4. For the debug view.
    const std::optional<geometry::Rect> strike =
        attack && attack->phase == AttackPhase::Active ? attack_box(f, position, center, h) : std::nullopt;
    hurtbox = body;
    hitbox = strike;
    layer = player_layer;

    // 5. Enemies, each in its own gravity frame and local coordinates.
    std::vector<Projectile> fired = move_enemies(world, center, player_layer, t);

    // 6. New shots, while there is room.
    for (Projectile &p : fired) {
        if (shots.size() >= max_shots) {
            continue;
        }
        p.id = take_id();
        events.push_back(CombatEvent::ShotFired{p.position});
        shots.push_back(p);
    }

    // 7. The player's hits.
    if (strike) {
        player_hits(character, f, *strike, h);
    }

    // 8. Bolts.
    fly_bolts(world, t);

    // 9. Body contact: a stomp, or the first enemy touching the player hurts it.
    body_contact(character, f, position, body);

    // 10. Enemy shots: the first one on the player hurts it.
    fly_shots(world, character, f, body, t);

    // 11. Defeated enemies whose time is up leave.
    std::erase_if(enemies,
                  [](const enemy::Enemy &e) { return e.state == EnemyState::Down && e.timer <= 0.0f; });
}

// Mirrors the animator's attack into attack and notices when a new one begins. Fresh state means
// an empty target list, so everything can be struck again, and start_special runs once per attack
// rather than once per frame.
void Combat::follow_attack(character::Character &character, const frame::Frame &f) {
    const auto running = character.animator.attack_state();
    if (!running) {
        attack.reset();
        return;
    }
    // The time test catches the same key being restarted: a clock that goes from 0.30 to 0.02 can
    // only belong to a new attack.
    if (!attack || attack->key != running->key || running->time < attack->time) {
        attack = attack::CurrentAttack{{}, 0.0f, running->side, AttackPhase::Windup, running->key};
        events.push_back(CombatEvent::Attack{static_cast<std::uint8_t>(running->key)});
        start_special(character, f, static_cast<std::uint8_t>(running->key), running->side);
    }
    attack->side = running->side;
    attack->phase = running->phase;
    attack->time = running->time;
}

// Each enemy is turned into the local coordinates of its own gravity, behaves there, and is turned
// back with that same frame. Position, velocity and home must all make the round trip, or the
// enemy would continue with mixed coordinates. Its new shots are converted too, so the returned
// list is in world coordinates.
std::vector<Projectile> Combat::move_enemies(const world::World &world, Vector center,
                                             std::uint8_t player_layer, float t) {
    std::vector<enemy::Shot> made;
    std::vector<Projectile> fired;
    for (enemy::Enemy &e : enemies) {
        const Vector g = world.gravity_at(e.position);
        const float strength = std::sqrt(dot(g, g));
        e.frame = frame::Frame::against(g);
        e.position = e.frame.local(e.position);
        e.velocity = e.frame.local(e.velocity);
        e.home = e.frame.local(e.home);
        // The player's centre is handed over only when both share a layer; otherwise the enemy
        // gets no target.
        const std::optional<Vector> seen =
            e.layer == player_layer ? std::optional<Vector>(e.frame.local(center)) : std::nullopt;
        const terrain::Field field{objects_of(world, e.layer), e.frame};
        e.age += t;
        e.flash = std::max(e.flash - t, 0.0f);
        // The buffer is shared by all enemies, so without this an enemy's shots would be fired
        // again for each one after it.
        made.clear();
        e.behave(field, strength, seen, t, made);
        for (const enemy::Shot &s : made) {
            // The id stays 0 here; step assigns one to the shots that find room.
            fired.push_back(
                {0, e.frame.world(s.position), e.frame.world(s.velocity), s.fall, s.radius, s.life, e.layer});
        }
        e.position = e.frame.world(e.position);
        e.velocity = e.frame.world(e.velocity);
        e.home = e.frame.world(e.home);
        // Depth is the position measured along the direction of gravity, from the world origin.
        // Where gravity is about zero there is no such direction, so depth is 0 and the division
        // is avoided.
        const float depth = strength <= frame::zero_length ? 0.0f : dot(e.position, g / strength);
        // Falling out is not a defeat by the player: no event, bonus or combo results from it.
        if (e.state != EnemyState::Down && depth > fall_limit) {
            e.state = EnemyState::Down;
            e.timer = 0.0f;
        }
    }
    return fired;
}

// Each bolt strikes at most one enemy, the first match in list order, and is used up whatever the
// result, even a block. Damage is dealt while the bolts move, but combo, shake and events follow
// in a second pass.
void Combat::fly_bolts(const world::World &world, float t) {
    std::vector<BoltHit> bolt_hits;
    keep_if(bolts, [&](Projectile &b) {
        if (!fly(b, world, t)) {
            return false;
        }
        const geometry::Rect square = b.square();
        for (enemy::Enemy &e : enemies) {
            if (e.layer == b.layer && e.state != EnemyState::Down && e.hurtbox().overlaps(square)) {
                const Vector c = e.center();
                const HitResult r = e.take_hit(attacks::special, b.velocity.x < 0.0f ? 1 : 0);
                bolt_hits.push_back({r, b.position, c, e.kind});
                return false;
            }
        }
        return true;
    });
    for (const BoltHit &hit : bolt_hits) {
        switch (hit.result) {
        case HitResult::Blocked:
            events.push_back(CombatEvent::Blocked{hit.at});
            break;
        case HitResult::Damaged:
            count_combo();
            shake = std::max(shake, 0.06f);
            events.push_back(CombatEvent::Hit{0.5f, hit.at});
            break;
        case HitResult::Defeated:
            // The combo goes up before register_defeat, whose bonus depends on it.
            count_combo();
            shake = std::max(shake, 0.09f);
            events.push_back(CombatEvent::Hit{0.7f, hit.at});
            register_defeat(hit.center, hit.kind);
            break;
        case HitResult::Missed:
            break;
        }
    }
}

void Combat::body_contact(character::Character &character, const frame::Frame &f, Vector position,
                          const geometry::Rect &body) {
    auto &motion = character.state.movement.movement;
    // Speed along the player's own up direction; negative means falling, which a stomp requires.
    const float u = dot(motion.velocity, f.rise);
    std::optional<Vector> source;
    for (enemy::Enemy &e : enemies) {
        if (e.layer != character.state.layer || e.state == EnemyState::Down) {
            continue;
        }
        const geometry::Rect box = e.hurtbox();
        if (!box.overlaps(body)) {
            continue;
        }
        // With a box half-height of 16 and the tolerance of 6, the feet must be at least 10 above
        // the enemy's centre.
        if (u < 0.0f && dot(position - box.center, f.rise) >= box.half.y - stomp_tolerance) {
            stomp(e);
            motion.velocity = f.with_rise(motion.velocity, stomp_bounce);
            // A stomp overrides a touch found earlier in the loop, so landing on one enemy while
            // brushing another does not hurt the player.
            source.reset();
            break;
        }
        // Enemies still reeling from a hit do no contact damage, though they can be stomped.
        if (e.state != EnemyState::Hurt && !source) {
            source = e.center();
        }
    }
    if (source) {
        hurt_player(character, *source, f);
    }
}

// Only the first shot to reach the player is used up; others overlapping in the same frame fly on.
// That shot disappears even if grace then prevents the damage, for instance after a body contact
// just before.
void Combat::fly_shots(const world::World &world, character::Character &character, const frame::Frame &f,
                       const geometry::Rect &body, float t) {
    std::optional<Vector> shot_source;
    keep_if(shots, [&](Projectile &s) {
        const Vector from = s.position;
        if (!fly(s, world, t)) {
            return false;
        }
        if (!shot_source && s.layer == character.state.layer && s.square().overlaps(body)) {
            // The position before the move is used, so the knockback points away from where the
            // shot came from even if it has passed the player's centre.
            shot_source = from;
            return false;
        }
        return true;
    });
    if (shot_source) {
        hurt_player(character, *shot_source, f);
    }
}

void Combat::start_special(character::Character &character, const frame::Frame &f, std::uint8_t key,
                           side::Side side) {
    const special::SpecialMove *move = special.move_of(key);
    if (move == nullptr) {
        return;
    }
    const float s = sign_of(side);
    auto &velocity = character.state.movement.movement.velocity;
    if (const auto *lunge = std::get_if<special::Lunge>(move)) {
        // The side special costs a dash. With none left the impulse is skipped, but the attack
        // itself goes on.
        if (key == attacks::special_side) {
            if (character.state.dashes_left == 0) {
                return;
            }
            character.state.dashes_left -= 1;
        }
        const float forward = lunge->forward * s;
        const float v = lunge->vertical;
        // Vertical is positive downwards, hence the minus: a value of -200 throws the character up
        // at 200.
        const Vector thrown = f.forward * forward - f.rise * v;
        if (v < 0.0f) {
            launch(character, thrown);
        } else if (v > 0.0f) {
            velocity = thrown;
        } else {
            // With no vertical part only the forward speed is replaced, so a rise or fall in
            // progress continues.
            velocity = f.with_forward(velocity, forward);
        }
    } else if (const auto bolt = special::shot(*move)) {
        // The bolt starts above the character's position and ahead on the attacking side; s
        // mirrors both the offset and the speed. It is flown later in this same step.
        const Vector at =
            character.state.movement.transform.position + f.rise * bolt_rise + f.forward * (bolt_ahead * s);
        bolts.push_back({take_id(), at, f.forward * (bolt->speed * s) - f.rise * bolt->vertical, bolt->fall,
                         bolt->radius, bolt->life, character.state.layer});
    }
}

// Sizes come from the attack's table row as multiples of h, so crouching shrinks the box, and s
// mirrors it to the attacking side. A special move then stretches it, replaces it or leaves no
// box.
std::optional<geometry::Rect> Combat::attack_box(const frame::Frame &f, Vector position, Vector center,
                                                 float h) const {
    const std::uint8_t key = static_cast<std::uint8_t>(attack->key);
    const attacks::Row &row = attacks::table[key];
    const float s = sign_of(attack->side);
    geometry::Rect box{position + f.forward * (row.reach * h * s) + f.rise * (row.lift * h),
                       {row.half_width * h, row.half_height * h},
                       f.forward};
    const special::SpecialMove *move = special.move_of(key);
    if (move == nullptr) {
        return box;
    }
    float reach = 0.0f;
    if (const auto *m = std::get_if<special::Strike>(move)) {
        reach = m->reach;
    } else if (const auto *m = std::get_if<special::Lunge>(move)) {
        reach = m->reach;
    } else if (const auto *m = std::get_if<special::Pulse>(move)) {
        // A pulse ignores the row and the side: it is a square around the body's centre whose full
        // edge is reach times h.
        const float half = 0.5f * m->reach * h;
        return geometry::Rect{center, {half, half}, f.forward};
    } else {
        return std::nullopt; // a bolt carries its own square
    }
    // Moving the centre by the added half-width keeps the rear edge in place, so the box grows
    // only forwards. With a half-width of 10 and reach 1.5, the centre moves 5, the half-width
    // becomes 15, and the rear edge stays 10 behind the old centre.
    box.center += f.forward * ((reach - 1.0f) * row.half_width * h * s);
    box.half.x *= reach;
    return box;
}

// Runs in two passes: first collect the ids of everything newly struck, then apply the hits.
// Looking each target up again by id keeps the second pass valid while shots are being removed
// from the list.
void Combat::player_hits(character::Character &character, const frame::Frame &f, const geometry::Rect &box,
                         float h) {
    const std::uint8_t key = static_cast<std::uint8_t>(attack->key);
    const attacks::Row &row = attacks::table[key];
    const std::uint8_t player_layer = character.state.layer;
    // A target counts once per attack, except for the rush: one struck at 0.10 can be struck again
    // from 0.18.
    const auto fresh = [&](attack::Target target) {
        const auto known = std::find_if(attack->targets.begin(), attack->targets.end(),
                                        [&](const attack::Struck &s) { return s.target == target; });
        return known == attack->targets.end() ||
               (key == attacks::rush && attack->time >= known->time + rush_rehit);
    };

    std::vector<attack::Target> found;
    for (const enemy::Enemy &e : enemies) {
        const attack::Target target{attack::Target::Tag::Enemy, e.id};
        if (e.layer == player_layer && e.state != EnemyState::Down && e.hurtbox().overlaps(box) &&
            fresh(target)) {
            found.push_back(target);
        }
    }
    for (const Projectile &p : shots) {
        const attack::Target target{attack::Target::Tag::Shot, p.id};
        if (p.layer == player_layer && p.square().overlaps(box) && fresh(target)) {
            found.push_back(target);
        }
    }

    for (const attack::Target target : found) {
        const auto known = std::find_if(attack->targets.begin(), attack->targets.end(),
                                        [&](const attack::Struck &s) { return s.target == target; });
        // Recording the time now is what makes fresh refuse this target on the following frames,
        // or restarts the wait between rush hits.
        if (known != attack->targets.end()) {
            known->time = attack->time;
        } else {
            attack->targets.push_back({target, attack->time});
        }

        if (target.tag == attack::Target::Tag::Shot) {
            const auto shot = std::find_if(shots.begin(), shots.end(),
                                           [&](const Projectile &p) { return p.id == target.id; });
            // Swapping with the last shot avoids shifting the rest, at the cost of the list's
            // order, which nothing in this pass relies on.
            if (shot != shots.end()) {
                events.push_back(CombatEvent::Hit{0.3f, shot->position});
                *shot = shots.back(); // the last shot takes its place
                shots.pop_back();
            }
            continue;
        }

        const auto found_enemy = std::find_if(enemies.begin(), enemies.end(),
                                              [&](const enemy::Enemy &e) { return e.id == target.id; });
        if (found_enemy == enemies.end()) {
            continue;
        }
        enemy::Enemy &e = *found_enemy;
        const Vector contact = box.contact(e.hurtbox().center);
        const Vector enemy_center = e.center();
        switch (e.take_hit(key, side_byte(attack->side))) {
        case HitResult::Damaged:
            count_combo();
            shake = std::max(shake, row.slow);
            events.push_back(CombatEvent::Hit{row.strength, contact});
            break;
        case HitResult::Defeated:
            count_combo();
            shake = std::max(shake, 1.5f * row.slow);
            events.push_back(CombatEvent::Hit{0.2f + row.strength, contact});
            register_defeat(enemy_center, e.kind);
            break;
        case HitResult::Blocked:
            events.push_back(CombatEvent::Blocked{contact});
            // Being blocked throws the player up a little and back, against the side of the
            // attack.
            launch(character,
                   f.rise * 40.0f + f.forward * (attack->side == side::Side::Left ? 90.0f : -90.0f));
            shake = std::max(shake, 0.04f);
            break;
        case HitResult::Missed:
            break;
        }
        // An aerial attack bounces the player when the enemy's centre lies lower than half the
        // player's height above the feet. This follows any result, blocked included, and the max
        // keeps a faster rise.
        if (key == attacks::aerial &&
            dot(enemy_center - character.state.movement.transform.position, f.rise) < h / 2.0f) {
            auto &velocity = character.state.movement.movement.velocity;
            velocity = f.with_rise(velocity, std::max(dot(velocity, f.rise), aerial_bounce));
        }
    }
}

void Combat::stomp(enemy::Enemy &e) {
    e.flash = 0.15f;
    // hp must not be decremented at zero; such an enemy only flashes.
    if (e.hp == 0) {
        return;
    }
    e.hp -= 1;
    const Vector c = e.center();
    if (e.hp == 0) {
        e.state = EnemyState::Down;
        e.timer = 0.5f;
        // register_hit raises the combo first, so the bonus paid by register_defeat includes this
        // stomp.
        register_hit(c);
        register_defeat(c, e.kind);
        return;
    }
    // A boss loses the point but is not stunned, so its current behaviour continues.
    if (e.kind != enemy::EnemyKind::Boss) {
        e.state = EnemyState::Hurt;
        e.timer = 0.4f;
    }
    count_combo();
    shake = std::max(shake, 0.05f);
    events.push_back(CombatEvent::Hit{0.5f, c});
}

// Applies one hit unless the player is out of hits or still protected. The check on hits means
// going down is reported once, until respawn refills them; the new grace makes any second source
// in the same step harmless.
void Combat::hurt_player(character::Character &character, Vector source, const frame::Frame &f) {
    if (hits == 0 || grace > 0.0f) {
        return;
    }
    hits -= 1;
    grace = 1.0f;
    const Vector position = character.state.movement.transform.position;
    events.push_back(CombatEvent::PlayerHurt{position});
    if (hits == 0) {
        events.push_back(CombatEvent::PlayerDown{});
        downs += 1;
    }
    // The push leads away from the source along the forward axis; a source exactly level with the
    // player pushes forwards.
    const float away = dot(position - source, f.forward) >= 0.0f ? 140.0f : -140.0f;
    launch(character, f.rise * 110.0f + f.forward * away);
    combo = 0;
    combo_timer = 0.0f;
    // Dropping the attack also drops its list of struck targets. best_combo is untouched, as only
    // the running combo is lost.
    attack.reset();
    character.trigger_hurt();
    stagger = 0.3f;
    shake = std::max(shake, 0.06f);
}

} // namespace zoomfray::combat
