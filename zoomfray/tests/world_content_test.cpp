// The shipped arenas and campaign levels: the committed files are exactly what the generator
// builds, and every world keeps the rules the game relies on.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <testkit/paths.hpp>
#include <vector>
#include <worldgen/catalogue.hpp>
#include <zoomfray/world/world_file.hpp>

namespace {

namespace fs = std::filesystem;
using quadrel::vector::Vector;
using zoomfray::world::GroundLayer;
using zoomfray::world::GroundObject;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;

using Problems = std::vector<std::string>;

struct Segment {
    Vector a;
    Vector b;
};

// Widened to double before the squares are summed, so large coordinates lose less precision than
// in float.
double length(Vector v) {
    return std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
}

Vector minus(Vector a, Vector b) {
    return {a.x - b.x, a.y - b.y};
}

double distance(Vector a, Vector b) {
    return length(minus(a, b));
}

std::string at(Vector p) {
    return fmt::format("({}, {})", p.x, p.y);
}

// The edges a body can meet: a solid's outline closes, lines do not.
std::vector<Segment> edges(const GroundObject &object) {
    const auto &p = object.points;
    std::vector<Segment> out;
    // A solid of two points is left open, because closing it would add the same edge again in
    // reverse. Three points give three edges for a solid and two for a line.
    const bool closed = object.options.kind == GroundKind::Solid && p.size() >= 3;
    // Writing i + 1 < size keeps an empty list out of the loop; size - 1 would wrap around to a
    // huge unsigned number.
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        out.push_back({p[i], p[i + 1]});
    }
    if (closed) {
        out.push_back({p.back(), p.front()});
    }
    return out;
}

// Even-odd rule.
bool inside_polygon(const std::vector<Vector> &poly, Vector p) {
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested first. An
    // empty polygon skips the loop and counts as outside.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector a = poly[j];
        const Vector b = poly[i];
        // Counts the edges to the right of p. In the square from 0 to 10, the point (5, 5) has
        // only the side x = 10 to its right, one flip, so it is inside. Comparing both ends with >
        // counts a corner shared by two edges properly and skips level edges, which would
        // otherwise divide by zero.
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < a.x + (static_cast<double>(p.y) - a.y) / (static_cast<double>(b.y) - a.y) * (b.x - a.x)) {
            inside = !inside;
        }
    }
    return inside;
}

double distance_to_segment(Vector p, Segment s) {
    const double ex = s.b.x - s.a.x;
    const double ey = s.b.y - s.a.y;
    const double l2 = ex * ex + ey * ey;
    // t is the place of the nearest point along the segment, clamped to its ends. For (0, 0) to
    // (10, 0) and the point (13, 4), 130 / 100 = 1.3 becomes 1 and the distance is 5. A segment of
    // no length is treated as its first point.
    const double t = l2 > 0 ? std::clamp(((p.x - s.a.x) * ex + (p.y - s.a.y) * ey) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(s.a.x + ex * t - p.x, s.a.y + ey * t - p.y);
}

// Strictly inside some solid of the layer, farther than `slack` from its outline.
bool buried(const GroundLayer &layer, Vector p, double slack) {
    for (const auto &object : layer.objects) {
        if (object.options.kind != GroundKind::Solid || object.points.size() < 3 ||
            !inside_polygon(object.points, p)) {
            continue;
        }
        // Depth is measured against this solid's own outline, so a point on the seam between two
        // touching solids is not buried in either.
        double nearest = INFINITY;
        for (const auto &e : edges(object)) {
            nearest = std::min(nearest, distance_to_segment(p, e));
        }
        // The comparison is strict: with a slack of 0 a point exactly on the outline still counts
        // as open air.
        if (nearest > slack) {
            return true;
        }
    }
    return false;
}

// The first ground edge of the layer along the ray, as a distance.
std::optional<double> ray_to_ground(const GroundLayer &layer, Vector from, double dx, double dy) {
    std::optional<double> best;
    for (const auto &object : layer.objects) {
        for (const auto &e : edges(object)) {
            // Solves from + t * (dx, dy) = e.a + u * (ex, ey). From (0, 0) straight along +y to
            // the edge (-10, 5) to (10, 5), denom is -20, t is 5 and u is 0.5. t is a distance
            // only if (dx, dy) has length 1, which the caller must ensure.
            const double ex = e.b.x - e.a.x;
            const double ey = e.b.y - e.a.y;
            const double denom = dx * ey - dy * ex;
            // An edge parallel to the ray has no single meeting point and would divide by almost
            // zero.
            if (std::abs(denom) < 1e-12) {
                continue;
            }
            const double wx = e.a.x - from.x;
            const double wy = e.a.y - from.y;
            const double t = (wx * ey - wy * ex) / denom;
            const double u = (wx * dy - wy * dx) / denom;
            // u within 0 to 1 keeps the hit on the edge and t >= 0 keeps it ahead of the start. A
            // start lying on the edge counts as a hit at distance 0.
            if (t >= 0 && u >= 0 && u <= 1 && (!best || t < *best)) {
                best = t;
            }
        }
    }
    return best;
}

// How far the marker lies above the ground of its layer, measured along the local gravity.
std::optional<double> height_above_ground(const World &world, const Marker &m) {
    const GroundLayer *layer = world.layer_at(m.layer);
    const Vector g = world.gravity_at(m.position);
    const double g_length = length(g);
    // Without a layer or a clear pull there is no downward direction to measure along. The negated
    // comparison also turns away a NaN length, which would spoil the division below.
    if (layer == nullptr || !(g_length > 1e-3)) {
        return std::nullopt;
    }
    return ray_to_ground(*layer, m.position, g.x / g_length, g.y / g_length);
}

// Strict crossing of two segments (touching and overlapping on a line do not count).
bool cross(Segment p, Segment q) {
    // Tells on which side of the line through a and b the point c lies: 1, -1, or 0 when it is
    // within rounding of the line.
    const auto o = [](Vector a, Vector b, Vector c) {
        const double v = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
        return v > 1e-9 ? 1 : (v < -1e-9 ? -1 : 0);
    };
    const int o1 = o(p.a, p.b, q.a);
    const int o2 = o(p.a, p.b, q.b);
    const int o3 = o(q.a, q.b, p.a);
    const int o4 = o(q.a, q.b, p.b);
    // Each segment must have its ends on opposite sides of the other. A shared corner makes one
    // sign 0, so its product is 0 and no crossing is reported.
    return o1 * o2 < 0 && o3 * o4 < 0;
}

// Shoelace formula: the unit square (0, 0), (1, 0), (1, 1), (0, 1) sums to 2 and gives 1. The sign
// follows the winding order, so callers that want only the size take the absolute value. The
// modulo joins the last point to the first.
double signed_area(const std::vector<Vector> &p) {
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector a = p[i];
        const Vector b = p[(i + 1) % p.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum / 2;
}

bool finite(Vector v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Rules for every world: its ground, gravity and scenery.
Problems world_problems(const World &world) {
    Problems problems;
    // Problems are gathered instead of stopping at the first, so one failed test run lists
    // everything wrong with a world.
    const auto problem = [&](std::string text) { problems.push_back(std::move(text)); };
    if (!std::isfinite(world.gravity_strength) || world.gravity_strength < 0) {
        problem(fmt::format("gravity strength {}", world.gravity_strength));
    }
    // The direction must have length 1 even where the strength is 0, because the fall limit in
    // level_problems projects points onto it.
    if (!finite(world.gravity_direction) || std::abs(length(world.gravity_direction) - 1.0) > 1e-3) {
        problem(fmt::format("gravity direction {} is not a unit vector", at(world.gravity_direction)));
    }
    for (const auto &s : world.gravity_sources) {
        // The reach must exceed the core strictly, so equal values are refused too.
        if (!finite(s.position) || !std::isfinite(s.core) || !std::isfinite(s.reach) ||
            !std::isfinite(s.strength) || !(s.core > 0) || !(s.reach > s.core) || !(s.strength > 0)) {
            problem(fmt::format("gravity source at {} with core {}, reach {}, strength {}", at(s.position),
                                s.core, s.reach, s.strength));
        }
    }
    // A strength of 0 is allowed only when gravity sources do the pulling.
    if (world.gravity_strength == 0 && world.gravity_sources.empty()) {
        problem("no gravity at all");
    }
    if (world.layers.empty()) {
        problem("no ground layers");
    }
    for (std::size_t l = 0; l < world.layers.size(); ++l) {
        const auto &objects = world.layers[l].objects;
        if (objects.empty()) {
            problem(fmt::format("layer {} has no ground", l));
        }
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const auto &o = objects[i];
            const std::string name = fmt::format("layer {} object {}", l, i);
            // Later comparisons with NaN come out false and could hide a fault, so an object with
            // such a point gets no further checks.
            if (!std::all_of(o.points.begin(), o.points.end(), finite)) {
                problem(name + " has a point that is not finite");
                continue;
            }
            const auto own = edges(o);
            for (const auto &e : own) {
                // Mainly catches doubled points, which give an edge of length 0.
                if (distance(e.a, e.b) < 0.5) {
                    problem(
                        fmt::format("{} has an edge of length {} at {}", name, distance(e.a, e.b), at(e.a)));
                }
            }
            if (o.options.kind != GroundKind::Solid) {
                if (o.points.size() < 2) {
                    problem(name + " is a line of fewer than two points");
                }
                continue;
            }
            // The absolute area makes either winding order acceptable. An 8 by 8 square has
            // exactly 64 and still passes.
            if (o.points.size() < 3 || std::abs(signed_area(o.points)) < 64) {
                problem(name + " is a solid without an inside");
                continue;
            }
            for (std::size_t a = 0; a < own.size(); ++a) {
                // Neighbouring edges share a corner, so b starts two further on. The first and
                // last edges are neighbours as well, through the closing corner. Of four edges
                // only the pairs 0 and 2, and 1 and 3, are compared.
                for (std::size_t b = a + 2; b < own.size(); ++b) {
                    if (!(a == 0 && b + 1 == own.size()) && cross(own[a], own[b])) {
                        problem(fmt::format("{} crosses itself near {}", name, at(own[a].a)));
                    }
                }
            }
            // Solids of one layer may touch but not overlap.
            for (std::size_t j = i + 1; j < objects.size(); ++j) {
                const auto &other = objects[j];
                // Malformed solids are reported on their own turn, so they are left out of the
                // pair test.
                if (other.options.kind != GroundKind::Solid || other.points.size() < 3) {
                    continue;
                }
                bool overlap = false;
                for (const auto &e : own) {
                    for (const auto &f : edges(other)) {
                        overlap = overlap || cross(e, f);
                    }
                }
                // Crossing edges miss a solid lying wholly inside another, so corners are tested
                // too, both ways round since either may be the inner one. buried takes a layer,
                // hence the layers of one object. The slack of 0.5 lets touching solids pass
                // despite rounding.
                GroundLayer just_o{{o}};
                GroundLayer just_other{{other}};
                for (const auto p : other.points) {
                    overlap = overlap || buried(just_o, p, 0.5);
                }
                for (const auto p : o.points) {
                    overlap = overlap || buried(just_other, p, 0.5);
                }
                if (overlap) {
                    problem(fmt::format("{} overlaps layer {} object {}", name, l, j));
                }
            }
        }
    }
    const auto &s = world.scenery;
    for (const auto &list : {s.back, s.front}) {
        for (const auto &backdrop : list) {
            // The allowed range leaves out -1 but includes 2.
            if (!std::isfinite(backdrop.depth) || backdrop.depth <= -1 || backdrop.depth > 2) {
                problem(fmt::format("backdrop depth {}", backdrop.depth));
            }
        }
    }
    for (const auto &d : s.decor) {
        // Layer positions may be fractional: with two layers 1.5 is accepted and 2 is not. The
        // negated form also refuses NaN.
        if (!(d.layer >= 0) || !(d.layer < static_cast<float>(world.layers.size()))) {
            problem(fmt::format("decor at layer position {} is never drawn", d.layer));
        }
        if (d.shape.points().size() < 2 ||
            !std::all_of(d.shape.points().begin(), d.shape.points().end(), finite)) {
            problem(fmt::format("decor at layer position {} has no drawable outline", d.layer));
        }
    }
    // Stores the world, loads it back and compares the whole value, so a field lost on the way
    // shows up here. The load result is tested first because it may hold no world.
    if (const auto again = World::load(world.store()); !again || !(*again == world)) {
        problem("the world does not read back as stored");
    }
    return problems;
}

// A marker a body stands at: on its layer, in open air, resting on ground below it.
void check_standing(const World &world, const Marker &m, const std::string &name, double most_above,
                    Problems &out) {
    // The order matters: height_above_ground gives nothing for a missing layer, which would read
    // as a marker in the air, and a ray from inside a solid can still hit a nearby edge and look
    // like firm footing. Each marker therefore gets at most one message from here.
    const GroundLayer *layer = world.layer_at(m.layer);
    if (layer == nullptr) {
        out.push_back(fmt::format("{} names layer {}, which the world does not have", name, m.layer));
        return;
    }
    if (buried(*layer, m.position, 0.0)) {
        out.push_back(fmt::format("{} at {} lies inside the ground", name, at(m.position)));
        return;
    }
    const auto height = height_above_ground(world, m);
    if (!height || *height > most_above) {
        out.push_back(fmt::format("{} at {} is not on the ground (nothing within {} along gravity)", name,
                                  at(m.position), most_above));
    }
}

// Straight-line distance from the spawn through the checkpoints in stored order to the goal. Spawn
// and goal must be set, since they are dereferenced without a test.
double course_length(const World &world) {
    const auto &m = world.markers;
    Vector from = m.spawn->position;
    double total = 0;
    for (const auto &c : m.checkpoints) {
        total += distance(from, c.position);
        from = c.position;
    }
    return total + distance(from, m.goal->position);
}

// Rules for campaign levels: a full course and par times that a run can meet.
Problems level_problems(const World &world) {
    Problems problems;
    const auto &m = world.markers;
    // Everything below dereferences these optionals, so an incomplete level has to leave here.
    if (!m.spawn || !m.goal || m.checkpoints.empty() || !m.par_times) {
        problems.push_back("a level needs a spawn, a goal, checkpoints and par times");
        return problems;
    }
    // The spawn may hang at most 4 units over the ground, while the goal and checkpoints are
    // allowed 32.
    check_standing(world, *m.spawn, "the spawn", 4, problems);
    check_standing(world, *m.goal, "the goal", 32, problems);
    for (std::size_t i = 0; i < m.checkpoints.size(); ++i) {
        const auto &c = m.checkpoints[i];
        check_standing(world, c, fmt::format("checkpoint {}", i), 32, problems);
        // The limit is inclusive: a checkpoint exactly 48 units away is refused as well.
        if (distance(c.position, m.spawn->position) <= 48 || distance(c.position, m.goal->position) <= 48) {
            problems.push_back(fmt::format("checkpoint {} is taken together with the spawn or the goal", i));
        }
        for (std::size_t j = i + 1; j < m.checkpoints.size(); ++j) {
            if (distance(c.position, m.checkpoints[j].position) <= 48) {
                problems.push_back(fmt::format("checkpoints {} and {} are taken together", i, j));
            }
        }
    }
    if (distance(m.spawn->position, m.goal->position) < 256) {
        problems.push_back("the goal is next to the spawn");
    }
    const auto [gold, silver, bronze] = *m.par_times;
    const double route = course_length(world);
    // The three times must rise strictly, so equal medals fail, and bronze is at most 900 seconds,
    // or 15 minutes.
    if (!(gold > 0 && gold < silver && silver < bronze && bronze <= 900)) {
        problems.push_back(
            fmt::format("par times {}, {}, {} are not rising medal times", gold, silver, bronze));
    }
    // Nothing covers a course faster than a dash-boosted landing speed of 1024 units a second.
    if (!(gold >= route / 1024)) {
        problems.push_back(
            fmt::format("gold {} s is faster than the {} units of the course allow", gold, route));
    }
    if (!m.enemies.empty()) {
        problems.push_back("level runs clear enemies, so a level holds none");
    }
    // The fall limit of the course: 512 beyond the lowest ground along gravity.
    const Vector down = world.gravity_direction;
    // Projects a point onto the gravity direction, so larger means further down even when gravity
    // is tilted. With the direction (0, 1) it is simply y.
    const auto along = [&](Vector p) {
        return static_cast<double>(p.x) * down.x + static_cast<double>(p.y) * down.y;
    };
    double deepest = std::max(along(m.spawn->position), along(m.goal->position));
    for (const auto &layer : world.layers) {
        for (const auto &object : layer.objects) {
            for (const auto p : object.points) {
                deepest = std::max(deepest, along(p));
            }
        }
    }
    for (const auto &c : m.checkpoints) {
        // If the deepest point is at 700, a checkpoint at 1212 still passes and one beyond it does
        // not.
        if (along(c.position) > deepest + 512) {
            problems.push_back("a checkpoint lies beyond the fall limit");
        }
    }
    if (world.gravity_strength == 0) {
        std::vector<Marker> all{*m.spawn, *m.goal};
        all.insert(all.end(), m.checkpoints.begin(), m.checkpoints.end());
        for (const auto &marker : all) {
            const auto beyond = world.beyond_every_pull(marker.position);
            // A marker passes only with a negative distance, meaning inside some source's pull;
            // exactly on the border fails.
            if (!beyond || *beyond >= 0) {
                problems.push_back(fmt::format("{} lies outside every pull of a world without global gravity",
                                               at(marker.position)));
            }
        }
    }
    return problems;
}

// Rules for versus arenas: four spawns on the ground, respawns over it, a blast zone around it
// all, and a look of its own.
Problems arena_problems(const World &world) {
    Problems problems;
    const auto &a = world.arena;
    if (a.spawns.size() < 4) {
        problems.push_back(fmt::format("{} spawns for up to four fighters", a.spawns.size()));
    }
    for (std::size_t i = 0; i < a.spawns.size(); ++i) {
        check_standing(world, a.spawns[i], fmt::format("spawn {}", i), 4, problems);
        for (std::size_t j = i + 1; j < a.spawns.size(); ++j) {
            // Spawns on different layers may share a place. On one layer, exactly 48 units apart
            // is enough.
            if (a.spawns[i].layer == a.spawns[j].layer &&
                distance(a.spawns[i].position, a.spawns[j].position) < 48) {
                problems.push_back(fmt::format("spawns {} and {} overlap", i, j));
            }
        }
    }
    if (a.respawns.empty()) {
        problems.push_back("no respawns");
    }
    for (std::size_t i = 0; i < a.respawns.size(); ++i) {
        // Respawns may hang high, but ground must still lie within 800 units below them along
        // gravity.
        check_standing(world, a.respawns[i], fmt::format("respawn {}", i), 800, problems);
    }
    if (!a.blast_bounds) {
        problems.push_back("no blast bounds");
    } else {
        const auto &b = *a.blast_bounds;
        // The margins widen the point before it is compared with the bounds, so with 256 on the
        // right and an edge at 1000, x may be at most 744. y grows downward, so above is tested
        // against the start and below against the end.
        const auto inside = [&](Vector p, double side, double above, double below) {
            return p.x - side >= b.x.start && p.x + side <= b.x.end && p.y - above >= b.y.start &&
                   p.y + below <= b.y.end;
        };
        for (const auto &layer : world.layers) {
            for (const auto &object : layer.objects) {
                for (const auto p : object.points) {
                    if (!inside(p, 256, 256, 256)) {
                        problems.push_back(
                            fmt::format("ground at {} lies within 256 of the blast zone's edge", at(p)));
                    }
                }
            }
        }
        for (const auto &list : {a.spawns, a.respawns}) {
            for (const auto &m : list) {
                if (!inside(m.position, 256, 256, 256)) {
                    problems.push_back(fmt::format("{} lies near or outside the blast zone", at(m.position)));
                }
            }
        }
    }
    if (world.scenery.back.empty() || world.scenery.decor.empty()) {
        problems.push_back("an arena needs backdrops and decor");
    }
    // A theme equal to the default one counts as not set.
    if (world.scenery.theme == zoomfray::world::scenery::Theme{}) {
        problems.push_back("an arena needs a theme of its own");
    }
    return problems;
}

// Each problem begins on a new line, so the list reads well below the path printed before it.
std::string joined(const Problems &problems) {
    std::string text;
    for (const auto &p : problems) {
        text += "\n  " + p;
    }
    return text;
}

// The path is relative to the source directory, and its folder also decides whether the world is
// checked as an arena or as a level.
struct Built {
    std::string path;
    World world;
};

// The catalogue is built on first use and kept for the whole run, so the tests share one list and
// references into it stay valid. It is const: a test that wants to alter a world must work on a
// copy.
const std::vector<Built> &built() {
    static const std::vector<Built> worlds = [] {
        std::vector<Built> out;
        for (const auto &entry : worldgen::catalogue()) {
            out.push_back({std::string(entry.path), entry.build()});
        }
        return out;
    }();
    return worlds;
}

// Every path outside this folder is treated as a campaign level by the tests below.
bool is_arena(const Built &b) {
    return b.path.starts_with("assets/arenas/");
}

// Binary mode keeps line-ending translation from changing the bytes. A file that cannot be opened
// reads as empty, so the caller tests that it exists first.
std::vector<std::uint8_t> contents(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(WorldContent, CommittedFilesAreTheGeneratorsOutput) {
    std::set<std::string> expected;
    for (const auto &b : built()) {
        expected.insert(b.path);
        const fs::path file = testkit::source_dir() / b.path;
        // An assertion, so the first missing file ends the test and the search for stale files
        // below does not run.
        ASSERT_TRUE(fs::is_regular_file(file)) << b.path << " is missing: run worldgen";
        EXPECT_EQ(contents(file), b.world.store()) << b.path << " differs from its source: run worldgen";
        // Matching bytes show that the file is current; reading it as well shows that the file
        // reader accepts it and rebuilds an equal world.
        const auto read = zoomfray::world::read_world_file(file);
        ASSERT_TRUE(read) << b.path << ": " << read.error().message();
        EXPECT_EQ(*read, b.world) << b.path;
    }
    // No stale world files that no source writes any more.
    for (const char *dir : {"assets/arenas", "assets/levels"}) {
        for (const auto &item : fs::directory_iterator(testkit::source_dir() / dir)) {
            // Joined with a forward slash by hand, so the text matches the catalogue paths on
            // every platform.
            const std::string relative = fmt::format("{}/{}", dir, item.path().filename().string());
            EXPECT_TRUE(expected.contains(relative)) << relative << " has no source";
        }
    }
}

TEST(WorldContent, FileNamesCarryWorldAndOrder) {
    const std::regex pattern(R"(assets/levels/(\d+)-(\d+)-([a-z]+(-[a-z]+)*)\.world)");
    const std::regex arena(R"(assets/arenas/\d+-[a-z]+(-[a-z]+)*\.world)");
    std::map<unsigned, int> per_world;
    int arenas = 0;
    for (const auto &b : built()) {
        std::smatch m;
        if (is_arena(b)) {
            EXPECT_TRUE(std::regex_match(b.path, arena)) << b.path;
            ++arenas;
        } else if (std::regex_match(b.path, m, pattern)) {
            // Worlds numbered 4 and up share one bucket for the bonus levels, so 4-1 and 5-1 would
            // both count there.
            ++per_world[std::min(4u, static_cast<unsigned>(std::stoul(m[1])))];
        } else {
            ADD_FAILURE() << b.path << " is not named world-level-words.world";
        }
    }
    for (unsigned world = 0; world <= 3; ++world) {
        // Indexing the map creates a count of 0 for a world without levels, which then fails the
        // check instead of being passed over.
        EXPECT_GE(per_world[world], 3) << "world " << world;
    }
    EXPECT_GE(per_world[4], 1) << "bonus levels";
    EXPECT_GE(arenas, 6);
}

TEST(WorldContent, EveryWorldIsSound) {
    for (const auto &b : built()) {
        const auto problems = world_problems(b.world);
        EXPECT_TRUE(problems.empty()) << b.path << joined(problems);
    }
}

TEST(WorldContent, LevelsHaveFullCourses) {
    for (const auto &b : built()) {
        if (!is_arena(b)) {
            const auto problems = level_problems(b.world);
            EXPECT_TRUE(problems.empty()) << b.path << joined(problems);
        }
    }
}

TEST(WorldContent, ArenasAreReadyForVersus) {
    for (const auto &b : built()) {
        if (is_arena(b)) {
            const auto problems = arena_problems(b.world);
            EXPECT_TRUE(problems.empty()) << b.path << joined(problems);
        }
    }
}

// The flags gather over all arenas, so each idea needs just one arena that shows it, and one arena
// may cover several.
TEST(WorldContent, ArenasEachHaveTheirOwnIdea) {
    bool platforms = false;
    bool islands = false;
    bool two_layers = false;
    bool tall_wall = false;
    bool source = false;
    bool tilted = false;
    std::set<std::array<std::uint8_t, 4>> skies;
    int arenas = 0;
    for (const auto &b : built()) {
        if (!is_arena(b)) {
            continue;
        }
        ++arenas;
        const World &w = b.world;
        skies.insert(w.scenery.theme.sky_top.to_array());
        int solids = 0;
        int lines = 0;
        int layers_with_ground = 0;
        for (const auto &layer : w.layers) {
            // Counts only layers that hold ground, so an empty second layer does not make a
            // two-layer stage.
            layers_with_ground += layer.objects.empty() ? 0 : 1;
            for (const auto &object : layer.objects) {
                (object.options.kind == GroundKind::Solid ? solids : lines) += 1;
                for (const auto &e : edges(object)) {
                    // A nearly upright edge: at least 300 units high and less than 1 wide.
                    tall_wall = tall_wall || (std::abs(e.b.y - e.a.y) >= 300 && std::abs(e.b.x - e.a.x) < 1);
                }
            }
        }
        platforms = platforms || (w.layers.size() == 1 && solids == 1 && lines >= 3);
        // Stages with gravity sources are left out, so floating solids around a source do not pass
        // for split islands.
        islands = islands || (w.layers.size() == 1 && solids >= 2 && w.gravity_sources.empty());
        two_layers = two_layers || layers_with_ground >= 2;
        source = source || !w.gravity_sources.empty();
        // For a unit vector, 0.1 sideways is a tilt of roughly 6 degrees.
        tilted = tilted || std::abs(w.gravity_direction.x) > 0.1;
    }
    EXPECT_TRUE(platforms) << "a flat stage with platforms";
    EXPECT_TRUE(islands) << "split islands";
    EXPECT_TRUE(tall_wall) << "a wall-run tower";
    EXPECT_TRUE(two_layers) << "a stage on both ground layers";
    EXPECT_TRUE(source) << "a stage with a gravity source";
    EXPECT_TRUE(tilted) << "a stage with a tilted gravity direction";
    // Equal skies merge in the set, so two arenas with the same sky top leave it smaller than the
    // arena count.
    EXPECT_EQ(static_cast<int>(skies.size()), arenas) << "every arena has a sky of its own";
}

TEST(WorldContent, LevelsTeachTheMovesAcrossTheCampaign) {
    bool layers = false;
    bool sources = false;
    bool tilted = false;
    bool weightless = false;
    for (const auto &b : built()) {
        if (is_arena(b)) {
            continue;
        }
        layers = layers || b.world.layers.size() >= 2;
        // Requires global gravity too, so a weightless level held together by its sources does not
        // cover this one.
        sources = sources || (!b.world.gravity_sources.empty() && b.world.gravity_strength > 0);
        tilted = tilted || std::abs(b.world.gravity_direction.x) > 0.1;
        weightless = weightless || b.world.gravity_strength == 0;
    }
    EXPECT_TRUE(layers) << "a level with layer switches";
    EXPECT_TRUE(sources) << "a level with gravity sources";
    EXPECT_TRUE(tilted) << "a level with a tilted gravity";
    EXPECT_TRUE(weightless) << "a level without global gravity";
}

// The checks above must fail on broken worlds, or they prove nothing.
TEST(WorldContent, ChecksCatchBrokenWorlds) {
    // Returns a copy of the world, so the changes below do not reach the list shared by the tests.
    // An unknown path gives a default world.
    const auto find = [](std::string_view path) {
        for (const auto &b : built()) {
            if (b.path == path) {
                return b.world;
            }
        }
        return World{};
    };
    const World level = find("assets/levels/0-2-little-hops.world");
    const World arena = find("assets/arenas/1-meadow-stage.world");
    const World weightless = find("assets/levels/4-1-orbital-hop.world");
    // The base worlds must pass first; otherwise an old problem could make a broken case look
    // caught.
    ASSERT_TRUE(level_problems(level).empty());
    ASSERT_TRUE(arena_problems(arena).empty());
    ASSERT_TRUE(world_problems(level).empty());

    struct Case {
        const char *what;
        World world;
        Problems (*check)(const World &);
    };
    std::vector<Case> cases;
    // Copies the base, applies the change to the copy and stores it with its check, so no case
    // sees another's damage. The checks run in the loop at the end.
    const auto add = [&](const char *what, const World &base, auto change, Problems (*check)(const World &)) {
        World w = base;
        change(w);
        cases.push_back({what, std::move(w), check});
    };
    // y grows downward, so this lifts the spawn far beyond the 4 units it may hang.
    add(
        "spawn in the air", level, [](World &w) { w.markers.spawn->position.y -= 200; }, level_problems);
    add(
        "spawn inside the ground", level, [](World &w) { w.markers.spawn->position.y += 40; },
        level_problems);
    add(
        "goal on a missing layer", level, [](World &w) { w.markers.goal->layer = 3; }, level_problems);
    add(
        "no par times", level, [](World &w) { w.markers.par_times.reset(); }, level_problems);
    // Swapping gold and bronze puts the longest time first.
    add(
        "par times out of order", level,
        [](World &w) { std::swap((*w.markers.par_times)[0], (*w.markers.par_times)[2]); }, level_problems);
    // Half a second stays below silver, so the order is still right and only the speed limit is
    // broken: it covers 512 units at most.
    add(
        "impossible gold", level, [](World &w) { (*w.markers.par_times)[0] = 0.5f; }, level_problems);
    add(
        "checkpoint at the spawn", level, [](World &w) { w.markers.checkpoints[0] = *w.markers.spawn; },
        level_problems);
    add(
        "enemies", level,
        [](World &w) {
            w.markers.enemies.push_back({0, *w.markers.spawn});
        },
        level_problems);
    add(
        "goal adrift", weightless, [](World &w) { w.markers.goal->position.x += 5000; }, level_problems);
    // Edges 0 and 2 cross at (150, 75). The signed area is still 20000, so the solid gets past the
    // area test and reaches the crossing test.
    add(
        "self-crossing solid", level,
        [](World &w) {
            w.layers[0].objects[0].points = {{0, 0}, {200, 100}, {200, 0}, {0, 300}};
        },
        world_problems);
    // The case relies on object 1 being a solid wider than the shift, so that the copy still
    // overlaps it.
    add(
        "overlapping solids", level,
        [](World &w) {
            auto copy = w.layers[0].objects[1];
            for (auto &p : copy.points) {
                p.x += 30;
            }
            w.layers[0].objects.push_back(copy);
        },
        world_problems);
    add(
        "source reach inside its core", weightless, [](World &w) { w.gravity_sources[0].reach = 10; },
        world_problems);
    add(
        "long gravity direction", level,
        [](World &w) {
            w.gravity_direction = {0, 2};
        },
        world_problems);
    // A position of 1.5 is out of range only while this level has a single layer; a second layer
    // would make it valid.
    add(
        "decor past the last layer", level, [](World &w) { w.scenery.decor[0].layer = 1.5f; },
        world_problems);
    // Dropping one spawn breaks the rule only because this arena has exactly four.
    add(
        "three spawns", arena, [](World &w) { w.arena.spawns.pop_back(); }, arena_problems);
    add(
        "shared spawn", arena, [](World &w) { w.arena.spawns[1] = w.arena.spawns[0]; }, arena_problems);
    add(
        "respawn over nothing", arena, [](World &w) { w.arena.respawns[0].position.x = 3000; },
        arena_problems);
    // Pulling the right edge in by 600 has to eat up the margin of 256 around the ground or the
    // spawns.
    add(
        "tight blast zone", arena, [](World &w) { w.arena.blast_bounds->x.end -= 600; }, arena_problems);
    add(
        "no blast zone", arena, [](World &w) { w.arena.blast_bounds.reset(); }, arena_problems);
    // Clearing the scenery removes backdrops, decor and theme at once, so both look rules report.
    add(
        "bare arena", arena, [](World &w) { w.scenery = {}; }, arena_problems);
    // Any problem counts as caught, whatever its text, so a new case should break just the rule it
    // is named after.
    for (const auto &c : cases) {
        EXPECT_FALSE(c.check(c.world).empty()) << c.what;
    }
}

} // namespace
