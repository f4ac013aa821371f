// Reading a large track document with its imports: parse, resolve five aliased imports, run the checks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>

#include <fmt/format.h>

#include <tunesmith/song/layer.hpp>
#include <tunesmith/track/multisong/checks.hpp>
#include <tunesmith/track/multisong/track_sections.hpp>

namespace {

namespace ms = tunesmith::track::multisong;

// About `lines` lines shaped like a real track document: a few songs, tunings and sounds, and layers of
// note lines making up most of it. Names repeat across documents, so aliased imports get qualified.
std::string generate(std::size_t lines) {
    // The minimums keep the divisors of the modulo operations below above zero for short
    // documents. 2995 lines give 19 songs, 59 sounds and 9 tunings; 400 lines give 2, 8 and 1.
    const std::size_t songs = std::max<std::size_t>(2, lines / 150);
    const std::size_t sounds = std::max<std::size_t>(2, lines / 50);
    const std::size_t tunings = std::max<std::size_t>(1, lines / 300);
    std::string text = "# Songs\n";
    std::size_t count = 1;
    for (std::size_t i = 0; i < songs; ++i) {
        // The modulo closes the jumps into a ring, so every target is a song that exists: of 19
        // songs, song18 jumps to song0 and song1.
        text += fmt::format(
            "## song{}\n@tempo {} {}\n@param energy 0.5\n@length 32\n@layer lead{}\n"
            "@layer bass{}\n@marker 16 drop\n@jump song{} 4 tempo \u00d71.25 via riser sound pad{} "
            "if energy >= 0.5\n@jump-at drop song{} if plays >= 2\n",
            i, 90 + i % 60, 120 + i % 40, i, i, (i + 1) % songs, i % sounds, (i + 2) % songs);
        // Must equal the number of line breaks in the format above, as must the steps of 3 and 4
        // below; otherwise the document misses its requested length.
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
        // Checking the count for each note makes the length exact. With 2995 lines, 438 come
        // before the layers, 52 full layers take 49 each, and the last one gets its heading and 8
        // notes.
        for (std::size_t note = 0; note < 48 && count < lines; ++note, ++count) {
            text += fmt::format("pad{} {} {} 1 volume 0.8\n", note % sounds, note, note % 12);
        }
    }
    return text;
}

// The import source handed to the resolver. It only points at the map, which must outlive it, and
// finds a text by the exact path string, such as "lib0.track"; an unknown path gives nullopt.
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
        // All five libraries hold the same text, so their names clash with each other as well as
        // with the entry's.
        texts.emplace(fmt::format("lib{}.track", i), generate(400));
    }
    // The five import lines are taken off, so the entry has 3000 lines in total.
    entry += generate(3000 - 5);
    Sources sources{&texts};
    for (auto _ : state) {
        auto document = ms::parse_track_document(entry);
        // Order matters: the checks run on the document after its imports are resolved, and the
        // first step to fail ends the benchmark with an error.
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
    // Parsed once outside the loop, so only serialize is timed. The text has no import lines, so
    // there is nothing to resolve.
    const auto document = ms::parse_track_document(generate(3000));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ms::serialize(document->sections));
    }
}
BENCHMARK(BM_SerializeDocument)->Unit(benchmark::kMillisecond);

// A layer block of 2,000 notes, a quarter with a pitch curve and an eighth with a volume curve, plus 100
// motif placements with three overrides and a trim each.
std::vector<std::string> large_layer() {
    // The block comes to 4 settings, 2000 notes, 500 pitch curves, 250 volume curves and 100
    // placements of 5 lines each: 3254 lines.
    std::vector<std::string> lines{"@volume param energy 0.8 @pan -0.25", "@loop 64 skip 8",
                                   "@effect echo 0.25 0.4 0.3", "@effect reverb hall"};
    for (int note = 0; note < 2000; ++note) {
        // Start times are not in order: they climb by 3.5 up to note 285 at 997.5, then wrap to
        // 1.5 at note 286. As 1999 is prime, no start repeats before note 1999, which is at 0
        // again.
        lines.push_back(fmt::format("lead{} {} {} 0.5 volume 0.8 glide {} ease-in", note % 7,
                                    (note * 7) % 1999 * 0.5, note % 24 - 12, note % 5 - 2));
        // Curve lines come straight after their note. Every multiple of 8 is also one of 4, so
        // note 8 has both curves and note 4 only the pitch curve.
        if (note % 4 == 0) {
            lines.push_back("  pitch 0 0, 0.25 2 linear, 0.5 -1, 1 0 ease-out");
        }
        if (note % 8 == 0) {
            lines.push_back("  volume 0 1, 0.5 0.6, 1 0");
        }
    }
    for (int placement = 0; placement < 100; ++placement) {
        lines.push_back(
            fmt::format("motif riff{} {} bass transpose {}", placement % 5, placement * 4, placement % 7));
        lines.push_back("  note 1 skip");
        lines.push_back("  note 2 pitch 3 duration 2 text \"hey there\"");
        lines.push_back("  note 3 pitch-curve 0 0, 0.5 2, 1 0 linear");
        lines.push_back("  trim 0 8");
    }
    return lines;
}

void BM_ReadAndWriteLargeLayer(benchmark::State &state) {
    const auto lines = large_layer();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto layer = tunesmith::song::note::Layer::parse(lines);
        if (!layer) {
            state.SkipWithError("layer failed to read");
            break;
        }
        std::string out;
        layer->serialize(out);
        // Overwritten on each pass; the counter reports the size from the last one.
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    state.counters["written_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReadAndWriteLargeLayer)->Unit(benchmark::kMillisecond);

void BM_ReadLargeLayer(benchmark::State &state) {
    // The lines are built before the loop here as well, leaving the parse alone to be timed.
    const auto lines = large_layer();
    for (auto _ : state) {
        auto layer = tunesmith::song::note::Layer::parse(lines);
        benchmark::DoNotOptimize(layer);
    }
}
BENCHMARK(BM_ReadLargeLayer)->Unit(benchmark::kMillisecond);

void BM_WriteLargeLayer(benchmark::State &state) {
    const auto layer = tunesmith::song::note::Layer::parse(large_layer());
    for (auto _ : state) {
        // A new string for each pass, so growing it is part of the measured time.
        std::string out;
        layer->serialize(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteLargeLayer)->Unit(benchmark::kMillisecond);

} // namespace
