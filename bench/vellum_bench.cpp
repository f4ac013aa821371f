// Reading a generated fighter-sized shape document: a 5,000-line root with 20 imports of 200 lines
// each (points, paths with strokes and modifiers, groups, texts, gradients and animations), both merge
// passes, through an in-memory source.
#include <benchmark/benchmark.h>

#include <vellum/imports.hpp>

#include <sectdoc/imports.hpp>

#include <fmt/format.h>

#include <algorithm>

namespace {

// About `lines` lines of every section kind; names repeat across files so that the merge overlays.
std::string generate(std::size_t lines, std::size_t imports) {
    std::string text;
    for (std::size_t i = 0; i < imports; ++i) {
        // Odd imports get a name and even ones do not: i = 1 gives "@import parts/p1.shapes as
        // P1".
        text += fmt::format("@import parts/p{}.shapes{}\n", i, i % 2 ? fmt::format(" as P{}", i) : "");
    }
    std::size_t item = 0;
    auto count = [&] { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); };
    // The count is checked only between rounds of 127 lines, so the text overshoots: generate(200,
    // 0) stops at 254 lines and generate(5000, 20) at 20 + 40 × 127 = 5,100.
    while (count() < lines) {
        text += "# Points\n";
        for (int k = 0; k < 20; ++k, ++item) {
            // The cast comes before the minus because negating an unsigned item would wrap to a
            // huge number; item 3 gives "pt3 3 -3" and "hand3 left+3 top".
            text += fmt::format("pt{} {} {}\nhand{} left+{} top\n", item % 400, item, -static_cast<int>(item),
                                item % 50, item % 7);
        }
        text += "# Paths\n";
        for (int k = 0; k < 10; ++k, ++item) {
            text += fmt::format("## path{}\nfill skin\nstroke black (mul w 2) cap butt dash 4,2\n"
                                "draw M pt{} L pt{} Q pt{} pt{} Z\nmirror x\n\n",
                                item % 300, item % 400, (item + 1) % 400, (item + 2) % 400, (item + 3) % 400);
        }
        // A round advances item by 30, so the group, text and gradient take the same names in each
        // round, while the animations cycle through anim30, anim20, anim10 and anim0.
        text +=
            "# Groups\n## g" + std::to_string(item % 30) + "\nopacity (mul fade 0.5)\nshadow 0 2 4 0008\n";
        text +=
            "# Texts\n## t" + std::to_string(item % 30) + "\nat pt1\nfont Rubik Light 24\ncontent Hello\n";
        text +=
            "# Gradients\n## sky" + std::to_string(item % 10) + "\nlinear pt1 pt2\nstop 0 red\nstop 1 blue\n";
        text += fmt::format("# Animations\n## anim{}\n### 0\nduration 0.25\neasing ease\npt1 3 4\nw 2\n"
                            "### 1\nduration 0.5\nhand1 left+3 top\nskin ff8800\n",
                            item % 40);
    }
    return text;
}

void BM_MergeFighterDocument(benchmark::State &state) {
    sectdoc::imports::MemorySource source;
    for (std::size_t i = 0; i < 20; ++i) {
        // The key has to equal the directory "d" given to the merge, joined with the path in the
        // import line. All twenty files hold the same text.
        source.add(fmt::format("d/parts/p{}.shapes", i), generate(200, 0));
    }
    std::string root = generate(5000, 20);
    for (auto _ : state) {
        auto merged =
            vellum::imports::merge_sections_with(root, std::filesystem::path("d"), std::ref(source));
        if (!merged) {
            state.SkipWithError(vellum::to_string(merged.error()).c_str());
            break;
        }
        benchmark::DoNotOptimize(merged);
    }
    // An iteration handles the root and twenty equal imports, so the size of one regenerated
    // import times 20 covers them; this runs after the timed loop.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(root.size() + 20 * generate(200, 0).size()));
}
BENCHMARK(BM_MergeFighterDocument)->Unit(benchmark::kMillisecond);

void BM_ReadPathBlock(benchmark::State &state) {
    // One block already split into lines, without its ## heading, so the loop times the parsing
    // alone.
    std::vector<std::string> lines{"group body",
                                   "fill skin",
                                   "stroke black (add w 2) cap butt join bevel dash 4,2",
                                   "shadow 0 2 4 0008",
                                   "draw M a L b Q c d C e f g Z",
                                   "mirror x"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(vellum::sections::Path::parse(lines));
    }
}
BENCHMARK(BM_ReadPathBlock);

} // namespace
