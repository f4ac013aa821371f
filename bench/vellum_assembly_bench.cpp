// Loading a generated fighter document of about 3,000 lines that imports a shared base, and
// sampling one pose of it.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <string>

#include <fmt/format.h>

#include <vellum/assembly.hpp>

namespace {

// Generates two shape documents in memory, a base and a fighter that imports it, and times three
// uses of them: loading the pair, sampling one animation frame and computing the rest pose. The
// builders fill a map from file name to text, and a const reference to that map is the loader's
// source, so the documents need no disk. The fighter uses names that the base alone defines, such
// as p1 and ink, so both entries must be present. The documents are built outside the timed loops.
struct Sources {
    std::map<std::string, std::string> files;

    // Looks up the exact key text without normalizing the path; an unknown path gives nullopt. A
    // hit copies the whole document, which counts towards the load time. It must be const because
    // the benchmarks call it through std::cref.
    std::optional<std::string> operator()(const std::filesystem::path &path, bool) const {
        auto found = files.find(path.string());
        if (found == files.end()) {
            return std::nullopt;
        }
        return found->second;
    }
};

// The paths reach p64 (part59 uses i + 5) and the ten points of a frame span 99 indices, so
// base_points must stay above 99 for the names to exist and not repeat within a frame.
constexpr int base_points = 160;
constexpr int derived_points = 60;

std::string base_document() {
    std::string out = "@title Base\n# Parameters\nreach 0.5\ngirth 2\nbend 1.5\n"
                      "# Colors\nskin f0c8a0\nink 202020\ncloth 3050a0\n# Points\n";
    for (int i = 0; i < base_points; ++i) {
        out += fmt::format("p{} {} {}\n", i, (i * 37) % 101 - 50, (i * 53) % 89 - 44);
    }
    out += "edge left+3 top\n";
    for (int i = 0; i < derived_points; ++i) {
        out += fmt::format("d{} segment p{} p{} (mul reach {}) orthogonal (sub bend 1)\n", i, i, i + 1,
                           0.5 + 0.01 * i);
    }
    out += "# Groups\n## body\nopacity 1\n## limbs\nparent body\nopacity (mul 0.9 1)\n## face\nparent body\n";
    out += "# Gradients\n## shine\nlinear p0 p1\nstop 0 ff0000\nstop 1 0000ff\n";
    out += "# Paths\n";
    for (int i = 0; i < 60; ++i) {
        out += fmt::format("## part{}\ngroup {}\nfill {}\nstroke ink (add girth {}) cap round join miter\n"
                           "draw M p{} L d{} Q p{} p{} C p{} d{} p{} Z\n",
                           i, i % 3 == 0 ? "body" : (i % 3 == 1 ? "limbs" : "face"),
                           i % 4 == 0 ? "shine" : (i % 4 == 1 ? "skin" : "cloth"), i % 3, i,
                           i % derived_points, i + 2, i + 3, i + 4, (i + 7) % derived_points, i + 5);
    }
    return out;
}

std::string fighter_document() {
    std::string out =
        "@import base.shapes\n@title Fighter\n# Colors\nskin c08060\n# Points\nvisor segment p1 p2 "
        "0.25\n# Paths\n## visor\nstroke ink 1.5\ndraw M p1 L visor\n# Animations\n";
    for (int a = 0; a < 31; ++a) {
        out += fmt::format("## move{}\n", a);
        for (int f = 0; f < 6; ++f) {
            out += fmt::format("### {}\nduration {}\neasing linear\n", f, 0.05 + 0.01 * f);
            for (int k = 0; k < 10; ++k) {
                // Steps of 11 stay distinct modulo 160: frame 3 of move7 starts from 49 + 9 = 58
                // and names p58, p69 and so on up to p157.
                int p = (a * 7 + f * 3 + k * 11) % base_points;
                out += fmt::format("p{} {} {}\n", p, (p + f) % 50 - 25, (p * 3 + k) % 40 - 20);
            }
            // The formulas of the d points read reach, so a frame affects more than the ten points
            // it names.
            out += fmt::format("reach {}\n", 0.4 + 0.02 * f);
        }
    }
    return out;
}

Sources sources() {
    Sources s;
    s.files["fighter.shapes"] = fighter_document();
    s.files["base.shapes"] = base_document();
    return s;
}

std::size_t line_count(const Sources &s) {
    std::size_t lines = 0;
    for (const auto &[name, text] : s.files) {
        for (char c : text) {
            lines += c == '\n';
        }
    }
    return lines;
}

void BM_LoadFighter(benchmark::State &state) {
    const Sources s = sources();
    const vellum::Shapes::SourceReader reader = std::cref(s);
    for (auto _ : state) {
        auto shapes = vellum::Shapes::load("fighter.shapes", reader);
        if (!shapes) {
            state.SkipWithError(vellum::to_string(shapes.error()).c_str());
            // SkipWithError does not leave the loop by itself; without the return, the failed
            // result would be dereferenced below.
            return;
        }
        benchmark::DoNotOptimize(shapes->points.size());
    }
    state.counters["lines"] = static_cast<double>(line_count(s));
}
BENCHMARK(BM_LoadFighter)->Unit(benchmark::kMillisecond);

void BM_SamplePose(benchmark::State &state) {
    const Sources s = sources();
    auto shapes = vellum::Shapes::load("fighter.shapes", vellum::Shapes::SourceReader(std::cref(s)));
    if (!shapes) {
        state.SkipWithError(vellum::to_string(shapes.error()).c_str());
        return;
    }
    // The reference points into shapes, which must stay alive and unchanged while it is used. Six
    // frames are written per animation, so index 3 exists.
    const vellum::Frame &frame = shapes->animations.at("move7").frames[3];
    for (auto _ : state) {
        auto pose = shapes->frame_points(frame);
        benchmark::DoNotOptimize(pose.data());
    }
    state.counters["points"] = static_cast<double>(shapes->points.size());
}
BENCHMARK(BM_SamplePose)->Unit(benchmark::kMicrosecond);

void BM_RestPose(benchmark::State &state) {
    const Sources s = sources();
    auto shapes = vellum::Shapes::load("fighter.shapes", vellum::Shapes::SourceReader(std::cref(s)));
    if (!shapes) {
        state.SkipWithError(vellum::to_string(shapes.error()).c_str());
        return;
    }
    for (auto _ : state) {
        auto pose = shapes->base_points();
        benchmark::DoNotOptimize(pose.data());
    }
}
BENCHMARK(BM_RestPose)->Unit(benchmark::kMicrosecond);

} // namespace
