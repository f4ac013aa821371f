/*
 * Builds a vector figure from named points and painted paths, then writes it with its animations
 * as a sectioned text document. The shape helpers register their corners through point and return
 * a draw string made of the resulting names; fill, stroke and limb turn such a string into entries
 * of paths_. Points and paths are printed in the order of the calls, so a path added earlier lies
 * behind a later one. Joint coordinates do not come from the figure: write_document gets them from
 * solve, for the rest pose and for the key frames.
 */
#include <fightergen/figure.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace fightergen {

namespace {

// Shortest text of a number, without a negative zero.
std::string num(float v) {
    // Rounding to four decimals comes first, so a tiny negative such as -0.00003 becomes -0, which
    // compares equal to zero below and prints as "0".
    v = std::round(v * 10000.0f) / 10000.0f;
    if (v == 0.0f) {
        return "0";
    }
    return fmt::format("{}", v);
}

} // namespace

// Scales the three colour channels by k, rounding and clamping each to 0..255: "ff8000" with k =
// 0.5 gives "804000". The text must be hex digits with no leading '#', as std::stoi throws when it
// finds no digit to convert.
std::string shade(std::string_view hex, float k) {
    std::string out;
    for (int i = 0; i < 3; ++i) {
        int c = std::stoi(std::string(hex.substr(static_cast<std::size_t>(i) * 2, 2)), nullptr, 16);
        int v = std::clamp(static_cast<int>(std::lround(static_cast<float>(c) * k)), 0, 255);
        out += fmt::format("{:02x}", v);
    }
    return out;
}

// Appends without looking for duplicates, so callers keep names distinct, usually through a
// prefix. Handing the name back lets it go straight into a draw string or serve as an endpoint of
// a further point.
std::string Figure::point(std::string name, const Local &at) {
    derived_.push_back({name, at, std::string(at.from), std::string(at.to)});
    Derived &d = derived_.back();
    d.at.from = d.from;
    d.at.to = d.to;
    return name;
}

void Figure::note(std::string text) {
    pending_note_ = std::move(text);
}

// Takes over the pending note, so a note belongs to the first path added after it and to no later
// one.
void Figure::fill(std::string name, std::string_view colour, std::string_view draw, std::string_view outline,
                  float outline_width) {
    PathItem item{std::move(pending_note_), std::move(name), {}};
    // A moved-from string has an unspecified value; clearing it keeps the note from showing up
    // again on the next path.
    pending_note_.clear();
    item.lines.push_back(fmt::format("fill {}", colour));
    if (!outline.empty()) {
        item.lines.push_back(fmt::format("stroke {} {} join round", outline, num(outline_width)));
    }
    item.lines.push_back(fmt::format("draw {}", draw));
    paths_.push_back(std::move(item));
}

void Figure::stroke(std::string name, std::string_view colour, float width, std::string_view draw) {
    PathItem item{std::move(pending_note_), std::move(name), {}};
    pending_note_.clear();
    item.lines.push_back(fmt::format("stroke {} {} cap round join round", colour, num(width)));
    item.lines.push_back(fmt::format("draw {}", draw));
    paths_.push_back(std::move(item));
}

// The dark stroke is added first and therefore lies underneath. Being 1.6 wider, it shows 0.8 on
// either side: a limb of width 5 gets an outline of width 6.6. A pending note ends up on the
// outline path, since that call consumes it.
void Figure::limb(std::string name, std::string_view colour, std::string_view dark, float width,
                  std::string_view draw) {
    stroke(name + "_outline", dark, width + 1.6f, draw);
    stroke(std::move(name), colour, width, draw);
}

std::string Figure::ellipse(std::string prefix, const Local &c, float ra, float rc) {
    constexpr float k = 0.5523f; // cubic approximation of a quarter circle
    // Offsets are added to those already in c, so the centre may itself sit off its segment. With
    // ra = 10 the control points lie 5.523 along.
    auto at = [&](int i, float a, float b) {
        Local l = c;
        l.along += a;
        l.across += b;
        return point(fmt::format("{}_{}", prefix, i), l);
    };
    // On-curve points at 0, 90, 180 and 270 degrees, two control points between each pair.
    std::string p0 = at(0, ra, 0), a0 = at(1, ra, k * rc), b0 = at(2, k * ra, rc);
    std::string p1 = at(3, 0, rc), a1 = at(4, -k * ra, rc), b1 = at(5, -ra, k * rc);
    std::string p2 = at(6, -ra, 0), a2 = at(7, -ra, -k * rc), b2 = at(8, -k * ra, -rc);
    std::string p3 = at(9, 0, -rc), a3 = at(10, k * ra, -rc), b3 = at(11, ra, -k * rc);
    return fmt::format("M {} C {} {} {} C {} {} {} C {} {} {} C {} {} {} Z", p0, a0, b0, p1, a1, b1, p2, a2,
                       b2, p3, a3, b3, p0);
}

// Rounds off a polygon: the corners become control points of quadratic curves, and the curve
// passes through the midpoints between neighbours. Needs at least one corner, because the path
// starts at the last midpoint.
std::string Figure::blob(std::string prefix, const std::vector<Local> &corners) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        v.push_back(point(fmt::format("{}_{}", prefix, i), corners[i]));
    }
    std::vector<std::string> m;
    // Runs after all corners are registered, since a midpoint names the following corner as its
    // endpoint. The modulo joins the last corner to the first.
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string &next = v[(i + 1) % v.size()];
        m.push_back(point(fmt::format("{}_m{}", prefix, i), Local{v[i], next, 0.5f}));
    }
    // The last midpoint lies between the last corner and corner 0, so the first curve bends around
    // corner 0 and ends at midpoint 0.
    std::string draw = fmt::format("M {}", m.back());
    for (std::size_t i = 0; i < v.size(); ++i) {
        draw += fmt::format(" Q {} {}", v[i], m[i]);
    }
    return draw + " Z";
}

std::string Figure::polygon(std::string prefix, const std::vector<Local> &corners) {
    std::string draw;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        std::string name = point(fmt::format("{}_{}", prefix, i), corners[i]);
        draw += fmt::format("{}{} {}", i == 0 ? "" : " ", i == 0 ? "M" : "L", name);
    }
    return draw + " Z";
}

std::string write_document(const DocumentText &doc) {
    std::string out;
    out += fmt::format("# Meta\ntitle {}\nauthor Zoomfray\n\n", doc.title);
    out += "# About\n";
    for (const auto &line : doc.about) {
        out += line + "\n";
    }
    out += "Written by tools/fighter-gen: change the generator and run it again rather than editing this "
           "file.\n\n";
    if (!doc.import.empty()) {
        out += fmt::format("# Imports\n{}\n\n", doc.import);
    }
    out += "# Points\n";
    // joint_names and the result of solve share one index order; changing only one of them would
    // put coordinates under the wrong joint.
    const Joints rest = solve(doc.build, rest_pose(doc.style));
    for (std::size_t i = 0; i < joint_names.size(); ++i) {
        out += fmt::format("{} {} {}\n", joint_names[i], num(rest[i].x), num(rest[i].y));
    }
    if (doc.figure) {
        for (const auto &d : doc.figure->derived()) {
            std::string line = fmt::format("{} segment {} {} {}", d.name, d.from, d.to, num(d.at.t));
            // Offsets of zero are left out, so a point lying on its segment is written with just
            // its two endpoints and t.
            if (d.at.along != 0.0f) {
                line += fmt::format(" parallel {}", num(d.at.along));
            }
            if (d.at.across != 0.0f) {
                line += fmt::format(" orthogonal {}", num(d.at.across));
            }
            out += line + "\n";
        }
        // Lines inside a path block are all read, so the notes go under the section header, where
        // nothing reads them.
        out += "\n# Paths\nPainted in this order, back to front:\n";
        for (const auto &p : doc.figure->paths()) {
            if (!p.comment.empty()) {
                out += fmt::format("- {}: {}\n", p.name, p.comment);
            }
        }
        for (const auto &p : doc.figure->paths()) {
            out += fmt::format("\n## {}\n", p.name);
            for (const auto &line : p.lines) {
                out += line + "\n";
            }
        }
    }
    out += "\n# Animations\n";
    for (const Clip &clip : clips(doc.style, doc.attack_time_scale)) {
        // Both sides get identical frames; only the heading differs.
        for (std::string_view side : {"right", "left"}) {
            out += fmt::format("\n## {}_{}\n", clip.name, side);
            out += fmt::format("{}{}; the figure faces right, the game mirrors it for the left side.\n",
                               clip.loops ? "Loops: " : "Plays once and holds its last frame: ", clip.note);
            std::vector<KeyFrame> frames = clip.frames;
            // Reduces the clip to a single pose but keeps its total duration. Three frames of 0.1,
            // 0.2 and 0.1 become the second pose held for 0.4; with one or two frames the first
            // pose is used.
            if (doc.key_poses_only) {
                float length = 0.0f;
                for (const KeyFrame &k : frames) {
                    length += k.duration;
                }
                frames = {{frames[frames.size() > 2 ? 1 : 0].pose, length}};
            }
            for (std::size_t f = 0; f < frames.size(); ++f) {
                out += fmt::format("\n### {}\nduration {}\n", f, num(frames[f].duration));
                const Joints j = solve(doc.build, frames[f].pose);
                for (std::size_t i = 0; i < joint_names.size(); ++i) {
                    out += fmt::format("{} {} {}\n", joint_names[i], num(j[i].x), num(j[i].y));
                }
            }
        }
    }
    return out;
}

} // namespace fightergen
