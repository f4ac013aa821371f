// The committed fighter documents: each loads with its imports, answers every animation key on both
// sides, poses the same point set in every frame, keeps its attacks on their phases and its turns
// meeting in one end pose, and equals what the generator writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <testkit/paths.hpp>
#include <vellum/imports.hpp>
#include <vellum/shapes.hpp>
#include <zoomfray/character/animation.hpp>
#include <zoomfray/character/animator.hpp>
#include <zoomfray/character/animator_springs.hpp>
#include <zoomfray/roster/roster.hpp>

#include <fightergen/catalogue.hpp>
#include <fightergen/motions.hpp>

namespace {

using quadrel::vector::Vector;
using zoomfray::side::Side;
namespace animation = zoomfray::character::animation;
namespace animator = zoomfray::character::animator;

// Everything is resolved against the source tree, so the tests see the committed files: the
// roster's shape paths and the generator's relative doc.path both start here.
std::filesystem::path characters() {
    return testkit::source_dir() / "pose-gallery" / "characters";
}

struct Fighter {
    std::string label;
    std::filesystem::path path;
    // Multiplies the windup, active and recovery times the animator gives for an attack. A form
    // carries its own factor, so it can differ from that of the same fighter's normal form.
    float attack_time_scale;
};

// The fourteen roster documents and the one form, where the roster places them.
std::vector<Fighter> fighters() {
    std::vector<Fighter> out;
    for (const auto &def : zoomfray::roster::ROSTER) {
        out.push_back(
            {std::string(def.id), def.form_shapes_path_in(characters(), false), def.attack_time_scale});
        // A form becomes an entry of its own, so every test that walks this list covers it with
        // its own document and time scale.
        if (def.form) {
            out.push_back({fmt::format("{}-{}", def.id, def.form->name),
                           def.form_shapes_path_in(characters(), true), def.form->attack_time_scale});
        }
    }
    return out;
}

// A failed load is recorded under the fighter's label without stopping the test, since gtest's
// ASSERT macros can't be used in a function that returns a value. The caller then gets an empty
// Shapes, so further failures for the same label may only be consequences of this one.
vellum::Shapes load(const Fighter &f) {
    auto shapes = vellum::Shapes::load(f.path, vellum::imports::read_source);
    EXPECT_TRUE(shapes.has_value()) << f.label << ": " << (shapes ? "" : fmt::format("{}", shapes.error()));
    return shapes ? std::move(*shapes) : vellum::Shapes{};
}

std::vector<std::string> point_names(const vellum::Shapes &s) {
    std::vector<std::string> names;
    for (const auto &[name, position] : s.points) {
        names.push_back(name);
    }
    return names;
}

// Binary mode keeps line endings as they are, so the comparison with the generator's text is byte
// for byte. A file that can't be opened reads as an empty string and shows up as a difference
// instead of an exception.
std::string read(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Fighters, CommittedDocumentsEqualTheGenerator) {
    const auto outputs = fightergen::catalogue();
    ASSERT_EQ(outputs.size(), 16u); // the base, fourteen fighters, one form
    for (const auto &doc : outputs) {
        // EXPECT lets the loop go on, so one run lists every document that is out of date.
        EXPECT_EQ(read(characters() / doc.path), doc.text)
            << doc.path << " differs from the generator: run build/tools/fighter-gen/fighter-gen";
    }
}

TEST(Fighters, EveryKeyResolvesOnBothSidesByItsOwnName) {
    for (const auto &f : fighters()) {
        const auto shapes = load(f);
        for (const auto key : animation::all_keys) {
            for (const auto side : {Side::Right, Side::Left}) {
                const auto found = animation::lookup(shapes, side, key);
                ASSERT_TRUE(found.has_value()) << f.label << " " << animation::name(key, side);
                // Finding something is not enough: a lookup that answered with the animation of
                // another key or of the other side would pass the check above and fail here.
                EXPECT_EQ(found->name, animation::name(key, side)) << f.label;
                EXPECT_GT(animation::animation_length(*found->animation), 0.0f)
                    << f.label << " " << found->name;
            }
        }
    }
}

TEST(Fighters, EveryFrameCarriesTheSamePointSet) {
    for (const auto &f : fighters()) {
        const auto shapes = load(f);
        // Frames store only the points that are neither derived nor generated, while frame_points
        // must return the full set. With, say, 40 points of which 6 are derived and 4 generated,
        // each frame has to hold 30 and frame_points has to give 40.
        const std::size_t frames_points =
            shapes.points.size() - shapes.derived.size() - shapes.generated.size();
        for (const auto &[name, animation] : shapes.animations) {
            ASSERT_FALSE(animation.frames.empty()) << f.label << " " << name;
            for (const auto &frame : animation.frames) {
                EXPECT_EQ(frame.points.size(), frames_points) << f.label << " " << name;
                EXPECT_EQ(shapes.frame_points(frame).size(), shapes.points.size());
            }
        }
    }
}

TEST(Fighters, AttackFramesLandOnTheirPhases) {
    for (const auto &f : fighters()) {
        const auto shapes = load(f);
        for (const auto attack : animation::all_keys) {
            if (!animation::is_attack(attack)) {
                continue;
            }
            // The phases depend on the attack alone; what differs between fighters is the factor k
            // below, applied to each phase.
            const auto phases = animator::attack_phases(attack);
            const auto key = animation::text_name(attack);
            const auto &frames = shapes.animations.find(fmt::format("{}_right", key))->second.frames;
            ASSERT_GE(frames.size(), 3u);
            const float k = f.attack_time_scale;
            EXPECT_NEAR(frames[0].duration, phases.windup * k, 1e-3f) << f.label << " " << key;
            // The strike is the pose at the start of the active window and lasts all of it.
            float active = 0.0f;
            // Frame 0 is the windup and the last two frames are left to the recovery, so with five
            // frames this adds frames 1 and 2. Writing i + 2 on the left avoids subtracting from
            // an unsigned size.
            for (std::size_t i = 1; i + 2 < frames.size(); ++i) {
                active += frames[i].duration;
            }
            EXPECT_NEAR(active, phases.active * k, 1e-3f) << f.label << " " << key;
            // The left side is checked by its total length only, with a wider tolerance because
            // the durations of all its frames add up in it.
            EXPECT_NEAR(shapes.animations.find(fmt::format("{}_left", key))->second.duration(),
                        (phases.windup + phases.active + phases.recovery) * k, 2e-3f)
                << f.label << " " << key;
        }
    }
}

TEST(Fighters, NoPointJumpsFasterThanAHardCut) {
    for (const auto &f : fighters()) {
        const auto shapes = load(f);
        for (const auto &[name, animation] : shapes.animations) {
            for (std::size_t k = 0; k + 1 < animation.frames.size(); ++k) {
                const float d = animation.frames[k].duration;
                // A frame without a positive duration has no speed to measure, and dividing by it
                // would give infinity or NaN. The negated comparison also skips a NaN duration.
                if (!(d > 0.0f)) {
                    continue;
                }
                // Points are paired by index, which relies on frame_points giving both frames the
                // same points in the same order.
                const auto p = shapes.frame_points(animation.frames[k]);
                const auto q = shapes.frame_points(animation.frames[k + 1]);
                float largest = 0.0f;
                for (std::size_t i = 0; i < std::min(p.size(), q.size()); ++i) {
                    largest = std::max(largest, std::hypot(p[i].x - q[i].x, p[i].y - q[i].y));
                }
                // The limit is on speed, not distance: a frame lasting 0.05 may move a point by up
                // to 100 units, one lasting 0.01 by only 20.
                EXPECT_LE(largest / d, 2000.0f) << f.label << " " << name << " frame " << k;
            }
        }
    }
}

TEST(Fighters, TurnsMeetInOneEndPose) {
    for (const auto &f : fighters()) {
        const auto shapes = load(f);
        // No poses are compared here; the answer is the animator's own, taken from the loaded
        // document.
        EXPECT_TRUE(animator::has_half_turn(shapes)) << f.label;
    }
}

TEST(Fighters, PaintIsLiteralAndPlacementFitsTheBody) {
    for (const auto &f : fighters()) {
        const auto shapes = load(f);
        ASSERT_FALSE(shapes.paths.empty()) << f.label;
        for (const auto &path : shapes.paths) {
            if (path.fill) {
                // get_if gives null when the paint holds another kind than a plain colour. Paths
                // without a fill or stroke are allowed, hence the tests around both checks.
                EXPECT_NE(path.fill->get_if<vellum::Paint::Color>(), nullptr) << f.label << " " << path.name;
            }
            if (path.stroke) {
                EXPECT_NE(path.stroke->paint.get_if<vellum::Paint::Color>(), nullptr)
                    << f.label << " " << path.name;
            }
        }
        // Feet on the origin, the figure above it, no taller than a giant and no wider than two bodies.
        float low = 0.0f, high = 0.0f, left = 0.0f, right = 0.0f;
        // The y axis points down, so low takes the largest y and the height is -high. All four
        // extents start at 0 and so include the origin. Points with y from -40 to 0.5 give low 0.5
        // and height 40, which passes.
        for (const auto &p : shapes.base_points()) {
            low = std::max(low, p.y);
            high = std::min(high, p.y);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
        EXPECT_NEAR(low, 0.0f, 1.0f) << f.label;
        EXPECT_GT(-high, 18.0f) << f.label;
        EXPECT_LT(-high, 44.0f) << f.label;
        EXPECT_LT(right - left, 48.0f) << f.label;
    }
}

TEST(Fighters, FlowingPartsAreSpringChains) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> chains{
        {"darkelf", {"hair_sec", "cape_sec"}},
        {"quillo", {"ear_sec", "tail_sec"}},
        {"zephrine", {"wing_sec", "tail_sec"}},
        {"sylvane", {"hair_sec", "petal"}},
        {"wisp", {"scarf_sec", "cape_sec"}},
        {"hoodwren", {"hood_sec"}},
        {"dorianvale", {"coat_sec"}},
        {"blitz", {"band_sec"}},
        {"pip", {"sprout_sec"}}};
    for (const auto &[id, parts] : chains) {
        // The id must be one the roster knows, because the result of find is used directly. The
        // scale of 1 only fills the field; load doesn't read it.
        const auto shapes =
            load({id, zoomfray::roster::find(id)->form_shapes_path_in(characters(), false), 1.0f});
        for (const auto &part : parts) {
            const auto names = point_names(shapes);
            EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                    [&](const std::string &n) {
                                        // Both parts of the test are needed for an entry such as
                                        // "petal", which doesn't contain "_sec" itself: an
                                        // ordinary petal point must not count as a spring chain.
                                        return n.find(part) != std::string::npos &&
                                               n.find("_sec") != std::string::npos;
                                    }))
                << id << " has no spring chain for " << part;
        }
    }
}

TEST(Fighters, TheFormKeepsTheNormalFormsPointNames) {
    const auto *def = zoomfray::roster::find("zephrine");
    ASSERT_TRUE(def && def->form);
    const auto normal = load({"zephrine", def->form_shapes_path_in(characters(), false), 1.0f});
    const auto boosted = load({"zephrine-super", def->form_shapes_path_in(characters(), true), 1.0f});
    const auto a = point_names(normal);
    const auto b = point_names(boosted);
    // Every point of the normal form is found in the form by name, so the fade carries every one.
    for (const auto &name : a) {
        // The check runs one way only, so the form may have extra points that the normal form
        // lacks.
        EXPECT_NE(std::find(b.begin(), b.end(), name), b.end()) << name;
    }
}

} // namespace
