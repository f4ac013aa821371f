// anim-info SHAPES: how the animator reads a fighter's document. Per key in key order, right then
// left: "KEY SIDE FOUND LENGTH PLAYS CUTS"; then "point NAME RATE ORDER" per point in document order;
// last "half_turn yes" or "half_turn no". A document that does not load gives one "Error: " line.
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <keepsake/printable.hpp>

#include <vellum/shapes.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/character/animation.hpp>
#include <zoomfray/character/animator_pose_source.hpp>
#include <zoomfray/character/animator_springs.hpp>

namespace {

namespace animation = zoomfray::character::animation;
namespace animator = zoomfray::character::animator;
using zoomfray::side::Side;

std::string cuts_text(const std::vector<animation::Cut> &cuts) {
    if (cuts.empty()) {
        return "-";
    }
    std::string text;
    for (const auto &cut : cuts) {
        text += fmt::format("{}{:.3f}-{:.3f}", text.empty() ? "" : ",", cut.start, cut.end);
    }
    return text;
}

std::string report(const vellum::Shapes &shapes) {
    std::string out;
    const animator::ShapePoses poses(shapes);
    for (const auto key : animation::all_keys) {
        for (const auto side : {Side::Right, Side::Left}) {
            const auto found = animation::lookup(shapes, side, key);
            out += fmt::format("{} {} {} {:.3f} {} {}\n", animation::text_name(key),
                               zoomfray::side::word(side), found ? found->name : "-", poses.length(side, key),
                               animation::holds_last_frame(key) ? "once" : "loop",
                               cuts_text(poses.hard_cuts(side, key)));
        }
    }
    for (const auto &[name, position] : shapes.points) {
        const auto order = animator::spring_order(name);
        out += fmt::format("point {} {:.2f} {}\n", name, animator::point_rate(name),
                           order ? fmt::format("{}", *order) : "-");
    }
    out += fmt::format("half_turn {}\n", animator::has_half_turn(shapes) ? "yes" : "no");
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fmt::print(stderr, "Error: usage: anim-info SHAPES\n");
        return 1;
    }
    const std::string path = argv[1];
    const auto shapes = vellum::Shapes::load(path, zoomfray::assets::shapes_source);
    if (!shapes) {
        fmt::print(stderr, "Error: {}\n",
                   keepsake::printable(fmt::format("loading {} failed: {}", path, shapes.error())));
        return 1;
    }
    const std::string out = report(*shapes);
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
