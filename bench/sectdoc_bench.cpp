// Reading a generated 5,000-line document with 20 imports (each imported file 100 lines).
#include <benchmark/benchmark.h>

#include <sectdoc/sectdoc.hpp>
#include <sectline/text.hpp>

#include <fmt/format.h>

#include <charconv>
#include <tuple>

namespace {

// Times parsing a generated document and resolving its imports from memory. Both sections of
// BenchSections hold the same small item type, which reads its own lines and renames its sound
// references through the map it is given. Root and imported texts are built once by generate,
// before the loop; each pass parses the root afresh, because resolving changes the document.
struct Voice {
    std::vector<std::string> sounds;
    float gain = 1.0f;

    static std::expected<Voice, sectdoc::ParseError> parse(std::span<const std::string> lines) {
        Voice voice;
        for (const auto &line : lines) {
            auto words = sectline::split_words(line);
            if (words.size() == 2 && words[0] == "sound") {
                voice.sounds.emplace_back(words[1]);
            } else if (words.size() == 2 && words[0] == "gain") {
                // from_chars leaves its target alone when it can't read a number, so gain then
                // stays 1.0.
                std::from_chars(words[1].data(), words[1].data() + words[1].size(), voice.gain);
            }
        }
        return voice;
    }
    void rename_references(const sectdoc::RenameMap &renames) {
        for (auto &sound : sounds) {
            if (auto found = renames.find(sound); found != renames.end()) {
                sound = found->second;
            }
        }
    }
};

struct BenchSections : sectdoc::SectionSet<BenchSections> {
    sectdoc::SectionList<Voice> voices;
    sectdoc::SectionList<Voice> layers;
    static constexpr auto section_titles() {
        return std::tuple{sectdoc::titled("Voices", &BenchSections::voices),
                          sectdoc::titled("Layers", &BenchSections::layers)};
    }
};

// About `lines` lines: a Meta block, then items of four lines each in two sections.
std::string generate(std::size_t lines, const std::string &prefix, std::size_t imports) {
    std::string text;
    std::size_t count = 0;
    for (std::size_t i = 0; i < imports; ++i, ++count) {
        // Odd imports get an alias: 3 gives "@import lib/part3.doc as p3", 2 has none.
        text += fmt::format("@import lib/part{}.doc{}\n", i, i % 2 ? fmt::format(" as p{}", i) : "");
    }
    text += "# Meta\n@title Generated\nauthor bench\n";
    count += 3;
    for (std::size_t item = 0; count < lines; ++item) {
        // The heading switches every 100 items: 0 opens Voices, 100 Layers, 200 Voices again.
        text += item % 100 == 0 ? (item % 200 == 0 ? "# Voices\n" : "# Layers\n") : "";
        text +=
            fmt::format("## {}{}\nsound s{}\nsound s{}\ngain 0.5\n\n", prefix, item % 300, item, item + 1);
        // Five lines an item, with its blank one, plus any heading. Items are written whole, so a
        // target of 100 ends at 3 + 6 + 19 * 5 = 104.
        count += 5 + (item % 100 == 0);
    }
    return text;
}

void BM_ReadDocumentWithImports(benchmark::State &state) {
    const std::string root = generate(5000, "v", 20);
    sectdoc::imports::MemorySource files;
    for (std::size_t i = 0; i < 20; ++i) {
        // Three prefixes over twenty files, so item names recur between files: parts 0, 3 and 6
        // all hold "v0_0".
        files.add(fmt::format("lib/part{}.doc", i), generate(100, fmt::format("v{}_", i % 3), 0));
    }
    std::size_t items = 0;
    for (auto _ : state) {
        auto document = sectdoc::Document<BenchSections>::parse_with(root, false);
        auto source = files;
        auto resolved = document->resolve_imports_with_strictness(std::nullopt, false, false, source);
        if (!resolved) {
            state.SkipWithError(sectdoc::to_string(resolved.error()).c_str());
            break;
        }
        items = document->sections.voices.items.size() + document->sections.layers.items.size();
        benchmark::DoNotOptimize(document);
    }
    state.counters["items"] = static_cast<double>(items);
    // Counts the root's lines only, not those of the imported files.
    state.counters["lines"] = static_cast<double>(sectline::split_lines(root).size());
}
BENCHMARK(BM_ReadDocumentWithImports)->Unit(benchmark::kMillisecond);

} // namespace
