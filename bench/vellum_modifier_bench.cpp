// The modifier engine on a fighter-sized figure: mirrored limbs, arrayed details, a subdivided and
// smoothed outline, jittered fur and scattered spots; then sampling a pose with its generated points.
#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include <vellum/assembly.hpp>

namespace {

// Builds one document whose paths use mirror, array, subdivide, smooth, jitter and scatter, then
// times resolving it and sampling a pose from the result. The document has no imports, so this
// reader, which finds nothing, is enough to resolve it. The load benchmark repeats the resolving
// in its loop, while the pose benchmark resolves once and reuses the shapes.
std::optional<std::string> no_source(const std::filesystem::path &, bool) {
    return std::nullopt;
}

std::string document() {
    std::string out = "# Parameters\nspots 24\n# Points\nhip 0 0\n";
    for (int i = 0; i < 40; ++i) {
        out += fmt::format("p{} {} {}\n", i, 5 + (i * 37) % 40, (i * 53) % 89 - 44);
    }
    out += "# Paths\n## body\ndraw M p0";
    for (int i = 1; i < 12; ++i) {
        out += fmt::format(" L p{}", i);
    }
    out += " Z\nsubdivide 2\nsmooth\n";
    for (int limb = 0; limb < 8; ++limb) {
        // limb7 wraps round to p12 for its last point, so the limbs use p12 to p35 and leave p36
        // to p38 for the teeth and p39 for the spot.
        out += fmt::format("## limb{}\ndraw M p{} Q p{} p{} L p{}\nmirror x about hip\n", limb, 12 + limb,
                           20 + limb, 28 + limb, 12 + (limb + 1) % 8);
    }
    out += "## teeth\ndraw M p36 L p37 L p38 Z\narray 12 step 3 0\n";
    out += "## fur\ndraw M p0 L p1 L p2 L p3 L p4 L p5\nsubdivide 3\njitter 1.5 seed 11\n";
    out += "## spot\ndraw M p39 L hip\nscatter spots seed 5 within body spacing 2\n";
    // p0 and p5 belong to both the body and the fur, so the frame moves points that modified paths
    // are built from.
    out += "# Animations\n## idle\n### 0\nduration 1\np0 1 1\np5 3 3\n";
    return out;
}

void BM_LoadWithModifiers(benchmark::State &state) {
    const std::string text = document();
    for (auto _ : state) {
        auto shapes = vellum::imports::resolve_imports_with(text, std::nullopt, no_source);
        if (!shapes) {
            state.SkipWithError(vellum::to_string(shapes.error()).c_str());
            return;
        }
        benchmark::DoNotOptimize(shapes->generated.size());
    }
}
BENCHMARK(BM_LoadWithModifiers)->Unit(benchmark::kMicrosecond);

void BM_FramePointsWithGeneratedPoints(benchmark::State &state) {
    auto shapes = vellum::imports::resolve_imports_with(document(), std::nullopt, no_source);
    if (!shapes) {
        state.SkipWithError(vellum::to_string(shapes.error()).c_str());
        return;
    }
    // The document writes one animation with one frame, so begin() and front() are valid here; the
    // reference is good only as long as shapes lives.
    const vellum::Frame &frame = shapes->animations.begin()->second.frames.front();
    state.counters["generated"] = static_cast<double>(shapes->generated.size());
    for (auto _ : state) {
        auto pose = shapes->frame_points(frame);
        benchmark::DoNotOptimize(pose.data());
    }
}
BENCHMARK(BM_FramePointsWithGeneratedPoints)->Unit(benchmark::kMicrosecond);

} // namespace
