/*
 * Builds the full list of animation clips for one fighter style, each a named series of poses with
 * the time from one pose to the next. One guard pose, shaped by the style, is the root: small
 * helpers take a pose by value, overwrite some fields and return the copy, so nearly every pose is
 * the guard plus differences. Attack clips take their timing from the animator's phase lengths
 * multiplied by a scale, while the other clips carry fixed times. The helpers keep no state, and
 * the style changes poses, notes and some times but never the clip names or their order.
 */
#include <fightergen/motions.hpp>

#include <utility>

#include <zoomfray/character/animation_key.hpp>
#include <zoomfray/character/animator.hpp>

namespace fightergen {

namespace {

// The animator's phase lengths of an attack, by its document name.
zoomfray::character::animator::AttackPhases phases_of(std::string_view key) {
    // The lookup can come back empty. A name the animator does not know then gets a
    // default-constructed AttackPhases, so the clip is still built and no error is raised; a
    // misspelt attack name shows up only as odd timing.
    const auto attack = zoomfray::character::animation::key_of(key);
    return attack ? zoomfray::character::animator::attack_phases(*attack)
                  : zoomfray::character::animator::AttackPhases{};
}

// The guard every attack starts from and returns to.
Pose guard(const MotionStyle &s) {
    // Fields not set here, such as head, x, y and squash, keep the defaults of Pose, and every
    // pose edited from the guard inherits them.
    Pose p;
    p.lean = 0.08f;
    p.arm_f = 0.35f;
    p.elbow_f = 1.4f;
    p.arm_b = 0.1f;
    p.elbow_b = 1.3f;
    // Only the two leg values follow the stance; the knees stay fixed. A stance of 1.5 gives leg_f
    // 0.27 and leg_b -0.3, so the feet spread while the bend stays the same.
    p.leg_f = 0.18f * s.stance;
    p.knee_f = 0.2f;
    p.leg_b = -0.2f * s.stance;
    p.knee_b = 0.2f;
    return p;
}

// The pose a turn passes through: facing the viewer, limbs spread evenly on both sides, so the
// right and the left turn meet in the same middle pose.
Pose facing_front(const MotionStyle &s) {
    // Each front value has its negative on the back side, and lean is left at the Pose default
    // because the body is not turned to either side here. Keep the pairs equal and opposite when
    // changing them.
    Pose p;
    p.arm_f = 0.3f;
    p.elbow_f = 0.2f;
    p.arm_b = -0.3f;
    p.elbow_b = -0.2f;
    p.leg_f = 0.14f * s.stance;
    p.knee_f = 0.0f;
    p.leg_b = -0.14f * s.stance;
    p.knee_b = 0.0f;
    return p;
}

// Sets both fields together so that a pose off the ground always has its height too. The heights
// used below are negative, and a larger negative number means higher up. The argument is a copy,
// so the caller's pose stays grounded and can be used again.
Pose airborne(Pose p, float y) {
    p.grounded = false;
    p.y = y;
    return p;
}

// Runs f on a private copy and returns it, so one base pose can feed many variants without them
// affecting each other. Whatever f does not assign comes from the base. An assigned leg value
// replaces the stance-scaled one, so that leg no longer reacts to the stance.
template <class F> Pose edit(Pose p, F &&f) {
    f(p);
    return p;
}

// Overwrites lean and all eight arm, elbow, leg and knee values, so only the remaining fields of
// the argument survive: head, feet, x, y, squash and grounded. A tucked guard therefore looks the
// same for every stance.
Pose tuck(Pose p) {
    p.leg_f = 1.5f;
    p.knee_f = 2.3f;
    p.leg_b = 1.2f;
    p.knee_b = 2.2f;
    p.arm_f = 0.9f;
    p.elbow_f = 1.6f;
    p.arm_b = 0.7f;
    p.elbow_b = 1.6f;
    p.lean = 0.35f;
    return p;
}

Pose crouch_pose(const MotionStyle &s) {
    // Only arm_b and elbow_b still show the guard once the lines below have run. Both legs are
    // replaced, so the stance has no effect on a crouch.
    Pose p = guard(s);
    p.leg_f = 1.2f;
    p.knee_f = 2.1f;
    p.leg_b = 0.5f;
    p.knee_b = 1.9f;
    p.lean = 0.35f;
    p.arm_f = 0.8f;
    p.elbow_f = 1.3f;
    // A puddle style flattens the body on top of bending the legs. The value travels with the
    // pose, so poses built from a crouch that must keep full height set squash back to 1.0
    // themselves.
    if (s.puddle) {
        p.squash = 0.55f;
    }
    return p;
}

// Plays through and ends. Callers give the last keyframe a time of 0, since no pose follows it.
Clip once(std::string name, std::string note, std::vector<KeyFrame> frames) {
    return Clip{std::move(name), false, std::move(note), std::move(frames)};
}

// Repeats. The last keyframe needs a real time, because it is the way back to the first one; a 0
// there would make the loop jump.
Clip looping(std::string name, std::string note, std::vector<KeyFrame> frames) {
    return Clip{std::move(name), true, std::move(note), std::move(frames)};
}

// An attack on its phases: anticipation at 0, the strike from the start of the active window to its
// end (the second strike pose is the follow-through), the guard when recovery ends.
Clip attack(std::string_view key, float scale, const MotionStyle &s, Pose wind, Pose strike, Pose follow,
            std::string note) {
    // The key serves both as the clip's name and as the lookup for its phases, so the two cannot
    // drift apart.
    const auto ph = phases_of(key);
    Pose end = guard(s);
    // The wind-up pose alone decides how the clip ends. An attack that starts in the air ends in a
    // guard at that same height: aerial winds up at -4, so its last pose is the guard at -4 and
    // the body is not pulled to the ground by the animation. An attack that starts grounded ends
    // grounded, even if its strike leaves the ground.
    if (!wind.grounded) {
        end = airborne(end, wind.y);
    }
    // Each time runs from its own pose to the next. With phases of 0.1, 0.2 and 0.3 and a scale of
    // 2, the strike is reached at 0.2, the follow-through at 0.6 and the guard at 1.2. Because the
    // scale multiplies all three phases, their proportions hold.
    return once(
        std::string(key), std::move(note),
        {{wind, ph.windup * scale}, {strike, ph.active * scale}, {follow, ph.recovery * scale}, {end, 0.0f}});
}

} // namespace

// Gives callers the same guard that clips() starts from, so a figure at rest matches the first
// frame of idle for the same style.
Pose rest_pose(const MotionStyle &style) {
    return guard(style);
}

// Only attacks are stretched by k; idles, movement and reactions keep their times whatever it is.
// Every call returns the same names in the same order, attacks first.
std::vector<Clip> clips(const MotionStyle &s, float k) {
    // Shared base for most poses below. It is const, and the helpers copy it, so no clip can alter
    // the guard another one uses.
    const Pose g = guard(s);
    std::vector<Clip> out;

    // Attacks.
    Pose jab_wind = edit(g, [](Pose &p) {
        // The cocked arm goes behind the body with the elbow folded to 2.0, against 1.4 in the
        // guard. The strike straightens it to 0, so the whole reach of the jab happens during the
        // wind-up time.
        p.arm_f = -0.3f;
        p.elbow_f = 2.0f;
        p.lean = -0.05f;
    });
    Pose jab = edit(g, [](Pose &p) {
        p.arm_f = 1.55f;
        p.elbow_f = 0.0f;
        p.arm_b = -0.3f;
        p.lean = 0.22f;
        p.leg_f = 0.35f;
    });
    // Starts from the jab and not from the guard, so the arm stays out while the lean creeps from
    // 0.22 to 0.28. The pull back to the guard comes afterwards, during recovery.
    Pose jab_follow = edit(jab, [](Pose &p) {
        p.arm_f = 1.5f;
        p.lean = 0.28f;
    });
    Pose snap_wind = edit(g, [](Pose &p) {
        p.leg_f = 1.1f;
        p.knee_f = 2.0f;
        p.lean = -0.1f;
    });
    Pose snap = edit(g, [](Pose &p) {
        p.leg_f = 1.35f;
        p.knee_f = 0.1f;
        // The follow-through is edited from this pose and keeps this foot value, so the foot stays
        // set while the knee starts to fold.
        p.foot_f = 0.3f;
        p.lean = -0.3f;
        p.arm_f = -0.3f;
    });
    Pose snap_follow = edit(snap, [](Pose &p) {
        p.leg_f = 1.3f;
        p.knee_f = 0.3f;
    });
    // Both variants are stored under the name punch with the same phases, so a kicker changes what
    // is seen but neither the timing nor the name that callers look up. Exactly one of them is
    // added.
    if (s.kicker) {
        out.push_back(attack("punch", k, s, snap_wind, snap, snap_follow, "a snap kick from the front knee"));
    } else {
        out.push_back(
            attack("punch", k, s, jab_wind, jab, jab_follow, "a straight jab: cocked, thrown, retracted"));
    }
    out.push_back(attack("kick", k, s,
                         edit(g,
                              [](Pose &p) {
                                  // The raised, folded leg is the chamber. From here to the strike
                                  // the knee opens from 2.2 to 0 while the leg itself moves only
                                  // from 1.2 to 1.6, so the kick comes mostly from the knee.
                                  p.leg_f = 1.2f;
                                  p.knee_f = 2.2f;
                                  p.lean = -0.15f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  p.leg_f = 1.6f;
                                  p.knee_f = 0.0f;
                                  p.foot_f = 0.2f;
                                  p.lean = -0.4f;
                                  p.arm_f = -0.5f;
                                  p.arm_b = 0.6f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  // This pose is edited from the guard, not from the strike, so
                                  // anything left out falls back: arm_b returns from 0.6 to 0.1
                                  // and the foot to its default while the leg is still out. Repeat
                                  // a strike value here if it has to last.
                                  p.leg_f = 1.55f;
                                  p.knee_f = 0.2f;
                                  p.lean = -0.45f;
                                  p.arm_f = -0.5f;
                              }),
                         "a chambered side kick at hip height"));
    out.push_back(attack("launcher", k, s,
                         edit(g,
                              [](Pose &p) {
                                  // Both knees bend so that the strike has height to gain. It
                                  // straightens the front one to 0 and lets the rear one fall back
                                  // to the guard's 0.2, while the arm travels from 0.2 up to 2.9.
                                  p.leg_f = 0.7f;
                                  p.knee_f = 1.3f;
                                  p.leg_b = -0.1f;
                                  p.knee_b = 1.2f;
                                  p.arm_f = 0.2f;
                                  p.elbow_f = 1.8f;
                                  p.lean = 0.3f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  p.arm_f = 2.9f;
                                  p.elbow_f = 0.15f;
                                  p.lean = -0.1f;
                                  p.leg_f = 0.1f;
                                  p.knee_f = 0.0f;
                                  p.foot_b = -0.5f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  p.arm_f = 3.0f;
                                  p.elbow_f = 0.3f;
                                  p.lean = -0.15f;
                              }),
                         "an uppercut from a crouch"));
    // All three poses share the height -4, and attack() gives the closing guard the same one, so
    // the clip adds no rise or fall of its own.
    out.push_back(attack("aerial", k, s, airborne(tuck(g), -4.0f),
                         airborne(edit(g,
                                       [](Pose &p) {
                                           p.leg_f = 1.4f;
                                           p.knee_f = 0.0f;
                                           p.leg_b = -0.5f;
                                           p.knee_b = 1.2f;
                                           p.lean = -0.25f;
                                           p.arm_f = -0.6f;
                                           p.arm_b = 0.7f;
                                       }),
                                  -4.0f),
                         airborne(edit(g,
                                       [](Pose &p) {
                                           p.leg_f = 1.35f;
                                           p.knee_f = 0.2f;
                                           p.leg_b = -0.4f;
                                           p.knee_b = 1.3f;
                                           p.lean = -0.2f;
                                       }),
                                  -4.0f),
                         "a flying kick held through the whole active window"));
    // The lunge is carried by x as well as by the lean: 3 here and 5 in the next pose, with the
    // guard's own x restored only by the last keyframe.
    Pose rush_a = edit(g, [](Pose &p) {
        p.lean = 0.6f;
        p.arm_f = 1.5f;
        p.elbow_f = 0.0f;
        p.arm_b = -0.8f;
        p.leg_f = 0.7f;
        p.knee_f = 0.3f;
        p.leg_b = -0.6f;
        p.knee_b = 0.5f;
        p.x = 3.0f;
    });
    // Only x and the legs differ from the first strike pose, so the arm stays locked out while the
    // body keeps driving forward.
    Pose rush_b = edit(rush_a, [](Pose &p) {
        p.x = 5.0f;
        p.leg_f = 0.4f;
        p.leg_b = -0.8f;
    });
    {
        // Built by hand because attack() has room for a single strike pose and this one needs two.
        const auto ph = phases_of("rush");
        // The active window is split into two equal halves, so the five keyframes still add up to
        // windup, active and recovery times k. With an active phase of 0.4 and k at 1, the second
        // strike pose comes 0.2 after the first, and the follow-through another 0.2 later.
        out.push_back(once("rush", "a lunging dash punch that keeps driving through its long active window",
                           {{edit(g,
                                  [](Pose &p) {
                                      p.lean = 0.25f;
                                      p.arm_f = -0.2f;
                                      p.elbow_f = 1.8f;
                                  }),
                             ph.windup * k},
                            {rush_a, ph.active * 0.5f * k},
                            {rush_b, ph.active * 0.5f * k},
                            {edit(rush_b,
                                  [](Pose &p) {
                                      p.lean = 0.4f;
                                      p.arm_f = 1.3f;
                                  }),
                             ph.recovery * k},
                            {g, 0.0f}}));
    }
    out.push_back(attack("cross", k, s,
                         edit(g,
                              [](Pose &p) {
                                  // The lead arm begins almost where the jab's follow-through
                                  // leaves it, 1.4 against 1.5, so the two punches join up when
                                  // the style is not a kicker. The strike then pulls this arm in
                                  // as the rear one goes out.
                                  p.arm_f = 1.4f;
                                  p.elbow_f = 0.3f;
                                  p.arm_b = -0.4f;
                                  p.elbow_b = 1.9f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  p.arm_b = 1.55f;
                                  p.elbow_b = 0.0f;
                                  p.arm_f = 0.1f;
                                  p.elbow_f = 1.8f;
                                  p.lean = 0.3f;
                                  p.foot_b = 0.4f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  p.arm_b = 1.5f;
                                  p.elbow_b = 0.1f;
                                  p.arm_f = 0.1f;
                                  p.elbow_f = 1.8f;
                                  p.lean = 0.32f;
                              }),
                         "the rear hand follows the jab"));
    out.push_back(attack("finisher", k, s,
                         edit(g,
                              [](Pose &p) {
                                  p.lean = 0.3f;
                                  p.leg_f = 0.6f;
                                  p.knee_f = 1.4f;
                                  p.arm_f = 1.0f;
                                  p.arm_b = -1.0f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  // At 2.1 the leg goes well above the 1.6 of the plain kick, and
                                  // the lean of -0.6 tips the body back against it.
                                  p.leg_f = 2.1f;
                                  p.knee_f = 0.0f;
                                  p.lean = -0.6f;
                                  p.arm_f = -0.9f;
                                  p.arm_b = 1.2f;
                                  p.elbow_b = 0.2f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  p.leg_f = 2.0f;
                                  p.knee_f = 0.2f;
                                  p.lean = -0.55f;
                                  p.arm_f = -0.9f;
                              }),
                         "a high roundhouse kick with the arms flung for balance"));
    out.push_back(attack("spike", k, s,
                         airborne(edit(g,
                                       [](Pose &p) {
                                           // Both arms start overhead and the strike brings them
                                           // down to 0.9 and 0.8. The lean flips from -0.2 to 0.55
                                           // in the same step, so the trunk adds to the swing.
                                           p.arm_f = 2.9f;
                                           p.elbow_f = 0.3f;
                                           p.arm_b = 2.7f;
                                           p.elbow_b = 0.3f;
                                           p.lean = -0.2f;
                                           p.leg_f = 0.5f;
                                           p.knee_f = 1.0f;
                                       }),
                                  -4.0f),
                         airborne(edit(g,
                                       [](Pose &p) {
                                           p.arm_f = 0.9f;
                                           p.elbow_f = 0.1f;
                                           p.arm_b = 0.8f;
                                           p.elbow_b = 0.1f;
                                           p.lean = 0.55f;
                                           p.leg_f = 0.6f;
                                           p.knee_f = 1.4f;
                                           p.leg_b = -0.3f;
                                           p.knee_b = 1.0f;
                                       }),
                                  -4.0f),
                         airborne(edit(g,
                                       [](Pose &p) {
                                           p.arm_f = 0.7f;
                                           p.elbow_f = 0.2f;
                                           p.arm_b = 0.6f;
                                           p.lean = 0.5f;
                                       }),
                                  -4.0f),
                         "a double-fisted hammer swung down through the air"));
    out.push_back(attack("special", k, s,
                         edit(g,
                              [](Pose &p) {
                                  p.arm_f = -0.2f;
                                  p.elbow_f = 2.2f;
                                  p.arm_b = -0.3f;
                                  p.elbow_b = 2.2f;
                                  p.lean = -0.1f;
                                  p.leg_f = 0.4f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  p.arm_f = 1.55f;
                                  p.elbow_f = 0.0f;
                                  p.arm_b = 1.45f;
                                  p.elbow_b = 0.05f;
                                  p.lean = 0.15f;
                                  p.leg_f = 0.45f;
                                  p.leg_b = -0.35f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  // Nearly the same as the strike, with the arms only 0.05
                                  // further. The active window thus reads as a held push with a
                                  // little drift, not as a second movement.
                                  p.arm_f = 1.6f;
                                  p.elbow_f = 0.0f;
                                  p.arm_b = 1.5f;
                                  p.elbow_b = 0.0f;
                                  p.lean = 0.2f;
                                  p.leg_f = 0.45f;
                                  p.leg_b = -0.35f;
                              }),
                         "both palms pushed out in one burst"));
    out.push_back(attack("special_side", k, s,
                         edit(g,
                              [](Pose &p) {
                                  p.lean = 0.1f;
                                  p.leg_f = 0.5f;
                                  p.knee_f = 1.2f;
                                  p.arm_f = 0.0f;
                                  p.elbow_f = 2.0f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  p.lean = 0.75f;
                                  // x moves to 4 at the strike and 6 at the follow-through, so the
                                  // body slides on through the active window. The closing guard
                                  // does not set x, which brings the figure back during recovery.
                                  p.x = 4.0f;
                                  p.arm_f = 1.5f;
                                  p.elbow_f = 0.0f;
                                  p.arm_b = -1.3f;
                                  p.leg_f = 0.9f;
                                  p.knee_f = 0.6f;
                                  p.leg_b = -0.9f;
                                  p.knee_b = 0.1f;
                              }),
                         edit(g,
                              [](Pose &p) {
                                  p.lean = 0.7f;
                                  p.x = 6.0f;
                                  p.arm_f = 1.45f;
                                  p.elbow_f = 0.1f;
                                  p.arm_b = -1.2f;
                                  p.leg_f = 0.9f;
                                  p.knee_f = 0.7f;
                                  p.leg_b = -0.85f;
                              }),
                         "a long side lunge with the lead hand out"));
    out.push_back(attack("special_up", k, s,
                         edit(g,
                              [](Pose &p) {
                                  // Grounded on purpose: the bent knees load the jump, and since
                                  // attack() looks at this pose only, the clip finishes in a
                                  // grounded guard although the two poses after it are at -6 and
                                  // -7.
                                  p.leg_f = 0.9f;
                                  p.knee_f = 1.6f;
                                  p.leg_b = 0.3f;
                                  p.knee_b = 1.6f;
                                  p.lean = 0.3f;
                                  p.arm_f = 0.3f;
                                  p.arm_b = 0.2f;
                              }),
                         airborne(edit(g,
                                       [](Pose &p) {
                                           p.arm_f = 3.0f;
                                           p.elbow_f = 0.1f;
                                           p.arm_b = 2.8f;
                                           p.elbow_b = 0.1f;
                                           p.leg_f = 0.1f;
                                           p.knee_f = 0.2f;
                                           p.leg_b = -0.1f;
                                           p.knee_b = 0.3f;
                                           p.lean = 0.0f;
                                       }),
                                  -6.0f),
                         airborne(edit(g,
                                       [](Pose &p) {
                                           p.arm_f = 2.9f;
                                           p.elbow_f = 0.2f;
                                           p.arm_b = 2.7f;
                                           p.leg_f = 0.3f;
                                           p.knee_f = 0.6f;
                                           p.lean = 0.05f;
                                       }),
                                  -7.0f),
                         "a rising strike with both arms overhead"));
    // The height changes inside this attack, from -5 in the tuck to -2 at the strike and -1 in the
    // follow-through, so the body comes down with the feet. Aerial and spike stay at one height
    // instead.
    out.push_back(attack("special_down", k, s, airborne(tuck(g), -5.0f),
                         airborne(edit(g,
                                       [](Pose &p) {
                                           p.leg_f = 0.05f;
                                           p.knee_f = 0.0f;
                                           p.leg_b = -0.05f;
                                           p.knee_b = 0.0f;
                                           p.arm_f = 2.6f;
                                           p.arm_b = 2.4f;
                                           p.elbow_f = 0.3f;
                                           p.lean = 0.0f;
                                       }),
                                  -2.0f),
                         airborne(edit(g,
                                       [](Pose &p) {
                                           p.leg_f = 0.1f;
                                           p.knee_f = 0.1f;
                                           p.leg_b = -0.1f;
                                           p.arm_f = 2.4f;
                                           p.arm_b = 2.2f;
                                       }),
                                  -1.0f),
                         "a stomp driven straight down, arms thrown up"));

    // Standing and moving.
    Pose breathe = edit(g, [](Pose &p) {
        p.lean = 0.12f;
        p.arm_f = 0.3f;
        p.elbow_f = 1.5f;
        p.knee_f = 0.3f;
        p.knee_b = 0.3f;
    });
    // A full breath takes 1.6: 0.8 out to the second pose and 0.8 back.
    out.push_back(looping("idle", "the guard, breathing", {{g, 0.8f}, {breathe, 0.8f}}));
    // Both idle extras begin and end on the plain guard, so they can be slotted between idle
    // cycles without a jump in the pose. This one lasts 1.3 and the stretch 1.2.
    Pose look = edit(g, [](Pose &p) {
        p.head = -0.45f;
        p.lean = -0.05f;
        p.arm_f = 0.1f;
        p.elbow_f = 0.6f;
        p.arm_b = 0.0f;
        p.elbow_b = 0.4f;
    });
    out.push_back(
        once("idle_look", "a glance up and over the shoulder",
             {{g, 0.3f}, {look, 0.7f}, {edit(look, [](Pose &p) { p.head = -0.3f; }), 0.3f}, {g, 0.0f}}));
    Pose stretch = edit(g, [](Pose &p) {
        p.arm_f = 2.9f;
        p.elbow_f = 0.2f;
        p.arm_b = 2.7f;
        p.elbow_b = 0.2f;
        p.lean = -0.15f;
        p.head = -0.2f;
        p.knee_f = 0.0f;
        p.knee_b = 0.0f;
        p.foot_b = -0.3f;
    });
    out.push_back(once(
        "idle_stretch", "arms up, a long stretch, back to guard",
        {{g, 0.3f}, {stretch, 0.5f}, {edit(stretch, [](Pose &p) { p.lean = -0.3f; }), 0.4f}, {g, 0.0f}}));
    // Makes the four poses of a gait from a few numbers: reach for the step width, lift for the
    // knee of the swinging leg, swing for the arms. Walk and run share this code, so a change to
    // the pattern affects both.
    auto stride = [&](float reach, float lift, float swing, float lean, float arm_bend, bool flight,
                      float bob) {
        Pose a = g;
        a.lean = lean;
        // The legs open evenly to both sides, and the arms below get the opposite signs, so each
        // arm swings against the leg on its own side. With reach 0.42 and a stance of 1, the legs
        // are at 0.42 and -0.42.
        a.leg_f = reach * s.stance;
        a.knee_f = 0.1f;
        a.leg_b = -reach * s.stance;
        a.knee_b = lift * 0.5f;
        a.arm_f = -swing;
        a.elbow_f = arm_bend;
        a.arm_b = swing;
        a.elbow_b = arm_bend;
        Pose pass = g;
        pass.lean = lean;
        // The front leg carries the weight almost upright while the rear one comes through with
        // its knee fully lifted. For the walk the rear leg goes from -0.42 over 0.168 here to 0.42
        // in the next contact.
        pass.leg_f = 0.05f;
        pass.knee_f = 0.15f;
        pass.leg_b = reach * 0.4f;
        pass.knee_b = lift;
        pass.arm_f = 0.0f;
        pass.elbow_f = arm_bend;
        pass.arm_b = 0.0f;
        pass.elbow_b = arm_bend;
        // Must come before the second passing pose is copied, so that both passing beats leave the
        // ground. bob counts only with flight set: the run's 2.0 at a bounce of 1 gives a height
        // of -2, while the walk passes false and stays grounded.
        if (flight) {
            pass = airborne(pass, -bob * s.bounce);
        }
        // The second half of the cycle is the first with front and back limbs exchanged, which
        // keeps both steps identical. The elbows need no swap because both hold arm_bend.
        Pose b = a;
        std::swap(b.leg_f, b.leg_b);
        std::swap(b.knee_f, b.knee_b);
        std::swap(b.arm_f, b.arm_b);
        // Only legs and knees are exchanged; both arms are at 0 in the passing pose and both
        // elbows are equal, so swapping them would change nothing.
        Pose pass_b = pass;
        std::swap(pass_b.leg_f, pass_b.leg_b);
        std::swap(pass_b.knee_f, pass_b.knee_b);
        // The order is the playing order: contact, passing, opposite contact, opposite passing.
        // Callers pick the poses by index and rely on it.
        return std::vector<Pose>{a, pass, b, pass_b};
    };
    {
        // Four beats of 0.15 make a cycle of 0.6; the run below needs 0.36 for the same four.
        auto w = stride(0.42f, 0.9f, 0.35f, 0.08f, 0.5f, false, 0.0f);
        out.push_back(looping("walk", "four beats: contact, passing, contact, passing",
                              {{w[0], 0.15f}, {w[1], 0.15f}, {w[2], 0.15f}, {w[3], 0.15f}}));
        auto r = stride(0.8f, 1.9f, 0.8f, 0.32f, 1.4f, true, 2.0f);
        out.push_back(looping("run", "a leaning sprint with a flight phase on each passing beat",
                              {{r[0], 0.09f}, {r[1], 0.09f}, {r[2], 0.09f}, {r[3], 0.09f}}));
    }
    Pose brake = edit(g, [&](Pose &p) {
        p.lean = -0.35f;
        // The braced front leg scales with the stance, which is why this edit captures the style.
        // The second keyframe changes only lean and arm_f slightly, so the loop trembles and does
        // not swing.
        p.leg_f = 0.7f * s.stance;
        p.knee_f = 0.0f;
        p.foot_f = 0.5f;
        p.leg_b = -0.1f;
        p.knee_b = 1.2f;
        p.arm_f = 1.2f;
        p.elbow_f = 0.3f;
        p.arm_b = -0.8f;
    });
    out.push_back(looping("brake", "heels dug in, leaning back against the slide",
                          {{brake, 0.12f},
                           {edit(brake,
                                 [](Pose &p) {
                                     p.lean = -0.4f;
                                     p.arm_f = 1.3f;
                                 }),
                            0.12f}}));
    Pose front = facing_front(s);
    // The front pose is listed twice so that it stands still for 0.08 after the 0.14 spent
    // turning. Unlike most grounded one-shot clips, this one does not return to the guard.
    out.push_back(once("turn", "from the guard to facing front, held; both sides end in this same pose",
                       {{g, 0.14f}, {front, 0.08f}, {front, 0.0f}}));
    // Also the base of the take-off and landing poses further down, so a change to the crouch
    // reaches jump, land and both layer hops.
    Pose c = crouch_pose(s);
    out.push_back(looping("crouch", "low guard, breathing",
                          {{c, 0.7f}, {edit(c, [](Pose &p) { p.lean = 0.42f; }), 0.7f}}));
    Pose sl = edit(g, [&](Pose &p) {
        p.lean = -0.8f;
        p.leg_f = 1.45f;
        p.knee_f = 0.1f;
        p.leg_b = 0.7f;
        p.knee_b = 1.7f;
        p.arm_f = 1.2f;
        p.elbow_f = 0.4f;
        p.arm_b = -1.4f;
        p.elbow_b = 0.2f;
        p.foot_f = 0.4f;
    });
    // Replaces the whole slide pose and merges nothing from it. The legs then come from the
    // crouch, and squash drops to 0.28, about half of the crouch's 0.55.
    if (s.puddle) {
        sl = edit(crouch_pose(s), [](Pose &p) {
            p.squash = 0.28f;
            p.lean = 0.9f;
            p.arm_f = 1.4f;
            p.arm_b = -1.2f;
        });
    }
    // The lean is lowered relative to the pose because two very different bases arrive here: -0.8
    // becomes -0.85 for the normal slide and 0.9 becomes 0.85 for the puddle. A fixed value would
    // suit only one of them.
    out.push_back(looping(
        "slide", s.puddle ? "melted into a puddle, sliding under everything" : "a low feet-first slide",
        {{sl, 0.2f}, {edit(sl, [](Pose &p) { p.lean -= 0.05f; }), 0.2f}}));
    Pose ws = airborne(edit(g,
                            [](Pose &p) {
                                p.lean = -0.15f;
                                p.arm_b = -2.5f;
                                p.elbow_b = -0.3f;
                                p.arm_f = 0.6f;
                                p.elbow_f = 1.0f;
                                p.leg_b = -0.4f;
                                p.knee_b = 1.0f;
                                p.leg_f = 0.5f;
                                p.knee_f = 1.1f;
                            }),
                       -2.0f);
    // Only the rear arm moves, from -2.5 to -2.6 and back, so the dragging hand is the single sign
    // of motion while the body stays still.
    out.push_back(looping("wall_slide", "back to the wall, one hand dragging on it",
                          {{ws, 0.2f}, {edit(ws, [](Pose &p) { p.arm_b = -2.6f; }), 0.2f}}));

    // In the air.
    Pose launch = edit(c, [](Pose &p) {
        // Cancels the flattening a puddle style brings in from the crouch, so the body has full
        // height at take-off. Jump and both layer hops open with this pose for 0.06.
        p.squash = 1.0f;
        p.lean = 0.3f;
        p.arm_b = -0.6f;
        p.arm_f = -0.5f;
    });
    Pose rise = airborne(edit(g,
                              [](Pose &p) {
                                  p.arm_f = 2.6f;
                                  p.elbow_f = 0.3f;
                                  p.arm_b = 2.2f;
                                  p.elbow_b = 0.4f;
                                  p.leg_f = 0.3f;
                                  p.knee_f = 0.5f;
                                  p.leg_b = -0.2f;
                                  p.knee_b = 0.9f;
                                  p.foot_b = -0.4f;
                                  p.lean = 0.05f;
                              }),
                         -3.0f);
    // Ends airborne in a tuck, not in the guard. The tuck's own lean of 0.35 is cut to 0.2, which
    // keeps the body more upright at the top.
    out.push_back(once("jump", "crouch, stretch up, tuck at the top",
                       {{launch, 0.06f},
                        {rise, 0.22f},
                        {airborne(edit(tuck(g), [](Pose &p) { p.lean = 0.2f; }), -3.0f), 0.0f}}));
    Pose fall = airborne(edit(g,
                              [&](Pose &p) {
                                  // A floaty style spreads the arms to 1.9 and -1.9, one to each
                                  // side; other styles hold both on the same side at 1.4 and 1.0.
                                  p.arm_f = s.floaty ? 1.9f : 1.4f;
                                  p.elbow_f = 0.5f;
                                  p.arm_b = s.floaty ? -1.9f : 1.0f;
                                  p.elbow_b = 0.6f;
                                  p.leg_f = 0.4f;
                                  p.knee_f = 0.7f;
                                  p.leg_b = -0.15f;
                                  p.knee_b = 0.5f;
                                  p.lean = -0.05f;
                              }),
                         -2.0f);
    // Relative changes keep the small wave valid for both arm settings: arm_f goes from 1.9 to 2.1
    // or from 1.4 to 1.6, and the height from -2 to -2.5. A floaty style takes 0.9 for the loop
    // instead of 0.5.
    out.push_back(looping(
        "fall", s.floaty ? "arms spread like a petal on the wind" : "arms up, legs reaching for the ground",
        {{fall, s.floaty ? 0.45f : 0.25f},
         {edit(fall,
               [](Pose &p) {
                   p.arm_f += 0.2f;
                   p.knee_f += 0.2f;
                   p.y -= 0.5f;
               }),
          s.floaty ? 0.45f : 0.25f}}));
    Pose squat = edit(c, [&](Pose &p) {
        // The impact presses a puddle style slightly flatter than its crouch, 0.5 against 0.55.
        // Other styles get 1.0 and show the landing in the knees alone.
        p.squash = s.puddle ? 0.5f : 1.0f;
        p.arm_f = 1.0f;
        p.arm_b = -0.6f;
        p.lean = 0.4f;
    });
    // The middle keyframe is the guard with both knees still at 0.6, so the body comes up in two
    // steps. The clip lasts 0.2, or 0.24 for a floaty style, whose deep pose is held longer.
    out.push_back(once("land", "the knees take the landing, then back to guard",
                       {{squat, s.floaty ? 0.14f : 0.1f},
                        {edit(g,
                              [](Pose &p) {
                                  p.knee_f = 0.6f;
                                  p.knee_b = 0.6f;
                                  p.leg_f = 0.4f;
                              }),
                         0.1f},
                        {g, 0.0f}}));
    Pose push = airborne(edit(g,
                              [](Pose &p) {
                                  p.lean = 0.2f;
                                  // The rear leg is stretched far back and almost straight, which
                                  // shows the push against the wall behind. The next pose relaxes
                                  // it to -0.5 as the height goes from -2 to -3.
                                  p.leg_b = -0.9f;
                                  p.knee_b = 0.1f;
                                  p.leg_f = 0.6f;
                                  p.knee_f = 1.4f;
                                  p.arm_f = 1.6f;
                                  p.elbow_f = 0.3f;
                                  p.arm_b = -1.2f;
                              }),
                         -2.0f);
    out.push_back(once("wall_jump", "a kick off the wall into a tuck",
                       {{push, 0.1f},
                        {airborne(edit(g,
                                       [](Pose &p) {
                                           p.arm_f = 2.4f;
                                           p.arm_b = 2.0f;
                                           p.leg_b = -0.5f;
                                           p.knee_b = 0.6f;
                                           p.lean = 0.1f;
                                       }),
                                  -3.0f),
                         0.2f},
                        {airborne(tuck(g), -3.0f), 0.0f}}));
    Pose dart = airborne(edit(g,
                              [](Pose &p) {
                                  p.lean = 1.0f;
                                  p.arm_f = 1.6f;
                                  p.elbow_f = 0.2f;
                                  p.arm_b = -0.4f;
                                  p.elbow_b = 0.2f;
                                  p.leg_f = -0.3f;
                                  p.knee_f = 0.6f;
                                  p.leg_b = -0.8f;
                                  p.knee_b = 0.2f;
                                  p.head = -0.5f;
                              }),
                         -3.0f);
    // All three keyframes are the same pose with a different lean: 0.7 going in, 1.0 at full
    // stretch, 0.8 at the end. The full lean gets most of the time, being reached after 0.05 and
    // eased off over the next 0.22.
    out.push_back(once("dash", "streamlined, leading with the fist",
                       {{edit(dart, [](Pose &p) { p.lean = 0.7f; }), 0.05f},
                        {dart, 0.22f},
                        {edit(dart, [](Pose &p) { p.lean = 0.8f; }), 0.0f}}));

    // Situations.
    Pose hit = edit(g, [](Pose &p) {
        p.lean = -0.55f;
        p.head = -0.5f;
        p.arm_f = 1.8f;
        p.elbow_f = 0.3f;
        p.arm_b = -1.6f;
        p.elbow_b = 0.4f;
        p.leg_f = 0.6f;
        p.knee_f = 0.4f;
        p.leg_b = -0.3f;
        p.knee_b = 0.6f;
        // The recoil also shifts the body back, to -2 and then -3. The third keyframe is edited
        // from the guard and not from this pose, so the shift is undone before the clip reaches
        // its last pose.
        p.x = -2.0f;
    });
    out.push_back(once("hurt", "a clear recoil: thrown back, head snapped, then the guard again",
                       {{hit, 0.1f},
                        {edit(hit,
                              [](Pose &p) {
                                  p.lean = -0.7f;
                                  p.x = -3.0f;
                                  p.head = -0.6f;
                              }),
                         0.2f},
                        {edit(g,
                              [](Pose &p) {
                                  p.lean = -0.1f;
                                  p.knee_f = 0.6f;
                                  p.knee_b = 0.6f;
                              }),
                         0.1f},
                        {g, 0.0f}}));
    Pose cheer = edit(g, [](Pose &p) {
        p.arm_f = 2.95f;
        p.elbow_f = 0.5f;
        p.arm_b = 0.3f;
        p.elbow_b = 1.9f;
        p.lean = -0.1f;
        p.head = -0.3f;
        p.knee_f = 0.0f;
        p.knee_b = 0.0f;
        p.leg_f = 0.25f;
        p.leg_b = -0.25f;
    });
    // The same cheer is used in the air and on the ground: airborne() changes only its copy, so
    // the keyframe after it lands the figure with the arms unchanged. The clip ends on the raised
    // fist and not on the guard, which leaves a pose to freeze on.
    out.push_back(once("win", "a crouch, then a fist thrown up and held for the freeze-frame",
                       {{g, 0.15f},
                        {edit(crouch_pose(s), [](Pose &p) { p.squash = 1.0f; }), 0.15f},
                        {airborne(cheer, -2.0f), 0.2f},
                        {cheer, 0.6f},
                        {edit(cheer, [](Pose &p) { p.arm_f = 3.05f; }), 0.0f}}));
    Pose gather = edit(crouch_pose(s), [](Pose &p) {
        // Like the take-off pose, this one undoes a puddle style's flattening, so the burst that
        // follows does not have to change the body's height.
        p.squash = 1.0f;
        p.arm_f = 0.6f;
        p.elbow_f = 2.4f;
        p.arm_b = 0.5f;
        p.elbow_b = 2.4f;
        p.head = 0.4f;
    });
    // Based on the facing pose, so the arms and legs open by the same amount on both sides. The
    // legs are set to a fixed 0.35, wider than the facing pose at a stance of 1, and no longer
    // depend on the stance.
    Pose burst = edit(facing_front(s), [](Pose &p) {
        p.arm_f = 2.2f;
        p.elbow_f = 0.0f;
        p.arm_b = -2.2f;
        p.elbow_b = 0.0f;
        p.leg_f = 0.35f;
        p.leg_b = -0.35f;
        p.head = -0.2f;
    });
    out.push_back(once("transform", "power gathered in a crouch, released with the arms flung wide",
                       {{g, 0.1f},
                        {gather, 0.35f},
                        {burst, 0.3f},
                        {edit(burst,
                              [](Pose &p) {
                                  p.arm_f = 2.3f;
                                  p.arm_b = -2.3f;
                              }),
                         0.15f},
                        {g, 0.0f}}));
    Pose ball = airborne(edit(tuck(g),
                              [](Pose &p) {
                                  p.lean = 0.6f;
                                  p.head = 0.3f;
                              }),
                         -4.0f);
    // Both keyframes hold the same pose, so the clip itself contains no rotation, only the tuck.
    out.push_back(once("salto", "tucked into a ball for the roll", {{ball, 0.1f}, {ball, 0.0f}}));
    // Reuses the take-off, rise and fall poses of the jump, so edits to those show up here too.
    // The lean stays negative after the take-off, which turns the hop backwards, and the fall pose
    // still brings in the floaty arm_f and arm_b for the last keyframe.
    out.push_back(once("layer_back", "a hop back into the far layer, shoulders turned away",
                       {{launch, 0.06f},
                        {airborne(edit(rise,
                                       [](Pose &p) {
                                           p.lean = -0.2f;
                                           p.arm_f = 2.0f;
                                           p.arm_b = -1.0f;
                                       }),
                                  -3.0f),
                         0.2f},
                        {airborne(edit(fall, [](Pose &p) { p.lean = -0.1f; }), -2.0f), 0.0f}}));
    // The counterpart of the back hop with the same times, 0.06 and 0.2, so both layer changes
    // last equally long. A forward lean and both arms at positive values tell them apart.
    out.push_back(once("layer_front", "a hop forward into the near layer, arms out front",
                       {{launch, 0.06f},
                        {airborne(edit(rise,
                                       [](Pose &p) {
                                           p.lean = 0.3f;
                                           p.arm_f = 1.3f;
                                           p.arm_b = 1.1f;
                                       }),
                                  -3.0f),
                         0.2f},
                        {airborne(edit(fall, [](Pose &p) { p.lean = 0.2f; }), -2.0f), 0.0f}}));
    return out;
}

} // namespace fightergen
