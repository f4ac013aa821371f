// The fifteen fighters: proportions from their ratings, the roster colour as the main hue with a
// dark outline tone and one accent, and the details each description names.
#include <fightergen/catalogue.hpp>
#include <fightergen/figure.hpp>

#include <fmt/format.h>
#include <functional>
#include <string_view>

#include <zoomfray/roster/roster.hpp>

namespace fightergen {

namespace {

// Builds the texts of the shared base and of the fighter documents from a table of designs.
// designs() pairs measurements and a motion style with a draw function; catalogue() runs that
// function on an empty Figure, then hands the Figure to write_document together with the same
// Build. Draw functions place their points in bone frames instead of at fixed coordinates, so an
// outline follows the joints from pose to pose. Calls on the Figure add paths in paint order, so
// whatever lies behind the body has to be drawn first. Main hues and the attack pace come from the
// roster entry with the design's id.
struct Palette {
    std::string main, dark, shade, accent;
};

Palette palette_of(const zoomfray::roster::CharacterDef &def, std::string accent) {
    // Each channel takes two digits with a leading zero, so a channel of 10 becomes 0a and the
    // text keeps the six digits that shade() works on.
    std::string main = fmt::format("{:02x}{:02x}{:02x}", def.color[0], def.color[1], def.color[2]);
    // The outline tone keeps 32 percent of each channel and the far-limb tone 72 percent: a
    // channel of 200 becomes about 64 and 144.
    return {main, shade(main, 0.32f), shade(main, 0.72f), std::move(accent)};
}

// Bone lengths for a height: legs, head and arms as fractions of the height.
Build body(float height, float legs, float head, float arms) {
    Build b;
    b.height = height;
    b.ankle = 1.0f;
    // The head fraction measures the diameter: 0.24 of 32 is 7.68, a radius of 3.84. Hats, ears
    // and hoods are not part of the height.
    b.head_r = height * head * 0.5f;
    b.neck = height * 0.03f;
    // One fraction covers the whole leg, split evenly, so the knee sits halfway; the arm and its
    // elbow work the same way.
    float leg = height * legs;
    b.thigh = leg * 0.5f;
    b.shin = leg * 0.5f;
    // The torso takes what the other parts leave, so the stacked parts add up to the height. For
    // body(32, 0.44, 0.24, 0.42) that is 32 - 1 - 14.08 - 0.96 - 7.68 = 8.28. Raising the leg or
    // head fraction shortens it, and the fractions must leave a positive rest.
    b.torso = height - b.ankle - leg - b.neck - 2.0f * b.head_r;
    float arm = height * arms;
    b.upper_arm = arm * 0.5f;
    b.forearm = arm * 0.5f;
    b.foot = height * 0.1f;
    return b;
}

// Frames of the shared bones, so that the designs read as sentences.
Local head_at(float along, float across) {
    // With t at 1 the offsets start on the head joint, the centre of the head: along leads to the
    // crown, across to the face. head_at(r, 0) is the crown and head_at(0, -r) the back of the
    // head when r is the head radius.
    return {"chest", "head", 1.0f, along, across};
}
// Here across comes before along, the reverse of head_at and Local. A negative across lies on the
// back, and t may leave the bone: on a torso of 8.28, a t of -0.5 is 4.14 below the hip and 1.1 is
// 0.83 above the chest.
Local torso_at(float t, float across, float along = 0.0f) {
    return {"hip", "chest", t, along, across};
}

// One entry becomes one document. Two entries may share an id, as a normal and a boosted form do,
// but each needs its own file, or the later text would replace the earlier one.
struct Design {
    // Has to be an id the roster knows, because the attack pace is read from the entry found for
    // it.
    std::string_view id;
    // Lies one directory deep, since the import path that catalogue() sets climbs a single level
    // to reach common. A dash in it marks a boosted form there.
    std::string file;
    std::string title;
    Build build;
    MotionStyle style;
    float attack_time_scale;
    std::vector<std::string> about;
    // Called after designs() has returned, so a function stored here must not hold references to
    // that function's locals. It gets the Build because features on the head are sized by the head
    // radius.
    std::function<void(Figure &, const Build &)> draw;
};

// The far limbs and the near limbs of a fleshed figure.
void far_limbs(Figure &f, const Palette &c, float leg_w, float arm_w) {
    // Belongs before the torso: these limbs start right on the hip and chest joints, and the torso
    // painted later covers those ends.
    f.note("far leg and arm, a shade darker");
    f.limb("leg_far", c.shade, c.dark, leg_w, "M hip L knee_b L foot_b L foot_b_tip");
    f.limb("arm_far", c.shade, c.dark, arm_w, "M chest L elbow_b L hand_b");
}
// Uses the front joints and the full main colour, which sets it apart from the shaded far leg. The
// designs call it after the body, so the thigh lies over the torso or skirt.
void near_leg(Figure &f, const Palette &c, float leg_w) {
    f.limb("leg_near", c.main, c.dark, leg_w, "M hip L knee_f L foot_f L foot_f_tip");
}
// The designs paint this after the near leg, so that a hand swinging past the thigh stays in front
// of it.
void near_arm(Figure &f, const Palette &c, float arm_w) {
    f.limb("arm_near", c.main, c.dark, arm_w, "M chest L elbow_f L hand_f");
}
// The widths give the distance between outline corners, half to each side of the bone: a chest_w
// of 7.5 puts corners at 3.75 in front and behind. Because blob() rounds through the midpoints
// between corners, the painted body comes out narrower than these numbers.
void torso(Figure &f, const Palette &c, float hip_w, float chest_w, std::string_view colour = {}) {
    f.note("the torso, hung on the hip-to-chest bone");
    std::string draw = f.blob("torso", {torso_at(0.0f, -hip_w * 0.5f, -1.0f),
                                        torso_at(0.0f, hip_w * 0.5f, -1.0f), torso_at(1.0f, chest_w * 0.5f),
                                        torso_at(1.0f, 0.0f, 2.0f), torso_at(1.0f, -chest_w * 0.5f)});
    // A caller that leaves out the colour gets the main hue; a coat or other garment passes its
    // own.
    f.fill("torso", colour.empty() ? c.main : colour, draw, c.dark, 1.2f);
}
// Equal radii make a circle on the head joint. The eye is a separate, later path, so it stays on
// top of the skin, and eye_across moves it toward the face in head radii.
void head(Figure &f, const Palette &c, const Build &b, std::string_view skin, float eye_across = 0.45f) {
    f.note("the head and its eye, looking along the facing");
    f.fill("head", skin, f.ellipse("head", head_at(0, 0), b.head_r, b.head_r), c.dark, 1.2f);
    // The larger radius runs along the bone, giving an upright oval. With a head radius of 3.84
    // and the default eye_across, its centre is 0.38 above and 1.73 in front of the head centre.
    f.fill("eye", "1a1420",
           f.ellipse("eye", head_at(b.head_r * 0.1f, b.head_r * eye_across), b.head_r * 0.22f,
                     b.head_r * 0.14f));
}
// A stick figure: lines of one width and a ringed head.
void stick(Figure &f, const Palette &c, const Build &b, float w, float head_line) {
    // Sticks use plain strokes without a dark rim, so the shaded colour alone separates the far
    // limbs from the near ones.
    f.note("far stick limbs");
    f.stroke("leg_far", c.shade, w, "M hip L knee_b L foot_b L foot_b_tip");
    f.stroke("arm_far", c.shade, w, "M chest L elbow_b L hand_b");
    f.note("spine, then the ringed head");
    // A tenth wider than the limbs, so a width of 2.2 gives 2.42. It ends at the neck joint, and
    // the head is painted over whatever reaches into it.
    f.stroke("spine", c.main, w * 1.1f, "M hip L chest L neck");
    f.fill("head", "f4f0e8", f.ellipse("head", head_at(0, 0), b.head_r, b.head_r), c.main, head_line);
    f.fill("eye", "1a1420",
           f.ellipse("eye", head_at(b.head_r * 0.1f, b.head_r * 0.45f), b.head_r * 0.2f, b.head_r * 0.13f));
    // These come last, so anything a design adds after stick() covers the near limbs as well;
    // capes and tails that belong behind the figure have to be added before the call.
    f.note("near stick limbs");
    f.stroke("leg_near", c.main, w, "M hip L knee_f L foot_f L foot_f_tip");
    f.stroke("arm_near", c.main, w, "M chest L elbow_f L hand_f");
}

// Only fills the table: the draw functions are stored here and run later by catalogue(). The
// entries keep their order through to the list of outputs.
std::vector<Design> designs() {
    using zoomfray::roster::find;
    std::vector<Design> out;

    out.push_back(
        {"gummet",
         "gummet/gummet.shapes",
         "Gummet",
         body(30, 0.22f, 0.36f, 0.4f),
         MotionStyle{.puddle = true, .stance = 0.9f},
         1.0f,
         {"A red slime in a black beret: one wobbling blob from feet to crown, stubby arms,",
          "and a crouch and slide that melt it flat into a puddle."},
         [](Figure &f, const Build &b) {
             Palette c = palette_of(*find("gummet"), "1c1c24");
             float r = b.head_r;
             f.note("stubby far arm and foot");
             // Going straight from chest to hand leaves out the elbow, and the foot starts at the
             // knee, so the bends of the pose don't show and the limbs read as stubs.
             f.limb("arm_far", c.shade, c.dark, 3.5f, "M chest L hand_b");
             f.limb("foot_far", c.shade, c.dark, 4.0f, "M knee_b L foot_b_tip");
             f.note("the slime: one blob over hips, belly, chest and head");
             // The corners run from between the feet up the front, over the crown and down the
             // back; another order would make the outline cross itself. The head radius is 5.4, so
             // the belly corner lies 6.75 in front of the bone and the hip corner 7.02 behind it.
             // There is no separate torso or head.
             std::string draw = f.blob("slime", {{"foot_b", "foot_f", 0.5f, 0.0f, -0.5f},
                                                 {"foot_f", "foot_f_tip", 1.0f, 1.0f, -1.0f},
                                                 torso_at(0.3f, r * 1.25f),
                                                 torso_at(1.0f, r * 1.05f),
                                                 head_at(r * 0.4f, r),
                                                 head_at(r * 1.05f, 0.0f),
                                                 head_at(r * 0.3f, -r * 1.05f),
                                                 torso_at(0.6f, -r * 1.2f),
                                                 torso_at(0.0f, -r * 1.3f),
                                                 {"foot_b", "foot_b_tip", 0.0f, 0.0f, 1.0f}});
             f.fill("slime", c.main, draw, c.dark, 1.3f);
             f.note("a wet shine on the blob");
             // A factor above 1 brightens, and shade() clamps the result: a channel of 200 would
             // reach 300 and stops at the maximum.
             f.fill("shine", shade(c.main, 1.5f),
                    f.ellipse("shine", head_at(r * 0.2f, -r * 0.5f), r * 0.35f, r * 0.18f));
             f.fill("eye", "1a1420", f.ellipse("eye", head_at(0.0f, r * 0.5f), r * 0.26f, r * 0.15f));
             // The second eye sits almost on the centre line and is a little smaller, so the face
             // seems turned slightly toward the viewer.
             f.fill("eye_back", "1a1420",
                    f.ellipse("eye_back", head_at(0.0f, r * 0.05f), r * 0.22f, r * 0.12f));
             f.note("the beret, tilted back, with its stalk");
             // The short radius runs along the head bone and the long one across it, which lays
             // the ellipse flat. Its centre a quarter radius behind the middle gives the tilt: it
             // spans from 1.3 radii behind to 0.8 in front.
             f.fill("beret", c.accent,
                    f.ellipse("beret", head_at(r * 1.0f, -r * 0.25f), r * 0.32f, r * 1.05f), "000000", 0.8f);
             // Starts from beret_0, a point made by the ellipse call above, so the two must keep
             // the same prefix. The beret ends 1.32 radii above the head centre and the stalk 1.55
             // above, so it sticks out.
             f.stroke("beret_stalk", c.accent, 1.4f,
                      "M beret_0 L " + f.point("beret_stalk", head_at(r * 1.55f, -r * 0.1f)));
             f.note("stubby near arm");
             f.limb("arm_near", c.main, c.dark, 3.5f, "M chest L hand_f");
         }});

    out.push_back(
        {"darkelf",
         "darkelf/darkelf.shapes",
         "Quorrin",
         body(34, 0.46f, 0.2f, 0.42f),
         MotionStyle{},
         1.0f,
         {"Quorrin: a lean crimson swordsman with silver hair streaming back, a pointed ear and a red cape",
          "that flows behind every move (hair and cape are spring chains)."},
         [](Figure &f, const Build &b) {
             Palette c = palette_of(*find("darkelf"), "d8dce6");
             float r = b.head_r;
             f.note("the cape, three spring links long, behind everything");
             // The first link is a corner of the cape, the second only bends the curve and the
             // third is the curve's end. A t of -0.35 on this torso of 9.54 puts that end about
             // 3.3 below the hip, 9 behind the bone.
             std::string c1 = f.point("cape_sec1", torso_at(0.95f, -2.5f));
             std::string c2 = f.point("cape_sec2", torso_at(0.35f, -6.5f));
             std::string c3 = f.point("cape_sec3", torso_at(-0.35f, -9.0f));
             std::string hem = f.point("cape_hem", torso_at(-0.3f, -1.5f));
             f.fill("cape", "b0141c", fmt::format("M neck L {} Q {} {} L {} Q hip neck Z", c1, c2, c3, hem),
                    "3a0508", 1.0f);
             far_limbs(f, c, 3.0f, 2.6f);
             f.note("the sword on the back, hilt over the shoulder");
             // Painted before the torso, which hides whatever part of the line it overlaps; the
             // hilt ends a quarter of the torso's length above the chest.
             f.stroke("sword", c.accent, 1.4f,
                      fmt::format("M {} L {}", f.point("sword_hilt", torso_at(1.25f, -1.5f)),
                                  f.point("sword_tip", torso_at(-0.2f, -4.5f))));
             torso(f, c, 5.5f, 7.5f);
             f.note("silver hair in three spring links, then the head and the long ear");
             std::string h1 = f.point("hair_sec1", head_at(r * 0.6f, -r * 1.4f));
             std::string h2 = f.point("hair_sec2", head_at(-r * 0.4f, -r * 2.2f));
             std::string h3 = f.point("hair_sec3", head_at(-r * 1.4f, -r * 2.8f));
             // The root lies inside the head circle and the head is painted afterwards, so the
             // hair seems to grow from behind it. The first link is a curve control; the line
             // passes through the second and ends at the third.
             f.stroke(
                 "hair", c.accent, r * 1.1f,
                 fmt::format("M {} Q {} {} L {}", f.point("hair_root", head_at(r * 0.5f, 0.0f)), h1, h2, h3));
             head(f, c, b, "f2d7c4");
             // Has to follow the head, because both base points lie inside the circle and would be
             // covered. Only the tip, 1.6 radii back and 0.9 up, reaches beyond it.
             f.fill("ear", "f2d7c4",
                    fmt::format("M {} L {} L {} Z", f.point("ear_base_top", head_at(r * 0.2f, -r * 0.3f)),
                                f.point("ear_tip", head_at(r * 0.9f, -r * 1.6f)),
                                f.point("ear_base_low", head_at(-r * 0.2f, -r * 0.2f))),
                    c.dark, 0.8f);
             f.fill("fringe", c.accent,
                    f.blob("fringe", {head_at(r * 1.05f, -r * 0.6f), head_at(r * 0.9f, r * 0.7f),
                                      head_at(r * 0.3f, r * 1.0f), head_at(r * 0.5f, -r * 0.2f)}));
             near_leg(f, c, 3.2f);
             near_arm(f, c, 2.8f);
         }});

    out.push_back({"quillo",
                   "quillo/quillo.shapes",
                   "Quillo",
                   body(28, 0.34f, 0.34f, 0.36f),
                   MotionStyle{.stance = 1.1f},
                   0.85f,
                   {"Quillo: a small blue critter with two huge ears and a bushy tail bigger than its body;",
                    "ears and tail are spring chains that swing with every sharp turn."},
                   [](Figure &f, const Build &b) {
                       Palette c = palette_of(*find("quillo"), "f6f0e0");
                       float r = b.head_r;
                       f.note("the big tail: three spring links curling up behind the hips");
                       // This bone runs downward from chest to hip, so the signs turn around:
                       // positive across is behind the body and negative along is up. The third
                       // link therefore sits 15 above the hip and 12 behind it.
                       std::string t1 = f.point("tail_sec1", {"chest", "hip", 1.0f, 0.0f, 5.0f});
                       std::string t2 = f.point("tail_sec2", {"chest", "hip", 1.0f, -6.0f, 12.0f});
                       std::string t3 = f.point("tail_sec3", {"chest", "hip", 1.0f, -15.0f, 12.0f});
                       std::string draw = fmt::format("M hip C {} {} {}", t1, t2, t3);
                       // Both strokes share one curve, and the difference in width makes the rim:
                       // 11.5 against 10 leaves 0.75 on each side. Changing one width alone
                       // changes the rim.
                       f.stroke("tail_outline", c.dark, 11.5f, draw);
                       f.stroke("tail", c.main, 10.0f, draw);
                       // The curve arrives at its end in the direction from the second link to the
                       // third, so a straight light stroke between them lines up with the tail's
                       // end.
                       f.stroke("tail_tip", c.accent, 5.0f, fmt::format("M {} L {}", t2, t3));
                       far_limbs(f, c, 2.8f, 2.2f);
                       f.note("the far ear, then the body");
                       std::string draw_far =
                           fmt::format("M {} L {}", f.point("ear_root_far", head_at(r * 0.7f, -r * 0.3f)),
                                       f.point("ear_far_sec1", head_at(r * 2.8f, -r * 1.2f)));
                       // Painted before the body and head, so that the head covers the root of
                       // this ear; the near ear comes after the head and shows its root.
                       f.stroke("ear_far_outline", c.dark, 6.6f, draw_far);
                       f.stroke("ear_far", c.shade, 5.0f, draw_far);
                       torso(f, c, 6.0f, 6.0f);
                       f.fill("belly", c.accent, f.ellipse("belly", torso_at(0.45f, 1.8f), 3.0f, 1.6f));
                       // The fur colour serves as skin, and the eye moves forward: half of the
                       // 4.76 radius is 2.38, against 2.14 with the default.
                       head(f, c, b, c.main, 0.5f);
                       f.fill("muzzle", c.accent,
                              f.ellipse("muzzle", head_at(-r * 0.35f, r * 0.75f), r * 0.35f, r * 0.4f));
                       f.note("the near ear, tall and springy");
                       std::string draw_near =
                           fmt::format("M {} L {}", f.point("ear_root", head_at(r * 0.7f, r * 0.1f)),
                                       f.point("ear_sec1", head_at(r * 3.0f, -r * 0.5f)));
                       // Three strokes over one line, each narrower than the last, make rim, fur
                       // and pink inside. The tip is 14.28 above the head centre, so the ear rises
                       // about 9.5 above the crown that the height of 28 counts to.
                       f.stroke("ear_outline", c.dark, 7.0f, draw_near);
                       f.stroke("ear", c.main, 5.4f, draw_near);
                       f.stroke("ear_inner", "f4a8b8", 2.2f, draw_near);
                       near_leg(f, c, 3.0f);
                       near_arm(f, c, 2.4f);
                   }});

    out.push_back({"numbrix",
                   "numbrix/numbrix.shapes",
                   "Numbrix",
                   body(32, 0.36f, 0.26f, 0.44f),
                   MotionStyle{.stance = 1.25f},
                   0.9f,
                   {"Numbrix: a broad green bruiser with a square head, thick glasses, huge shoulders and",
                    "a plus and an equals sign across the chest. MORE MATH. MORE POWER."},
                   [](Figure &f, const Build &b) {
                       Palette c = palette_of(*find("numbrix"), "f4f4f4");
                       float r = b.head_r;
                       far_limbs(f, c, 4.2f, 4.4f);
                       f.note("a wedge of a torso, wide at the shoulders");
                       // A polygon keeps the hard corners that blob() would round off. The
                       // shoulders span 12.5 units against 7 at the hips, with the front reaching
                       // half a unit further than the back.
                       f.fill("torso", c.main,
                              f.polygon("torso", {torso_at(0.0f, -3.5f, -1.0f), torso_at(0.0f, 3.5f, -1.0f),
                                                  torso_at(1.0f, 6.5f, 1.0f), torso_at(1.0f, -6.0f, 1.0f)}),
                              c.dark, 1.3f);
                       f.note("the sums on the chest");
                       std::string pc = "plus";
                       // The two strokes cross at 0.7 of the torso, 1 unit in front of the bone:
                       // this one runs from -1 to 3 across and the other from -2 to 2 along, so
                       // both are 4 long.
                       f.stroke("plus_a", c.accent, 1.0f,
                                fmt::format("M {} L {}", f.point("plus_a0", torso_at(0.7f, -1.0f)),
                                            f.point("plus_a1", torso_at(0.7f, 3.0f))));
                       f.stroke("plus_b", c.accent, 1.0f,
                                fmt::format("M {} L {}", f.point("plus_b0", torso_at(0.7f, 1.0f, -2.0f)),
                                            f.point("plus_b1", torso_at(0.7f, 1.0f, 2.0f))));
                       // The bars are 0.13 of the torso apart, about 1.33 units on this length of
                       // 10.2. With a width of 0.9 that leaves a gap of roughly 0.43; thicker bars
                       // would soon merge.
                       f.stroke("equals_a", c.accent, 0.9f,
                                fmt::format("M {} L {}", f.point("eq_a0", torso_at(0.35f, -1.0f)),
                                            f.point("eq_a1", torso_at(0.35f, 3.0f))));
                       f.stroke("equals_b", c.accent, 0.9f,
                                fmt::format("M {} L {}", f.point("eq_b0", torso_at(0.22f, -1.0f)),
                                            f.point("eq_b1", torso_at(0.22f, 3.0f))));
                       f.note("the square head and the thick glasses");
                       f.fill("head", "8fd07a",
                              f.polygon("head", {head_at(r, -r), head_at(r, r * 0.9f), head_at(-r * 0.9f, r),
                                                 head_at(-r, -r * 0.9f)}),
                              c.dark, 1.3f);
                       // Centred 0.55 radii forward and 0.42 wide to each side, so the rim ends at
                       // 0.97, close to the front of the face.
                       f.fill("glasses", "e8f8ff",
                              f.ellipse("glasses", head_at(r * 0.15f, r * 0.55f), r * 0.38f, r * 0.42f),
                              "101010", 1.2f);
                       f.fill("pupil", "101010",
                              f.ellipse("pupil", head_at(r * 0.15f, r * 0.7f), r * 0.13f, r * 0.13f));
                       near_leg(f, c, 4.4f);
                       near_arm(f, c, 4.6f);
                       // Hung on the forearm, so the fist turns with it, its centre half a unit
                       // past the hand. Painted after the arm to cover the limb's end.
                       f.fill("fist", c.main,
                              f.ellipse("fist", {"elbow_f", "hand_f", 1.0f, 0.5f, 0.0f}, 2.6f, 2.4f), c.dark,
                              1.2f);
                   }});

    out.push_back(
        {"sylvane",
         "sylvane/sylvane.shapes",
         "Sylvane",
         body(30, 0.46f, 0.22f, 0.4f),
         MotionStyle{.floaty = true, .stance = 0.8f},
         1.1f,
         {"Sylvane: a slender lilac drifter in a skirt of petals, long hair trailing and a flower",
          "on her head; she falls with arms spread like a petal (hair and petals are spring chains)."},
         [](Figure &f, const Build &b) {
             Palette c = palette_of(*find("sylvane"), "f8e27a");
             float r = b.head_r;
             f.note("long hair in three spring links");
             std::string h1 = f.point("hair_sec1", head_at(-r * 0.2f, -r * 1.5f));
             std::string h2 = f.point("hair_sec2", head_at(-r * 1.8f, -r * 2.0f));
             std::string h3 = f.point("hair_sec3", head_at(-r * 3.6f, -r * 2.4f));
             // Painted before everything else, so the hair falls behind the body. The last link
             // lies 3.6 head radii below the head centre, 11.88 units here.
             f.stroke("hair", "6b4f9a", r * 1.2f,
                      fmt::format("M {} Q {} {} L {}", f.point("hair_root", head_at(r * 0.6f, -r * 0.2f)), h1,
                                  h2, h3));
             far_limbs(f, c, 2.2f, 1.8f);
             f.note("three petals of the skirt, the back one a spring link");
             // A petal is two curves, out from the hip to the link at its tip and back again. The
             // points beside the link are controls that set how full each edge looks, so a
             // swinging link moves the tip while the root stays on the hip.
             f.fill("petal_back", shade(c.main, 0.85f),
                    fmt::format("M hip Q {} {} Q {} hip Z", f.point("petal_back_c", torso_at(-0.1f, -4.0f)),
                                f.point("petal_back_sec1", torso_at(-0.55f, -5.5f)),
                                f.point("petal_back_c2", torso_at(-0.5f, -1.0f))),
                    c.dark, 0.9f);
             torso(f, c, 3.5f, 4.5f);
             f.fill("petal_front", c.main,
                    fmt::format("M hip Q {} {} Q {} hip Z", f.point("petal_front_c", torso_at(-0.1f, 4.5f)),
                                f.point("petal_front_sec1", torso_at(-0.6f, 5.5f)),
                                f.point("petal_front_c2", torso_at(-0.55f, 1.0f))),
                    c.dark, 0.9f);
             // Comes after the torso and the front petal and overlaps both. At a t of -0.75 its
             // tip hangs about 5.8 below the hip, lower than its neighbours, and the lighter tone
             // sets it off from them.
             f.fill("petal_mid", shade(c.main, 1.12f),
                    fmt::format("M hip Q {} {} Q {} hip Z", f.point("petal_mid_c", torso_at(-0.2f, 2.0f)),
                                f.point("petal_mid_sec1", torso_at(-0.75f, 0.5f)),
                                f.point("petal_mid_c2", torso_at(-0.3f, -2.0f))),
                    c.dark, 0.9f);
             head(f, c, b, "f4e4f0");
             f.note("the flower over the ear");
             f.fill("flower", c.accent,
                    f.ellipse("flower", head_at(r * 0.8f, -r * 0.3f), r * 0.45f, r * 0.45f), "b08a20", 0.7f);
             near_leg(f, c, 2.4f);
             near_arm(f, c, 2.0f);
         }});

    // Makes the draw function for either form, so both use the same point names for the parts they
    // share, which the fade between the forms relies on. The flag is captured by value because the
    // returned function outlives this call.
    auto zephrine = [](bool super) {
        return [super](Figure &f, const Build &b) {
            Palette c = palette_of(*find("zephrine"), super ? "ffd84a" : "7a1a4a");
            // Replaces just the main colour; the dark and shaded tones were already derived from
            // the roster hue and stay the same in both forms.
            if (super) {
                c.main = "ff4a96";
            }
            float r = b.head_r;
            // Multiplies both offsets of each wing point, so the wings grow from the chest without
            // changing shape: a point 18 behind the bone moves to 24.3.
            float wing = super ? 1.35f : 1.0f;
            f.note("the wings, their tips spring links");
            std::string w1 = f.point("wing_sec1", torso_at(1.1f, -9.0f * wing, 16.0f * wing));
            std::string w2 = f.point("wing_sec2", torso_at(1.1f, -18.0f * wing, 3.0f * wing));
            std::string wl = f.point("wing_low", torso_at(1.0f, -9.0f * wing, 6.0f * wing));
            // The low point is a curve control that pulls in the trailing edge. The far wing is
            // lighter than the near one in the normal form and slightly darker in the boosted
            // form.
            f.fill("wing_far", shade(c.accent, super ? 0.9f : 1.6f),
                   fmt::format("M chest L {} L {} Q {} {} Z", w1, w2, wl,
                               f.point("wing_root", torso_at(0.6f, -1.0f))),
                   c.dark, 1.0f);
            f.note("the very big tail: three spring links sweeping back and up");
            // On the downward bone, the first two links hang just below the hip, 6 and 13 behind
            // it, and the last rises 6 above it at 20 behind, which gives the upward sweep.
            std::string t1 = f.point("tail_sec1", {"chest", "hip", 1.0f, 2.0f, 6.0f});
            std::string t2 = f.point("tail_sec2", {"chest", "hip", 1.0f, 1.0f, 13.0f});
            std::string t3 = f.point("tail_sec3", {"chest", "hip", 1.0f, -6.0f, 20.0f});
            std::string draw = fmt::format("M hip C {} {} {}", t1, t2, t3);
            f.stroke("tail_outline", c.dark, 5.6f, draw);
            f.stroke("tail", c.main, 4.0f, draw);
            // Shares its first corner with the end of the tail curve, so the fin stays attached
            // when the last link moves.
            f.fill("tail_fin", c.accent,
                   fmt::format("M {} L {} L {} Z", t3,
                               f.point("tail_fin_a", {"chest", "hip", 1.0f, -11.0f, 17.0f}),
                               f.point("tail_fin_b", {"chest", "hip", 1.0f, -5.0f, 25.0f})),
                   c.dark, 0.8f);
            far_limbs(f, c, 2.6f, 2.0f);
            torso(f, c, 4.0f, 5.0f);
            head(f, c, b, "ffe0ea");
            f.fill("horn", c.accent,
                   fmt::format("M {} L {} L {} Z", f.point("horn_a", head_at(r * 0.7f, -r * 0.1f)),
                               f.point("horn_tip", head_at(r * 1.7f, -r * 0.9f)),
                               f.point("horn_b", head_at(r * 0.9f, -r * 0.6f))),
                   c.dark, 0.7f);
            if (super) {
                f.note("the boosted form: a crown of light over the head");
                // Added for the boosted form alone, so its points have no counterpart in the
                // normal one. The corners alternate between high and low: the valley at 1.5 radii
                // lies between spikes at 2.2 and 2.3.
                f.fill("crown", c.accent,
                       f.polygon("crown", {head_at(r * 1.2f, -r * 0.8f), head_at(r * 2.2f, -r * 0.5f),
                                           head_at(r * 1.5f, 0.0f), head_at(r * 2.3f, r * 0.5f),
                                           head_at(r * 1.2f, r * 0.8f)}),
                       "a07000", 0.7f);
            }
            near_leg(f, c, 2.8f);
            f.note("the near wing over the body");
            std::string n1 = f.point("wing_near_sec1", torso_at(1.1f, -6.0f * wing, 14.0f * wing));
            std::string n2 = f.point("wing_near_sec2", torso_at(1.1f, -14.0f * wing, 2.0f * wing));
            // Placed after the near leg and before the near arm, so the wing passes over the body
            // but not over the arm. It reaches 14 back where the far wing reaches 18, so the far
            // one shows beyond it.
            f.fill("wing_near", c.accent,
                   fmt::format("M chest L {} L {} Q {} chest Z", n1, n2,
                               f.point("wing_near_low", torso_at(1.0f, -6.0f * wing, 5.0f * wing))),
                   c.dark, 1.0f);
            near_arm(f, c, 2.2f);
        };
    };
    out.push_back({"zephrine",
                   "zephrine/zephrine.shapes",
                   "Zephrine",
                   body(28, 0.44f, 0.26f, 0.38f),
                   MotionStyle{.kicker = true, .bounce = 1.3f},
                   0.8f,
                   {"Zephrine: a quick pink dragon-girl with wings, a horn and a very big finned tail; she",
                    "leads with kicks. Wing tips and tail are spring chains."},
                   zephrine(false)});

    out.push_back(
        {"dorianvale",
         "dorianvale/dorianvale.shapes",
         "Dorian Vale",
         body(32, 0.42f, 0.2f, 0.58f),
         MotionStyle{.stance = 1.15f},
         1.0f,
         {"Dorian Vale: a tall doctor in a long white coat with red cross, a head mirror, very long arms",
          "and a long syringe held out front: keep your distance. The coat tails are spring chains."},
         [](Figure &f, const Build &b) {
             Palette c = palette_of(*find("dorianvale"), "eef2f4");
             float r = b.head_r;
             f.note("coat tails behind the legs, two spring links");
             // The second link hangs 0.9 of the torso's length below the hip, about 9.2 units, so
             // the coat reaches well down the legs. Painted before the far limbs, it stays behind
             // both legs.
             std::string c1 = f.point("coat_sec1", torso_at(-0.3f, -5.0f));
             std::string c2 = f.point("coat_sec2", torso_at(-0.9f, -6.0f));
             f.fill("coat_tail", shade(c.accent, 0.85f),
                    fmt::format("M {} L {} L {} L {} Z", f.point("coat_top_b", torso_at(0.6f, -2.5f)), c1, c2,
                                f.point("coat_hem", torso_at(-0.8f, 0.5f))),
                    "6a7478", 1.0f);
             far_limbs(f, c, 2.8f, 2.4f);
             f.note("the coat over the torso, with its red cross");
             // The coat is the torso itself in the accent colour, which leaves the roster hue for
             // the cross.
             torso(f, c, 6.0f, 6.5f, c.accent);
             f.stroke("cross_a", c.main, 1.2f,
                      fmt::format("M {} L {}", f.point("cross_a0", torso_at(0.7f, 0.2f)),
                                  f.point("cross_a1", torso_at(0.7f, 3.0f))));
             // Crosses the other bar at its middle: that one runs from 0.2 to 3.0, centred on 1.6,
             // and this one 1.4 to each side along the bone, so both are 2.8 long.
             f.stroke("cross_b", c.main, 1.2f,
                      fmt::format("M {} L {}", f.point("cross_b0", torso_at(0.7f, 1.6f, -1.4f)),
                                  f.point("cross_b1", torso_at(0.7f, 1.6f, 1.4f))));
             head(f, c, b, "f0d2bc");
             f.fill("hair", "3a2a22", f.ellipse("hair", head_at(r * 0.55f, -r * 0.3f), r * 0.5f, r * 0.85f));
             f.fill("head_mirror", "d8e4ea",
                    f.ellipse("head_mirror", head_at(r * 0.75f, r * 0.7f), r * 0.35f, r * 0.2f), "5a6a70",
                    0.7f);
             near_leg(f, c, 3.0f);
             f.note("the long syringe in the near hand, then the arm that holds it");
             // Points past the hand on the forearm's own line, so the syringe aims wherever the
             // forearm does. From the hand, the plunger is 1.5 back, the barrel ends 6 ahead and
             // the needle 11 ahead.
             std::string tip = f.point("syringe_tip", {"elbow_f", "hand_f", 1.0f, 11.0f, 0.0f});
             std::string barrel = f.point("syringe_barrel", {"elbow_f", "hand_f", 1.0f, 6.0f, 0.0f});
             f.stroke("needle", "9aa4a8", 0.6f, fmt::format("M {} L {}", barrel, tip));
             f.stroke("syringe", "d8f0ff", 2.4f,
                      fmt::format("M {} L {}",
                                  f.point("syringe_plunger", {"elbow_f", "hand_f", 1.0f, -1.5f, 0.0f}),
                                  barrel));
             // Spelled out instead of using near_arm() because the sleeve takes the coat's colour
             // and grey outline. Painted last, it covers the plunger end, so the hand seems to
             // close around it.
             f.limb("arm_near", c.accent, "6a7478", 2.6f, "M chest L elbow_f L hand_f");
         }});

    out.push_back(
        {"hoodwren",
         "hoodwren/hoodwren.shapes",
         "Hoodwren",
         body(30, 0.46f, 0.26f, 0.38f),
         MotionStyle{.kicker = true, .stance = 1.1f},
         1.0f,
         {"Hoodwren: a light, fast orange kicker with her hood up, its point streaming back as a spring",
          "chain, chin up, and long legs in dark boots."},
         [](Figure &f, const Build &b) {
             Palette c = palette_of(*find("hoodwren"), "2a2a3a");
             float r = b.head_r;
             f.note("far leg in its boot, far arm");
             // The leg stops at the foot joint, where the boot takes over as a limb of its own;
             // far_limbs() would draw the foot in the leg's colour.
             f.limb("leg_far", c.shade, c.dark, 2.6f, "M hip L knee_b L foot_b");
             f.limb("boot_far", c.accent, "000000", 2.8f, "M foot_b L foot_b_tip");
             f.limb("arm_far", c.shade, c.dark, 2.0f, "M chest L elbow_b L hand_b");
             torso(f, c, 4.0f, 5.2f);
             f.note("the hood: a round cowl with a point that trails as a spring link");
             // Both base corners fall inside the hood ellipse painted next, so the seam is hidden
             // and just the trailing tip shows.
             f.fill("hood_point", c.main,
                    fmt::format("M {} L {} L {} Z", f.point("hood_top", head_at(r * 0.9f, -r * 0.3f)),
                                f.point("hood_sec1", head_at(-r * 0.2f, -r * 2.4f)),
                                f.point("hood_low", head_at(-r * 0.6f, -r * 0.8f))),
                    c.dark, 1.0f);
             f.fill("hood", c.main, f.ellipse("hood", head_at(r * 0.1f, -r * 0.05f), r * 1.25f, r * 1.2f),
                    c.dark, 1.2f);
             // Takes the place of head(): the face is a smaller ellipse shifted 0.45 radii
             // forward, which leaves hood visible all around and mostly at the back.
             f.fill("face", "f4d4bc", f.ellipse("face", head_at(-r * 0.05f, r * 0.45f), r * 0.8f, r * 0.6f));
             f.fill("eye", "1a1420", f.ellipse("eye", head_at(r * 0.1f, r * 0.65f), r * 0.2f, r * 0.13f));
             f.limb("leg_near", c.main, c.dark, 2.8f, "M hip L knee_f L foot_f");
             f.limb("boot_near", c.accent, "000000", 3.0f, "M foot_f L foot_f_tip");
             near_arm(f, c, 2.2f);
         }});

    out.push_back({"blitz",
                   "blitz/blitz.shapes",
                   "Blitz",
                   body(32, 0.44f, 0.24f, 0.42f),
                   MotionStyle{},
                   1.0f,
                   {"Blitz: the all-rounder stick figure in orange, even lines, a headband whose two tails",
                    "flutter behind as spring chains."},
                   [](Figure &f, const Build &b) {
                       Palette c = palette_of(*find("blitz"), "2a62c8");
                       float r = b.head_r;
                       f.note("headband tails, two spring links");
                       std::string t1 = f.point("band_sec1", head_at(r * 0.3f, -r * 2.0f));
                       std::string t2 = f.point("band_sec2", head_at(-r * 0.2f, -r * 3.2f));
                       // Added before stick(), so the tails run behind the head. The knot sits
                       // 0.95 radii back, right at the ring's edge at that level.
                       f.stroke("band_tails", c.accent, 1.5f,
                                fmt::format("M {} L {} L {}",
                                            f.point("band_knot", head_at(r * 0.35f, -r * 0.95f)), t1, t2));
                       stick(f, c, b, 2.2f, 1.8f);
                       // Follows stick() so that it lies across the head. It uses the same 0.35
                       // radii above the centre as the knot, which makes band and tails meet.
                       f.stroke("band", c.accent, 1.6f,
                                fmt::format("M {} L {}", f.point("band_back", head_at(r * 0.35f, -r * 1.0f)),
                                            f.point("band_front", head_at(r * 0.35f, r * 1.0f))));
                   }});

    out.push_back(
        {"bulwark",
         "bulwark/bulwark.shapes",
         "Bulwark",
         body(32, 0.3f, 0.2f, 0.5f),
         MotionStyle{.stance = 1.4f, .bounce = 0.5f},
         1.3f,
         {"Bulwark: a wall with fists. The heaviest stick: a slab of a body on short thick legs and",
          "two huge square fists."},
         [](Figure &f, const Build &b) {
             Palette c = palette_of(*find("bulwark"), "5a5a66");
             float r = b.head_r;
             f.note("thick far limbs and the far fist");
             // Drawn stroke by stroke instead of through stick(), because each limb has its own
             // width and the slab replaces the spine.
             f.stroke("leg_far", c.shade, 4.5f, "M hip L knee_b L foot_b L foot_b_tip");
             f.stroke("arm_far", c.shade, 4.0f, "M chest L elbow_b L hand_b");
             // The corners are offsets from the hand in the forearm's frame: 3.5 past it, 2.5
             // short of it and 3.2 to either side, a block of 6 by 6.4. The near fist is built the
             // same way at 6.8 by 7.2 and so looks closer.
             f.fill("fist_far", c.shade,
                    f.polygon("fist_far", {{"elbow_b", "hand_b", 1.0f, 3.5f, 3.2f},
                                           {"elbow_b", "hand_b", 1.0f, 3.5f, -3.2f},
                                           {"elbow_b", "hand_b", 1.0f, -2.5f, -3.2f},
                                           {"elbow_b", "hand_b", 1.0f, -2.5f, 3.2f}}),
                    c.dark, 1.2f);
             f.note("the slab: a wide block from hips to shoulders");
             // Runs a tenth of the torso beyond each end of the bone, so it covers the hip and
             // chest joints: 1.2 times 14.04 is about 16.8 tall.
             f.fill("slab", c.main,
                    f.polygon("slab", {torso_at(-0.1f, -5.5f), torso_at(-0.1f, 5.5f), torso_at(1.1f, 6.5f),
                                       torso_at(1.1f, -6.5f)}),
                    c.dark, 1.5f);
             // Halfway up, the slab's edge lies 6 from the bone, so a line to 5.8 on each side
             // ends within the outline's width.
             f.stroke("brick_line", c.dark, 0.8f,
                      fmt::format("M {} L {}", f.point("brick_a", torso_at(0.5f, -5.8f)),
                                  f.point("brick_b", torso_at(0.5f, 5.8f))));
             f.fill("head", "f4f0e8", f.ellipse("head", head_at(0, 0), r, r), c.main, 2.0f);
             // The front end sits lower than the back, 0.25 against 0.45 radii at the top edge,
             // which gives the frown. It stands in for an eye.
             f.fill("brow", c.dark,
                    f.polygon("brow", {head_at(r * 0.45f, -r * 0.2f), head_at(r * 0.25f, r * 1.05f),
                                       head_at(r * 0.05f, r * 1.05f), head_at(r * 0.2f, -r * 0.2f)}));
             f.stroke("leg_near", c.main, 5.0f, "M hip L knee_f L foot_f L foot_f_tip");
             f.stroke("arm_near", c.main, 4.5f, "M chest L elbow_f L hand_f");
             f.fill("fist", c.main,
                    f.polygon("fist", {{"elbow_f", "hand_f", 1.0f, 4.0f, 3.6f},
                                       {"elbow_f", "hand_f", 1.0f, 4.0f, -3.6f},
                                       {"elbow_f", "hand_f", 1.0f, -2.8f, -3.6f},
                                       {"elbow_f", "hand_f", 1.0f, -2.8f, 3.6f}}),
                    c.dark, 1.4f);
         }});

    out.push_back(
        {"strider",
         "strider/strider.shapes",
         "Strider",
         body(32, 0.62f, 0.16f, 0.34f),
         MotionStyle{.stance = 1.35f, .bounce = 1.4f},
         0.95f,
         {"Strider: a teal stick built for the straightaway: legs two thirds of its height, a short body,",
          "a small head with a visor cap."},
         [](Figure &f, const Build &b) {
             Palette c = palette_of(*find("strider"), "ffc830");
             float r = b.head_r;
             stick(f, c, b, 1.8f, 1.4f);
             f.note("the cap and its long visor");
             // The corner 2 radii forward pulls out the visor. blob() curves toward a corner
             // without touching it, so the visor's edge comes to about 1.57 radii, 4 units on this
             // head of 2.56.
             f.fill("cap", c.main,
                    f.blob("cap", {head_at(r * 1.1f, -r * 0.9f), head_at(r * 1.1f, r * 0.8f),
                                   head_at(r * 0.2f, r * 2.0f), head_at(r * 0.2f, -r * 1.0f)}),
                    c.dark, 0.8f);
             f.note("bright sneakers");
             // Wider than the 1.8 leg line and painted after it, so the accent colour covers the
             // foot stretch that stick() already drew.
             f.stroke("sneaker_far", c.accent, 2.2f, "M foot_b L foot_b_tip");
             f.stroke("sneaker_near", c.accent, 2.4f, "M foot_f L foot_f_tip");
         }});

    out.push_back(
        {"wisp",
         "wisp/wisp.shapes",
         "Wisp",
         body(30, 0.42f, 0.22f, 0.4f),
         MotionStyle{.floaty = true, .stance = 0.9f},
         1.05f,
         {"Wisp: a thin violet stick that rides the wind on a long scarf and a cape, both spring chains,",
          "floating where others fall."},
         [](Figure &f, const Build &b) {
             Palette c = palette_of(*find("wisp"), "7ae0e0");
             f.note("the cape, three spring links billowing behind");
             std::string c1 = f.point("cape_sec1", torso_at(0.9f, -4.0f));
             std::string c2 = f.point("cape_sec2", torso_at(0.3f, -9.0f));
             std::string c3 = f.point("cape_sec3", torso_at(-0.4f, -12.0f));
             // Here the first link is a control and the curve passes through the second, with a
             // straight edge on to the third. The hem point bends the way back to the neck.
             f.fill("cape", shade(c.main, 0.8f),
                    fmt::format("M neck Q {} {} L {} Q {} neck Z", c1, c2, c3,
                                f.point("cape_hem", torso_at(-0.1f, -2.0f))),
                    c.dark, 0.9f);
             stick(f, c, b, 1.5f, 1.2f);
             f.note("the long scarf, three spring links streaming back");
             std::string s1 = f.point("scarf_sec1", torso_at(1.05f, -6.0f, 1.0f));
             std::string s2 = f.point("scarf_sec2", torso_at(1.05f, -12.0f, -1.0f));
             std::string s3 = f.point("scarf_sec3", torso_at(1.05f, -18.0f, 1.5f));
             // The extra turn point is the control for the last stretch. It lies halfway between
             // the second and third links across and a quarter unit off their line, so the scarf
             // ends in a gentle bend.
             f.stroke("scarf", c.accent, 2.0f,
                      fmt::format("M neck Q {} {} Q {} {}", s1, s2,
                                  f.point("scarf_turn", torso_at(1.05f, -15.0f, 0.5f)), s3));
             // A short, wider bar across the chest covers the place where the scarf leaves the
             // neck.
             f.stroke("scarf_wrap", c.accent, 2.6f,
                      fmt::format("M {} L {}", f.point("wrap_a", torso_at(1.0f, -1.5f, 0.8f)),
                                  f.point("wrap_b", torso_at(1.0f, 1.5f, 0.8f))));
         }});

    out.push_back(
        {"pip",
         "pip/pip.shapes",
         "Pip",
         body(22, 0.36f, 0.4f, 0.36f),
         MotionStyle{.stance = 1.1f, .bounce = 1.5f},
         0.8f,
         {"Pip: the tiny yellow stick, a big round head on a small body, one sprout on top that",
          "bobs as a spring chain: small, fast and everywhere at once."},
         [](Figure &f, const Build &b) {
             Palette c = palette_of(*find("pip"), "4ab04a");
             float r = b.head_r;
             f.note("the sprout: a stalk to one spring link, with a leaf");
             std::string s1 = f.point("sprout_sec1", head_at(r * 1.9f, -r * 0.3f));
             // The root at 0.95 radii is just inside the head, which is painted later and hides
             // the joint. The link ends 0.9 radii above the crown, close to 4 units here.
             f.stroke("sprout", c.accent, 1.0f,
                      fmt::format("M {} L {}", f.point("sprout_root", head_at(r * 0.95f, 0.0f)), s1));
             f.fill("leaf", c.accent, f.ellipse("leaf", head_at(r * 2.0f, r * 0.3f), r * 0.25f, r * 0.45f));
             stick(f, c, b, 1.6f, 1.6f);
             // Added after stick(), as the filled head would otherwise cover it.
             f.fill("cheek", "f8a0a0",
                    f.ellipse("cheek", head_at(-r * 0.35f, r * 0.55f), r * 0.16f, r * 0.2f));
         }});

    out.push_back(
        {"gearkin",
         "gearkin/gearkin.shapes",
         "Gearkin",
         body(32, 0.4f, 0.24f, 0.42f),
         MotionStyle{.stance = 1.2f, .bounce = 0.7f},
         1.15f,
         {"Gearkin: a robot in silver armour plates with a wide red visor, red joint lights and a",
          "thruster pack on the back with a red flame; boxy and heavy."},
         [](Figure &f, const Build &b) {
             Palette c = palette_of(*find("gearkin"), "c8ccd4");
             // The plates use fixed greys instead of the palette's dark and shaded tones, which
             // keeps the roster hue for the flame, core, visor and joint lights.
             const std::string silver = c.accent, steel = "8a909c", ink = "2a2c34";
             float r = b.head_r;
             f.note("far limbs in steel");
             f.limb("leg_far", steel, ink, 3.6f, "M hip L knee_b L foot_b L foot_b_tip");
             f.limb("arm_far", steel, ink, 3.2f, "M chest L elbow_b L hand_b");
             f.note("the thruster pack and its flame");
             // The base of the flame lies 0.05 of the torso below the pack, about 0.48 units. The
             // pack's outline, half of 1.2 wide on the outside, closes that gap.
             f.fill("flame", c.main,
                    fmt::format("M {} L {} L {} Z", f.point("flame_a", torso_at(0.25f, -5.5f)),
                                f.point("flame_tip", torso_at(-0.6f, -7.5f)),
                                f.point("flame_b", torso_at(0.25f, -8.5f))),
                    "ffc040", 0.8f);
             // Painted before the torso, whose back edge slopes from 4 to 5 units behind the bone
             // and so overlaps the upper part of the pack's front edge at 4.5.
             f.fill("thruster", steel,
                    f.polygon("thruster", {torso_at(0.3f, -4.5f), torso_at(1.0f, -4.5f),
                                           torso_at(1.0f, -9.0f), torso_at(0.3f, -9.0f)}),
                    ink, 1.2f);
             f.note("the armoured torso: a box of plates with a red core");
             f.fill("torso", silver,
                    f.polygon("torso", {torso_at(-0.05f, -4.0f), torso_at(-0.05f, 4.0f),
                                        torso_at(1.05f, 5.0f), torso_at(1.05f, -5.0f)}),
                    ink, 1.4f);
             f.fill("core", c.main, f.ellipse("core", torso_at(0.65f, 1.8f), 1.4f, 1.4f));
             f.note("the helmet and the wide red visor");
             f.fill(
                 "head", silver,
                 f.polygon("head", {head_at(r, -r), head_at(r, r), head_at(-r, r * 0.9f), head_at(-r, -r)}),
                 ink, 1.4f);
             // Reaches 1.1 radii forward where the helmet ends at 1.0 or less, so the visor juts
             // out of the profile.
             f.fill("visor", c.main,
                    f.polygon("visor", {head_at(r * 0.4f, -r * 0.2f), head_at(r * 0.4f, r * 1.1f),
                                        head_at(-r * 0.2f, r * 1.1f), head_at(-r * 0.2f, -r * 0.2f)}),
                    "600000", 0.8f);
             f.limb("leg_near", silver, ink, 3.8f, "M hip L knee_f L foot_f L foot_f_tip");
             // With t at 1 and no offsets the light sits exactly on the knee. It follows the leg,
             // to lie on top of it, and precedes the arm, which may pass in front.
             f.fill("knee_light", c.main,
                    f.ellipse("knee_light", {"hip", "knee_f", 1.0f, 0.0f, 0.0f}, 1.1f, 1.1f));
             f.limb("arm_near", silver, ink, 3.4f, "M chest L elbow_f L hand_f");
             f.fill("elbow_light", c.main,
                    f.ellipse("elbow_light", {"chest", "elbow_f", 1.0f, 0.0f, 0.0f}, 1.0f, 1.0f));
         }});

    // Body and style repeat the normal entry, so the joints and motions match and shared points
    // can blend. The dash in the file name makes catalogue() read the form's pace.
    out.push_back(
        {"zephrine",
         "zephrine/zephrine-super.shapes",
         "Zephrine (super)",
         body(28, 0.44f, 0.26f, 0.38f),
         MotionStyle{.kicker = true, .bounce = 1.3f},
         0.85f,
         {"Zephrine's boosted form: the same points as her normal form, so the game fades from one to",
          "the other, with wider gold wings, a brighter pink and a crown of light."},
         zephrine(true)});
    return out;
}

// The generic body the base document carries: an average fighter of the default 16 by 32 size.
Build base_build() {
    // The same measurements as Blitz, so the fallback poses fit that figure without any change of
    // proportion.
    return body(32, 0.44f, 0.24f, 0.42f);
}

} // namespace

// The base comes first, followed by the designs in table order. Each text is finished before the
// next design is drawn.
std::vector<Output> catalogue() {
    std::vector<Output> out;
    // Left without a figure or an import, so it holds joints and animations and stands at the root
    // of the imports.
    DocumentText base;
    base.title = "Fighter base";
    base.about = {
        "The shared base every fighter imports: the fourteen skeleton joints every fighter poses, and",
        "every animation key for both sides on an average 32-tall body, each as one telling pose held",
        "for the clip's length (turn_right and turn_left both end facing front). A fighter's own points",
        "and animations come first and win; these are the fallbacks of a document still in the making."};
    base.key_poses_only = true;
    base.build = base_build();
    out.push_back({"common/fighter-base.shapes", write_document(base)});
    for (const Design &d : designs()) {
        Figure figure;
        // Has to run before write_document, which reads the points and paths from this figure. The
        // same Build goes to both, so head-sized features match the joints the writer solves.
        d.draw(figure, d.build);
        DocumentText doc;
        doc.title = d.title;
        doc.about = d.about;
        doc.import = "../common/fighter-base.shapes";
        doc.build = d.build;
        doc.style = d.style;
        // The attack pace is the roster's: the form's own for the boosted document.
        const auto *def = zoomfray::roster::find(d.id);
        // Reads the file name, not the id, because both Zephrine entries share one id;
        // zephrine-super is the one name in the table with a dash.
        const bool form = d.file.find('-') != std::string::npos;
        // A file marked as a form still takes the normal pace when its roster entry has no form.
        doc.attack_time_scale = form && def->form ? def->form->attack_time_scale : def->attack_time_scale;
        // A borrowed pointer: the figure belongs to this pass of the loop and has to outlive the
        // call below, which returns finished text.
        doc.figure = &figure;
        out.push_back({d.file, write_document(doc)});
    }
    return out;
}

} // namespace fightergen
