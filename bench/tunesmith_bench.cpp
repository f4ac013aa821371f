// Reading a large track document with its imports: parse, resolve five aliased imports, run the checks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>

#include <fmt/format.h>

#include <tunesmith/track/multisong/checks.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

namespace {

namespace ms = tunesmith::track::multisong;

// About `lines` lines shaped like a real track document: a few songs, tunings and sounds, and layers of
// note lines making up most of it. Names repeat across documents, so aliased imports get qualified.
std::string generate(std::size_t lines) {
    const std::size_t songs = std::max<std::size_t>(2, lines / 150);
    const std::size_t sounds = std::max<std::size_t>(2, lines / 50);
    const std::size_t tunings = std::max<std::size_t>(1, lines / 300);
    std::string text = "# Songs\n";
    std::size_t count = 1;
    for (std::size_t i = 0; i < songs; ++i) {
        text += fmt::format(
            "## song{}\n@tempo {} {}\n@param energy 0.5\n@length 32\n@layer lead{}\n"
            "@layer bass{}\n@marker 16 drop\n@jump song{} 4 tempo \u00d71.25 via riser sound pad{} "
            "if energy >= 0.5\n@jump-at drop song{} if plays >= 2\n",
            i, 90 + i % 60, 120 + i % 40, i, i, (i + 1) % songs, i % sounds, (i + 2) % songs);
        count += 9;
    }
    text += "# Tunings\n";
    ++count;
    for (std::size_t i = 0; i < tunings; ++i) {
        text += fmt::format("## tuning{}\nperiod 3/2\n1 9/8 5/4 4/3 3/2 5/3 15/8\n", i);
        count += 3;
    }
    text += "# Sounds\n";
    ++count;
    for (std::size_t i = 0; i < sounds; ++i) {
        text += fmt::format("## pad{}\nsine 1\nsaw@2 0.3\n@volume 0.5\n", i);
        count += 4;
    }
    text += "# Layers\n";
    ++count;
    for (std::size_t layer = 0; count < lines; ++layer) {
        text += fmt::format("## lead{}\n", layer);
        ++count;
        for (std::size_t note = 0; note < 48 && count < lines; ++note, ++count) {
            text += fmt::format("pad{} {} {} 1 volume 0.8\n", note % sounds, note, note % 12);
        }
    }
    return text;
}

struct Sources {
    const std::map<std::string, std::string> *texts;
    std::optional<std::string> operator()(const std::filesystem::path &path, bool) const {
        const auto found = texts->find(path.string());
        return found == texts->end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

void BM_ReadDocumentWithAliasedImports(benchmark::State &state) {
    std::string entry;
    std::map<std::string, std::string> texts;
    for (int i = 0; i < 5; ++i) {
        entry += fmt::format("@import lib{}.track as kit{}\n", i, i);
        texts.emplace(fmt::format("lib{}.track", i), generate(400));
    }
    entry += generate(3000 - 5);
    Sources sources{&texts};
    for (auto _ : state) {
        auto document = ms::parse_track_document(entry);
        if (!document || !document->resolve_imports_with_strictness(std::nullopt, false, false, sources) ||
            !ms::check_meta_directives(*document) || !ms::check_section_preambles(*document)) {
            state.SkipWithError("document failed to load");
            break;
        }
        benchmark::DoNotOptimize(document->sections.songs.items.size());
    }
    state.counters["entry_lines"] = static_cast<double>(std::count(entry.begin(), entry.end(), '\n'));
}
BENCHMARK(BM_ReadDocumentWithAliasedImports)->Unit(benchmark::kMillisecond);

void BM_SerializeDocument(benchmark::State &state) {
    const auto document = ms::parse_track_document(generate(3000));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ms::serialize(document->sections));
    }
}
BENCHMARK(BM_SerializeDocument)->Unit(benchmark::kMillisecond);

} // namespace
